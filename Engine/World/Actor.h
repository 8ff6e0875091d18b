// AActor: a thing in a world, made of components, with a place, a tick, a lifetime of play and a network role.
#pragma once

#include "Core/Array.h"
#include "Core/Name.h"
#include "Core/Rotator.h"
#include "Core/Transform.h"
#include "Core/Vector.h"
#include "Object/Casts.h"
#include "Object/Object.h"
#include "Object/ObjectPtr.h"
#include "World/AttachmentRules.h"
#include "World/EngineTypes.h"
#include "World/NetTypes.h"
#include "World/SceneComponent.h"
#include "World/TickFunction.h"

class AController;
class APawn;
class FTimerManager;
class UActorComponent;
class ULevel;
class UWorld;
struct FHitResult;
struct FLifetimeProperty;
struct FMinimalViewInfo;

// Actors are made by UWorld::SpawnActor, never by NewObject. Spawning constructs the actor with its default
// subobjects (in creation order), registers the components, initialises them, and begins play at once when the
// world has begun play. Destroy ends play at once (the actor's EndPlay, which ends its components' play), takes
// the actor out of ticking, timers and iteration, and marks it and its components: references to them read null
// from then on, and the memory goes at the next collection.
class AActor : public UObject
{
    GENERATED_BODY(AActor, UObject)

public:
    AActor();

    // The actor's tick: set bCanEverTick (and the group) in the constructor.
    FActorTickFunction PrimaryActorTick;
    // Names the actor carries for game code to find it by (ActorHasTag).
    TArray<FName> Tags;
    // What SpawnActor does at a blocked spot when the caller does not say.
    ESpawnActorCollisionHandlingMethod SpawnCollisionHandlingMethod = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;

    ULevel* GetLevel() const;
    FTimerManager& GetWorldTimerManager() const;

    // ---- Components

    // Makes a component of class T (or of the class a subclass registered for this name, see
    // OVERRIDE_DEFAULT_SUBOBJECT_CLASS) named Name, owned by this actor. For constructors.
    template <typename T>
    T* CreateDefaultSubobject(FName Name)
    {
        return static_cast<T*>(CreateDefaultSubobjectOfClass(T::StaticClass(), Name));
    }
    USceneComponent* GetRootComponent() const { return RootComponent.Get(); }
    // Refused (false) for a component this actor does not own.
    bool SetRootComponent(USceneComponent* NewRootComponent);
    // Every component of the actor, in the order they were made.
    const TArray<TObjectPtr<UActorComponent>>& GetComponents() const { return OwnedComponents; }
    template <typename T>
    void GetComponents(TArray<T*>& OutComponents) const
    {
        OutComponents.Reset();
        for (const TObjectPtr<UActorComponent>& Component : OwnedComponents)
        {
            if (T* Typed = Cast<T>(Component.Get()))
            {
                OutComponents.Add(Typed);
            }
        }
    }
    // The first component (in creation order) of the class, or null.
    UActorComponent* FindComponentByClass(const UClass* ComponentClass) const;
    template <typename T>
    T* FindComponentByClass() const
    {
        return static_cast<T*>(FindComponentByClass(T::StaticClass()));
    }

    // ---- Lifecycle

    bool HasActorBegunPlay() const { return BeginPlayState == EBeginPlayState::HasBegunPlay; }
    bool IsActorBeginningPlay() const { return BeginPlayState == EBeginPlayState::BeginningPlay; }
    bool IsActorInitialized() const { return bActorInitialized; }
    bool IsActorBeingDestroyed() const { return bActorIsBeingDestroyed; }
    // Begins play now if the world has begun play and the actor has not; does nothing otherwise.
    void DispatchBeginPlay();
    // Completes a spawn made with SpawnActorDeferred: places the root at Transform, registers and initialises
    // the components and begins play when the world has. Returns false (and does nothing) when called twice.
    bool FinishSpawning(const FTransform& Transform);
    bool Destroy();

    virtual void PreInitializeComponents() {}
    virtual void PostInitializeComponents() {}
    // The base begins the components' play (creation order); an override calls it first.
    virtual void BeginPlay();
    // The base ends the components' play; an override calls it last.
    virtual void EndPlay(EEndPlayReason::Type EndPlayReason);
    virtual void Tick(float DeltaSeconds) { (void)DeltaSeconds; }
    // What the tick function calls: Tick, unless a subclass has more to do each frame.
    virtual void TickActor(float DeltaTime, ELevelTick TickType, FActorTickFunction& ThisTickFunction);

    // ---- Ticking

    void SetActorTickEnabled(bool bEnabled) { PrimaryActorTick.SetTickFunctionEnable(bEnabled); }
    bool IsActorTickEnabled() const { return PrimaryActorTick.IsTickFunctionEnabled(); }
    void AddTickPrerequisiteActor(AActor* PrerequisiteActor);
    void AddTickPrerequisiteComponent(UActorComponent* PrerequisiteComponent);

    // ---- Placement (all through the root component; without one the actor stands at the origin)

    FVector GetActorLocation() const;
    FRotator GetActorRotation() const;
    FQuat GetActorQuat() const;
    FVector GetActorScale3D() const;
    FTransform GetActorTransform() const;
    // World +X, +Y and +Z without a root component.
    FVector GetActorForwardVector() const;
    FVector GetActorRightVector() const;
    FVector GetActorUpVector() const;
    virtual FVector GetVelocity() const;

