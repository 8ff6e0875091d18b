// USceneComponent: a component with a place in the world, a transform relative to its parent, and children.
#pragma once

#include "Core/Array.h"
#include "Core/Name.h"
#include "Core/Quat.h"
#include "Core/Rotator.h"
#include "Core/Transform.h"
#include "Core/Vector.h"
#include "Object/ObjectPtr.h"
#include "World/ActorComponent.h"
#include "World/AttachmentRules.h"
#include "World/EngineTypes.h"

struct FHitResult;

enum ERelativeTransformSpace : uint8
{
    // In world space.
    RTS_World,
    // Relative to the owning actor's root component.
    RTS_Actor,
    // Relative to this component.
    RTS_Component,
};

// The world transform is the relative transform followed by the parent's world transform (or the transform of
// the parent's socket the component is attached to). A component's own move works it out at once; a parent's move
// reaches each child at once too, but a child that can defer it (CanDeferComponentToWorld) is only marked out of
// date and works it out when it is next read, so a component moved several times a frame does not recompose its
// whole tree each time, and every reader still sees the current transform. Every change of location or rotation
// goes through MoveComponent, so that a subclass with collision can sweep it.
class USceneComponent : public UActorComponent
{
    GENERATED_BODY(USceneComponent, UActorComponent)

public:
    // ---- Relative transform

    FVector GetRelativeLocation() const { return RelativeLocation; }
    FRotator GetRelativeRotation() const { return RelativeRotation; }
    FVector GetRelativeScale3D() const { return RelativeScale3D; }
    FTransform GetRelativeTransform() const { return FTransform(RelativeRotation, RelativeLocation, RelativeScale3D); }

