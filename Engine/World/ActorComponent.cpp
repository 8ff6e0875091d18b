// Component lifecycle: ownership, registration, initialisation, play, ticking and replication flags.
#include "World/ActorComponent.h"

#include "World/Actor.h"
#include "World/Replication.h"
#include "World/TickTaskManager.h"
#include "World/TimerManager.h"
#include "World/World.h"
#include "World/WorldLog.h"

// Moves a component through registration, initialisation, play and destruction in step with the
// actor that owns it. The constructor finds the owner among the outers and joins its component
// list. RegisterComponent catches up with the stage the actor has reached, and teardown goes the
// other way: end play, unregister, leave the owner. Flags record the steps taken, so a repeated
// call returns early.
UActorComponent::UActorComponent()
{
    PrimaryComponentTick.Target = this;
    Owner = GetTypedOuter<AActor>();
    if (AActor* OwnerActor = Owner.Get())
    {
        OwnerActor->AddOwnedComponent(this);
    }
}

UWorld* UActorComponent::GetWorld() const
{
    const AActor* OwnerActor = GetOwner();
    return OwnerActor != nullptr ? OwnerActor->GetWorld() : nullptr;
}

void UActorComponent::RegisterComponent()
{
    AActor* OwnerActor = GetOwner();
    if (OwnerActor == nullptr || OwnerActor->GetWorld() == nullptr)
    {
        UE_LOG(LogWorld, Error, "RegisterComponent: %s belongs to no actor in a world", *GetPathName());
        return;
    }
    if (bRegistered || bIsBeingDestroyed || OwnerActor->IsActorBeingDestroyed())
    {
        return;
    }
    // Set first, so that registering again from inside OnRegister does nothing.
    bRegistered = true;
    OnRegister();
    // Before the actor is initialised this is left to its InitializeForPlay, which picks up
    // registered components.
    if (bWantsInitializeComponent && !bHasBeenInitialized && OwnerActor->IsActorInitialized())
    {
        InitializeComponent();
    }
    // An actor still inside BeginPlay counts too; its own loop skips the component later because
    // it has begun.
    if (OwnerActor->HasActorBegunPlay() || OwnerActor->IsActorBeginningPlay())
    {
        RouteBeginPlay();
    }
}

void UActorComponent::UnregisterComponent()
{
    if (!bRegistered)
    {
        return;
    }
    // Play ends while the component is still registered, so EndPlay can rely on that.
    if (bHasBegunPlay)
    {
        RouteEndPlay(EEndPlayReason::RemovedFromWorld);
    }
    PrimaryComponentTick.UnRegisterTickFunction();
    bRegistered = false;
    OnUnregister();
}

void UActorComponent::DestroyComponent()
{
    if (bIsBeingDestroyed)
    {
        return;
    }
    if (bHasBegunPlay)
    {
        // Done here so that EndPlay is told Destroyed; left to UnregisterComponent, the reason
        // would be RemovedFromWorld.
        RouteEndPlay(EEndPlayReason::Destroyed);
    }
    // From here a nested DestroyComponent returns at once and RegisterComponent refuses the
    // component.
    bIsBeingDestroyed = true;
    UnregisterComponent();
    if (UWorld* World = GetWorld())
    {
        // Comes after EndPlay and OnUnregister, so timers that those set for this component are
        // cleared as well.
        World->GetTimerManager().ClearAllTimersForObject(this);
    }
    OnComponentDestroyed();
    if (AActor* OwnerActor = GetOwner())
    {
        // Also clears the actor's root if this component was it.
        OwnerActor->RemoveOwnedComponent(this);
    }
    MarkAsGarbage();
}

void UActorComponent::InitializeComponent()
{
    bHasBeenInitialized = true;
}

void UActorComponent::BeginPlay()
{
    bHasBegunPlay = true;
}

void UActorComponent::EndPlay(EEndPlayReason::Type EndPlayReason)
{
    (void)EndPlayReason;
    bHasBegunPlay = false;
}

void UActorComponent::TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction)
{
    (void)DeltaTime;
    (void)TickType;
    (void)ThisTickFunction;
}

void UActorComponent::RouteBeginPlay()
{
    if (bHasBegunPlay)
    {
        return;
    }
    // Registered before BeginPlay, so that BeginPlay code finds the tick function already in
    // place.
    RegisterComponentTickFunctions();
    BeginPlay();
    bHasBegunPlay = true;
}

void UActorComponent::RouteEndPlay(EEndPlayReason::Type EndPlayReason)
{
    if (!bHasBegunPlay)
    {
        return;
    }
    EndPlay(EndPlayReason);
    // Holds even when an EndPlay override does not call the base.
    bHasBegunPlay = false;
    PrimaryComponentTick.UnRegisterTickFunction();
}

void UActorComponent::RegisterComponentTickFunctions()
{
    AActor* OwnerActor = GetOwner();
    UWorld* World = GetWorld();
    // A component that can never tick gets no prerequisite on its actor either.
    if (!PrimaryComponentTick.bCanEverTick || OwnerActor == nullptr || World == nullptr)
    {
        return;
    }
    // A component ticks after its actor.
    PrimaryComponentTick.AddPrerequisite(OwnerActor, OwnerActor->PrimaryActorTick);
    PrimaryComponentTick.RegisterTickFunction(World->GetTickTaskManager());
}

void UActorComponent::AddTickPrerequisiteActor(AActor* PrerequisiteActor)
{
    if (PrerequisiteActor != nullptr)
    {
        PrimaryComponentTick.AddPrerequisite(PrerequisiteActor, PrerequisiteActor->PrimaryActorTick);
    }
}

void UActorComponent::AddTickPrerequisiteComponent(UActorComponent* PrerequisiteComponent)
{
    if (PrerequisiteComponent != nullptr)
    {
        PrimaryComponentTick.AddPrerequisite(PrerequisiteComponent, PrerequisiteComponent->PrimaryComponentTick);
    }
}

ENetRole UActorComponent::GetOwnerRole() const
{
    const AActor* OwnerActor = GetOwner();
    return OwnerActor != nullptr ? OwnerActor->GetLocalRole() : ROLE_None;
}

ENetMode UActorComponent::GetNetMode() const
{
    const UWorld* World = GetWorld();
    // Without a world, as for a component with no owner, the answer is standalone.
    return World != nullptr ? World->GetNetMode() : NM_Standalone;
}

void UActorComponent::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const
{
    (void)OutLifetimeProps;
}
