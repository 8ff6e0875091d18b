// UPrimitiveComponent: a scene component with collision, kept as a body in its world's collision scene.
#pragma once

#include "Collision/CollisionShape.h"
#include "Collision/CollisionTypes.h"
#include "Core/Name.h"
#include "Core/Quat.h"
#include "Core/Vector.h"
#include "Physics/CollisionScene.h"
#include "World/SceneComponent.h"

// While registered in a world, the component is a body of the world's collision scene: its shape at its world
// scale, where it stands, with its enabled state, object type and responses. Every change of these (a move, a
// parent's move, a scale, a size, a setting, the actor's collision switched off or on) is seen by the next query.
// A plain primitive has no shape and so no body; the shape components (box, capsule, sphere) have one.
//
// A fresh primitive takes the "BlockAll" profile. Changing the enabled state, the object type or a response on
// its own makes the profile name read "Custom".
class UPrimitiveComponent : public USceneComponent
{
    GENERATED_BODY(UPrimitiveComponent, USceneComponent)

public:
    UPrimitiveComponent();

    // ---- Collision settings

    void SetCollisionEnabled(ECollisionEnabled::Type NewType);
    // The component's own setting, or NoCollision while its actor's collision is off.
    ECollisionEnabled::Type GetCollisionEnabled() const;
    bool IsCollisionEnabled() const { return GetCollisionEnabled() != ECollisionEnabled::NoCollision; }
    // What the body is: the channel that queries and other bodies respond to.
    void SetCollisionObjectType(ECollisionChannel Channel);
    ECollisionChannel GetCollisionObjectType() const { return ObjectType; }
    void SetCollisionResponseToChannel(ECollisionChannel Channel, ECollisionResponse NewResponse);
    void SetCollisionResponseToAllChannels(ECollisionResponse NewResponse);
    ECollisionResponse GetCollisionResponseToChannel(ECollisionChannel Channel) const;
    const FCollisionResponseContainer& GetCollisionResponseToChannels() const { return Responses; }
    // Takes the profile's enabled state, object type and responses. A name that is no profile is refused with a
    // warning and changes nothing.
    void SetCollisionProfileName(FName InCollisionProfileName);
    FName GetCollisionProfileName() const { return CollisionProfileName; }

    // The shape at the component's world scale; the line (no shape, no body) for a plain primitive.
    virtual FCollisionShape GetCollisionShape() const;

    void OnActorEnableCollisionChanged() override;
    // A component marked for destruction without leaving its world first still takes its body out.
    void BeginDestroy() override;

protected:
    void OnRegister() override;
    void OnUnregister() override;
    void OnUpdateTransform() override;
    // A body follows every move at once while queries meet it; otherwise the transform can wait to be read.
    bool CanDeferComponentToWorld() const override;
    // With bSweep, the component's own shape sweeps from where it stands toward the target, ignoring its own
    // actor, and stops where it first touches a blocking body, which fills OutHit. Returns false when the sweep
    // is blocked before the component moved at all. A component that starts inside a body may move out of it or
    // along it (a delta at no more than 90 degrees from the hit's exit normal), and is then blocked only by what
    // lies beyond; a move deeper into it is blocked at once by a start-penetrating hit whose normal and depth say
    // the way out. Without bSweep, without a body, with query collision off, or for a delta under 1e-4 cm, the
    // component moves there unchecked; boxes are never swept. NewRotation applies in every case. Teleporting
    // differs from moving only for simulated physics, which there is none of here.
    bool MoveComponentImpl(const FVector& Delta, const FQuat& NewRotation, bool bSweep, FHitResult* OutHit,
                           ETeleportType Teleport) override;

    // For subclasses: the shape changed. A registered component gains a body when it gets a shape and loses it
    // when it has none any more.
    void UpdateCollisionShape();

private:
    FCollisionBodyDesc MakeBodyDesc();
    // The scene that holds the body; null when the component has none.
    FCollisionScene* GetBodyScene() const;
    void DestroyBody();
    // A setting changed on its own: the profile no longer describes the component.
    void OnCustomSetting();
    void UpdateBodyFilter();
    // Brings the body to the component's place and shape. A body that no query meets is not moved at every move
    // of its component: it is brought up to date when its collision includes queries again.
    void PlaceBodyAtComponent(FCollisionScene& Scene);
    // The first block a sweep of the own shape from Start to End meets, under the start-penetration rule above.
    bool SweepMove(const FVector& Start, const FVector& End, const FQuat& Rotation, FHitResult& OutBlock) const;

    FCollisionBodyHandle Body;
    FName CollisionProfileName;
    ECollisionEnabled::Type CollisionEnabled = ECollisionEnabled::QueryAndPhysics;
    ECollisionChannel ObjectType = ECC_WorldStatic;
    FCollisionResponseContainer Responses;
};
