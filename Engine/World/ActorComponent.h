// UActorComponent: a piece of an actor's behaviour, with its own tick, initialisation, play and replication state.
#pragma once

#include "Core/Array.h"
#include "Object/Casts.h"
#include "Object/Object.h"
#include "Object/ObjectPtr.h"
#include "World/EngineTypes.h"
#include "World/NetTypes.h"
#include "World/TickFunction.h"

class AActor;
class UWorld;
struct FLifetimeProperty;

// A component belongs to the actor it was made in (its outer, or the nearest actor up its outer chain). Default
// subobjects are registered when the actor spawns; a component made at run time (NewObject with the actor as
// outer) joins when RegisterComponent is called, and at once initialises and begins play if its actor already has.
class UActorComponent : public UObject
{
    GENERATED_BODY(UActorComponent, UObject)

public:
    UActorComponent();

    // The component's tick: set bCanEverTick (and the group) in the constructor.
    FActorComponentTickFunction PrimaryComponentTick;
    // Makes the actor call InitializeComponent after its components are registered, before BeginPlay.
    bool bWantsInitializeComponent = false;

    AActor* GetOwner() const { return Owner.Get(); }
    template <typename T>
    T* GetOwner() const
    {
        return Cast<T>(GetOwner());
    }
    UWorld* GetWorld() const override;

    // ---- Lifecycle

    void RegisterComponent();
    void UnregisterComponent();
    // Ends play, unregisters, leaves the owner and marks the component for destruction.
    void DestroyComponent();
    bool IsRegistered() const { return bRegistered; }
    bool HasBeenInitialized() const { return bHasBeenInitialized; }
    bool HasBegunPlay() const { return bHasBegunPlay; }
    bool IsBeingDestroyed() const { return bIsBeingDestroyed; }

    virtual void InitializeComponent();
    virtual void BeginPlay();
    virtual void EndPlay(EEndPlayReason::Type EndPlayReason);
    virtual void TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction);

    // ---- Ticking

    void SetComponentTickEnabled(bool bEnabled) { PrimaryComponentTick.SetTickFunctionEnable(bEnabled); }
    bool IsComponentTickEnabled() const { return PrimaryComponentTick.IsTickFunctionEnabled(); }
    void SetTickGroup(ETickingGroup NewTickGroup) { PrimaryComponentTick.SetTickGroup(NewTickGroup); }
    void AddTickPrerequisiteActor(AActor* PrerequisiteActor);
    void AddTickPrerequisiteComponent(UActorComponent* PrerequisiteComponent);

    // ---- Network

    // For the constructor: whether instances replicate with their actor.
    void SetIsReplicatedByDefault(bool bNewReplicates) { bReplicates = bNewReplicates; }
    void SetIsReplicated(bool bShouldReplicate) { bReplicates = bShouldReplicate; }
    bool GetIsReplicated() const { return bReplicates; }
    // The owner's role; ROLE_None without an owner.
    ENetRole GetOwnerRole() const;
    ENetMode GetNetMode() const;
    bool IsNetMode(ENetMode Mode) const { return GetNetMode() == Mode; }
    // The replicated properties of this component, with their conditions and notifies.
    virtual void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const;

protected:
    // Called when the component joins (and leaves) its world: the place for a subclass to enter the world's
    // systems (collision, rendering) and to leave them again.
    virtual void OnRegister() {}
    virtual void OnUnregister() {}
    // Called by DestroyComponent after the component left its world, before it is marked.
    virtual void OnComponentDestroyed() {}

private:
    friend class AActor;

    // Called by the actor (or by RegisterComponent) when the component begins play.
    void RouteBeginPlay();
    void RouteEndPlay(EEndPlayReason::Type EndPlayReason);
    void RegisterComponentTickFunctions();

    TObjectPtr<AActor> Owner;
    bool bRegistered = false;
    bool bHasBeenInitialized = false;
    bool bHasBegunPlay = false;
    bool bIsBeingDestroyed = false;
    bool bReplicates = false;
};