    void SetRelativeLocation(const FVector& NewLocation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr,
                             ETeleportType Teleport = ETeleportType::None);
    void SetRelativeRotation(const FRotator& NewRotation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr,
                             ETeleportType Teleport = ETeleportType::None);
    void SetRelativeLocationAndRotation(const FVector& NewLocation, const FRotator& NewRotation, bool bSweep = false,
                                        FHitResult* OutSweepHitResult = nullptr,
                                        ETeleportType Teleport = ETeleportType::None);
    void SetRelativeTransform(const FTransform& NewTransform, bool bSweep = false,
                              FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
    void SetRelativeScale3D(const FVector& NewScale3D);
    void AddRelativeLocation(const FVector& DeltaLocation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr,
                             ETeleportType Teleport = ETeleportType::None);
    // Turns the component about its own axes.
    void AddLocalRotation(const FRotator& DeltaRotation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr,
                          ETeleportType Teleport = ETeleportType::None);

    void SetMobility(EComponentMobility::Type NewMobility) { Mobility = NewMobility; }
    EComponentMobility::Type GetMobility() const { return Mobility; }

    // ---- World transform

    const FTransform& GetComponentTransform() const
    {
        if (bComponentToWorldOutOfDate)
        {
            ResolveComponentToWorld();
        }
        return ComponentToWorld;
    }
    FVector GetComponentLocation() const { return GetComponentTransform().GetLocation(); }
    // Without a parent, exactly the rotation last set as a rotator.
    FRotator GetComponentRotation() const
    {
        return AttachParent.Get() != nullptr ? GetComponentTransform().Rotator() : RelativeRotation;
    }
    FQuat GetComponentQuat() const { return GetComponentTransform().GetRotation(); }
    FVector GetComponentScale() const { return GetComponentTransform().GetScale3D(); }
    FVector GetForwardVector() const { return GetComponentTransform().GetRotation().GetForwardVector(); }
    FVector GetRightVector() const { return GetComponentTransform().GetRotation().GetRightVector(); }
    FVector GetUpVector() const { return GetComponentTransform().GetRotation().GetUpVector(); }
    // Set by movement; what the owning actor reports as its velocity.
    FVector ComponentVelocity = FVector::ZeroVector;
    FVector GetComponentVelocity() const { return ComponentVelocity; }

    void SetWorldLocation(const FVector& NewLocation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr,
                          ETeleportType Teleport = ETeleportType::None);
    void SetWorldRotation(const FRotator& NewRotation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr,
                          ETeleportType Teleport = ETeleportType::None);
    void SetWorldRotation(const FQuat& NewRotation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr,
                          ETeleportType Teleport = ETeleportType::None);
    void SetWorldLocationAndRotation(const FVector& NewLocation, const FQuat& NewRotation, bool bSweep = false,
                                     FHitResult* OutSweepHitResult = nullptr,
                                     ETeleportType Teleport = ETeleportType::None);
    // Sets the relative scale that gives this world scale under the current parent; moves nothing.
    void SetWorldScale3D(const FVector& NewScale3D);
    // Location and rotation move (and may sweep); the scale is set as given.
    void SetWorldTransform(const FTransform& NewTransform, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr,
                           ETeleportType Teleport = ETeleportType::None);
    void AddWorldOffset(const FVector& DeltaLocation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr,
                        ETeleportType Teleport = ETeleportType::None);

    // Moves by Delta in world space and turns to NewRotation (world). Returns whether the component moved (or
    // could move): always true without collision. With bSweep a subclass with collision stops at the first
    // blocking hit and fills OutHit; without collision OutHit is left as the caller made it (no hit).
    bool MoveComponent(const FVector& Delta, const FQuat& NewRotation, bool bSweep, FHitResult* OutHit = nullptr,
                       ETeleportType Teleport = ETeleportType::None);
    // The same, keeping NewRotation exactly as the rotator it reads back as.
    bool MoveComponent(const FVector& Delta, const FRotator& NewRotation, bool bSweep, FHitResult* OutHit = nullptr,
                       ETeleportType Teleport = ETeleportType::None);

    // ---- Attachment

    // For constructors: attach to Parent (at Socket) keeping the relative transform.
    void SetupAttachment(USceneComponent* Parent, FName SocketName = NAME_None);
    // Refused (false, with an error in the log) for a null parent, itself, or a parent attached below this.
    bool AttachToComponent(USceneComponent* Parent, const FAttachmentTransformRules& AttachmentRules,
                           FName SocketName = NAME_None);
    void DetachFromComponent(const FDetachmentTransformRules& DetachmentRules);
    USceneComponent* GetAttachParent() const { return AttachParent.Get(); }
    FName GetAttachSocketName() const { return AttachSocketName; }
    // The direct children, in the order they were attached.
    const TArray<TObjectPtr<USceneComponent>>& GetAttachChildren() const { return AttachChildren; }
    bool IsAttachedTo(const USceneComponent* Component) const;

    // ---- Sockets: named places on a component (a skeletal mesh's bones); a plain component has none.

    virtual bool DoesSocketExist(FName SocketName) const;
    // The socket's transform in the given space; the component's own transform for a name that is not a socket.
    virtual FTransform GetSocketTransform(FName SocketName, ERelativeTransformSpace TransformSpace = RTS_World) const;
    FVector GetSocketLocation(FName SocketName) const { return GetSocketTransform(SocketName).GetLocation(); }

    // ---- Visibility: whether the renderer draws the component (and, propagated, its children).

    void SetVisibility(bool bNewVisibility, bool bPropagateToChildren = false);
    bool IsVisible() const { return bVisible; }
    void SetHiddenInGame(bool bNewHidden) { bHiddenInGame = bNewHidden; }
    bool IsHiddenInGame() const { return bHiddenInGame; }

    // Called by the owner when its actor collision is switched on or off (a component with collision follows it).
    virtual void OnActorEnableCollisionChanged() {}

protected:
    // Where every move ends up. The base moves without collision and returns true; a component with collision
    // overrides it to sweep (bSweep) and to stop at what blocks, filling OutHit.
    virtual bool MoveComponentImpl(const FVector& Delta, const FQuat& NewRotation, bool bSweep, FHitResult* OutHit,
                                   ETeleportType Teleport);
    // Puts the component at a world location and rotation without any check, updating the relative transform
    // and the children.
    void SetWorldLocationAndRotationNoCollision(const FVector& NewLocation, const FQuat& NewRotation);
    // Called whenever the world transform has changed (by a move, a scale, an attachment or a parent's move), for
    // this component and then for each of its children: where a component with collision moves its body. For a
    // component that defers its transform, a parent's move calls it when the transform goes out of date, before
    // it is worked out again.
    virtual void OnUpdateTransform() {}
    // Whether OnUpdateTransform never reads the new world transform (it at most marks what depends on it), so that
    // a parent's move may leave this component's transform to be worked out when it is next read. A component that
    // must follow every move at once (a body that queries meet) says false, and reads its transform when it stops
    // deferring (a body is placed where the component is), which brings it and its parents up to date.
    virtual bool CanDeferComponentToWorld() const { return true; }
    // Brings the attached children up to date when a place they hang from moved without this component moving
    // (a skeletal mesh's sockets as its pose plays).
    void UpdateChildTransforms();

    void OnComponentDestroyed() override;

private:
    FTransform GetParentTransform() const;
    void UpdateComponentToWorld();
    // The relative transform followed by the parent's: the world transform as it is now.
    void ResolveComponentToWorld() const;
    // A parent, or the socket this component hangs from, moved: brings this component and its children up to
    // date, or marks those that can defer it.
    void OnParentTransformChanged();
    // The rotator of a rotation: the rotator it was last set from when it is that rotation exactly, so that a
    // rotation set as a rotator reads back unchanged.
    FRotator ToRotator(const FQuat& Rotation) const;
    FQuat RememberRotator(const FRotator& Rotation) const;

    FVector RelativeLocation = FVector::ZeroVector;
    FRotator RelativeRotation = FRotator::ZeroRotator;
    FVector RelativeScale3D = FVector::OneVector;
    // Worked out on reading while bComponentToWorldOutOfDate.
    mutable FTransform ComponentToWorld;
    mutable bool bComponentToWorldOutOfDate = false;
    mutable FQuat RotatorCacheQuat = FQuat::Identity;
    mutable FRotator RotatorCacheRotator = FRotator::ZeroRotator;

    TObjectPtr<USceneComponent> AttachParent;
    FName AttachSocketName;
    bool bVisible = true;
    bool bHiddenInGame = false;
    TArray<TObjectPtr<USceneComponent>> AttachChildren;
    EComponentMobility::Type Mobility = EComponentMobility::Movable;
};