    // Each returns whether the actor moved (false without a root component). Sweeping needs collision, which a
    // root with collision brings; a plain root moves without it.
    bool SetActorLocation(const FVector& NewLocation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr,
                          ETeleportType Teleport = ETeleportType::None);
    bool SetActorRotation(const FRotator& NewRotation, ETeleportType Teleport = ETeleportType::None);
    bool SetActorRotation(const FQuat& NewRotation, ETeleportType Teleport = ETeleportType::None);
    bool SetActorLocationAndRotation(const FVector& NewLocation, const FRotator& NewRotation, bool bSweep = false,
                                     FHitResult* OutSweepHitResult = nullptr,
                                     ETeleportType Teleport = ETeleportType::None);
    bool SetActorTransform(const FTransform& NewTransform, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr,
                           ETeleportType Teleport = ETeleportType::None);
    void SetActorScale3D(const FVector& NewScale3D);

    // Where the actor looks from: its location and rotation (a pawn's eyes for pawns).
    virtual void GetActorEyesViewPoint(FVector& OutLocation, FRotator& OutRotation) const;
    // The view from this actor as a view target: its first camera component's, else its eyes'.
    virtual void CalcCamera(float DeltaTime, FMinimalViewInfo& OutResult);

    // ---- Attachment (of the root component)

    bool AttachToActor(AActor* ParentActor, const FAttachmentTransformRules& AttachmentRules,
                       FName SocketName = NAME_None);
    bool AttachToComponent(USceneComponent* Parent, const FAttachmentTransformRules& AttachmentRules,
                           FName SocketName = NAME_None);
    void DetachFromActor(const FDetachmentTransformRules& DetachmentRules);
    AActor* GetAttachParentActor() const;

    // ---- State

    bool ActorHasTag(FName Tag) const { return Tags.Contains(Tag); }
    void SetActorHiddenInGame(bool bNewHidden) { bHidden = bNewHidden; }
    bool IsHidden() const { return bHidden; }
    // Off takes every component of the actor out of every query and sweep.
    void SetActorEnableCollision(bool bNewActorEnableCollision);
    bool GetActorEnableCollision() const { return bActorEnableCollision; }

    // Refused (with an error in the log) when it would make the actor own itself through a chain of owners.
    void SetOwner(AActor* NewOwner);
    AActor* GetOwner() const { return Owner.Get(); }
    template <typename T>
    T* GetOwner() const
    {
        return Cast<T>(GetOwner());
    }
    void SetInstigator(APawn* NewInstigator);
    APawn* GetInstigator() const;
    template <typename T>
    T* GetInstigator() const
    {
        return Cast<T>(GetInstigator());
    }
    AController* GetInstigatorController() const;

    // ---- Network

    ENetRole GetLocalRole() const { return Role; }
    ENetRole GetRemoteRole() const { return RemoteRole; }
    bool HasAuthority() const { return Role == ROLE_Authority; }
    // The network layer sets the roles of the copies it makes and receives.
    void SetRole(ENetRole InRole) { Role = InRole; }
    void SetRemoteRole(ENetRole InRemoteRole) { RemoteRole = InRemoteRole; }
    // The possessed pawn of a remote player is its autonomous proxy: the client that controls it predicts it.
    void SetAutonomousProxy(bool bInAutonomousProxy);
    ENetMode GetNetMode() const;
    bool IsNetMode(ENetMode Mode) const { return GetNetMode() == Mode; }
    bool GetIsReplicated() const { return bReplicates; }
    void SetReplicates(bool bInReplicates);
    bool IsReplicatingMovement() const { return bReplicateMovement; }
    void SetReplicateMovement(bool bInReplicateMovement) { bReplicateMovement = bInReplicateMovement; }
    // The actor at the top of the owner chain (the actor itself without an owner).
    AActor* GetNetOwner() const;
    // True when the top of the owner chain is a locally controlled pawn or a local controller.
    bool HasLocalNetOwner() const;
    // The replicated properties of this actor, with their conditions and notifies.
    virtual void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const;

protected:
    // Whether the actor is sent to clients; set in the constructor (or with SetReplicates).
    bool bReplicates = false;
    bool bReplicateMovement = false;
    // As a view target, use the first camera component's view.
    bool bFindCameraComponentWhenViewTarget = true;

private:
    friend class UWorld;
    friend class UActorComponent;

    enum class EBeginPlayState : uint8
    {
        HasNotBegunPlay,
        BeginningPlay,
        HasBegunPlay,
    };

    UActorComponent* CreateDefaultSubobjectOfClass(UClass* ComponentClass, FName Name);
    void AddOwnedComponent(UActorComponent* Component);
    void RemoveOwnedComponent(UActorComponent* Component);

    // Spawn steps, called by the world.
    void PostSpawnInitialize(const FTransform& SpawnTransform, AActor* InOwner, APawn* InInstigator);
    void PlaceRoot(const FTransform& SpawnTransform);
    void RegisterAllComponents();
    void InitializeForPlay();
    void RouteEndPlay(EEndPlayReason::Type EndPlayReason);
    void UnregisterAllComponents();
    // Lets go of attachments to other actors both ways, keeping everything where it is in the world.
    void DetachFromOtherActors();

    TObjectPtr<USceneComponent> RootComponent;
    TArray<TObjectPtr<UActorComponent>> OwnedComponents;
    TObjectPtr<AActor> Owner;
    TObjectPtr<APawn> Instigator;
    ENetRole Role = ROLE_Authority;
    ENetRole RemoteRole = ROLE_None;
    EBeginPlayState BeginPlayState = EBeginPlayState::HasNotBegunPlay;
    bool bActorInitialized = false;
    bool bActorIsBeingDestroyed = false;
    bool bHasFinishedSpawning = false;
    bool bHidden = false;
    bool bActorEnableCollision = true;
};
