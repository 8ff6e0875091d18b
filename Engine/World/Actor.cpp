// Actors: components, spawn steps, play and ticking.
#include "World/Actor.h"

#include "World/ActorComponent.h"
#include "World/DefaultSubobjectClass.h"
#include "World/Level.h"
#include "World/Pawn.h"
#include "World/TickTaskManager.h"
#include "World/World.h"
#include "World/WorldLog.h"

// Carries an actor through spawning, play and teardown, and takes its components along. Components
// join OwnedComponents as they are constructed; spawning then places the root, registers,
// initialises and begins play, in that order, with flags and BeginPlayState keeping a step from
// running twice. Component code may change the list on the way, so the loops that start components
// go by index and reach late additions, while those that end play or unregister walk a copy. The
// constructor points the tick function at this actor.
AActor::AActor()
{
    PrimaryActorTick.Target = this;
}

ULevel* AActor::GetLevel() const
{
    // The level is the actor's outer; an outer of another kind gives null.
    return Cast<ULevel>(GetOuter());
}

FTimerManager& AActor::GetWorldTimerManager() const
{
    UWorld* World = GetWorld();
    checkf(World != nullptr, "%s has no world, so it has no timers", *GetPathName());
    return World->GetTimerManager();
}

// ---- Components

UActorComponent* AActor::CreateDefaultSubobjectOfClass(UClass* ComponentClass, FName Name)
{
    UClass* MadeClass = ComponentClass;
    if (UClass* Override = FDefaultSubobjectClasses::Find(GetClass(), Name))
    {
        // CreateDefaultSubobject casts the result to T without a check, so an override must derive
        // from the class asked for. One that does not, or is abstract, is logged and the requested
        // class is made instead.
        if (Override->IsChildOf(ComponentClass) && !Override->IsAbstract())
        {
            MadeClass = Override;
        }
        else
        {
            UE_LOG(LogWorld, Error, "%s: the class %s registered for the subobject %s is not a concrete %s",
                   *GetClass()->GetName(), *Override->GetName(), *Name.ToString(), *ComponentClass->GetName());
        }
    }
    const bool bNameTaken = OwnedComponents.ContainsByPredicate([Name](const TObjectPtr<UActorComponent>& Existing) {
        return Existing.Get() != nullptr && Existing->GetFName() == Name;
    });
    checkf(!Name.IsNone() && !bNameTaken, "%s: every default subobject needs a name of its own (\"%s\")",
           *GetClass()->GetName(), *Name.ToString());
    // The actor is passed as the outer because the component's constructor finds its owner that
    // way and adds itself to OwnedComponents. Nothing is added to the list here.
    return NewObject<UActorComponent>(this, MadeClass, Name, RF_DefaultSubObject);
}

void AActor::AddOwnedComponent(UActorComponent* Component)
{
    OwnedComponents.AddUnique(TObjectPtr<UActorComponent>(Component));
}

void AActor::RemoveOwnedComponent(UActorComponent* Component)
{
    OwnedComponents.Remove(TObjectPtr<UActorComponent>(Component));
    if (RootComponent.Get() == Component)
    {
        // No other component takes over as root, so the actor has none until SetRootComponent is
        // called again.
        RootComponent = nullptr;
    }
}

bool AActor::SetRootComponent(USceneComponent* NewRootComponent)
{
    // Null passes this test and leaves the actor without a root.
    if (NewRootComponent != nullptr && NewRootComponent->GetOwner() != this)
    {
        UE_LOG(LogWorld, Error, "%s cannot take %s as its root: it belongs to another actor", *GetPathName(),
               *NewRootComponent->GetPathName());
        return false;
    }
    RootComponent = NewRootComponent;
    return true;
}

UActorComponent* AActor::FindComponentByClass(const UClass* ComponentClass) const
{
    for (const TObjectPtr<UActorComponent>& Component : OwnedComponents)
    {
        UActorComponent* Found = Component.Get();
        if (Found != nullptr && Found->IsA(ComponentClass))
        {
            return Found;
        }
    }
    return nullptr;
}

// ---- Spawn steps

void AActor::PostSpawnInitialize(const FTransform& SpawnTransform, AActor* InOwner, APawn* InInstigator)
{
    SetOwner(InOwner);
    Instigator = InInstigator;
    RemoteRole = bReplicates ? ROLE_SimulatedProxy : ROLE_None;
    PlaceRoot(SpawnTransform);
}

void AActor::PlaceRoot(const FTransform& SpawnTransform)
{
    if (USceneComponent* Root = RootComponent.Get())
    {
        // The spawn scale applies to the scale the class gives its root.
        const AActor* Template = GetClass()->GetDefaultObject<AActor>();
        const USceneComponent* TemplateRoot = Template != nullptr ? Template->GetRootComponent() : nullptr;
        const FVector ClassScale = TemplateRoot != nullptr ? TemplateRoot->GetRelativeScale3D() : FVector::OneVector;
        // Starts from the class's scale, not the root's current one, because a deferred spawn
        // places the root twice: in PostSpawnInitialize and in FinishSpawning. With a class scale
        // of 2 and a spawn scale of 3, both calls give 6; multiplying the current scale would give
        // 18 the second time.
        Root->SetRelativeScale3D(ClassScale * SpawnTransform.GetScale3D());
        Root->SetWorldLocationAndRotation(SpawnTransform.GetLocation(), SpawnTransform.GetRotation(), false, nullptr,
                                          ETeleportType::TeleportPhysics);
    }
}

bool AActor::FinishSpawning(const FTransform& Transform)
{
    UWorld* World = GetWorld();
    if (bHasFinishedSpawning || World == nullptr || bActorIsBeingDestroyed)
    {
        UE_LOG(LogWorld, Warning, "FinishSpawning: %s has already finished spawning (or is being destroyed)",
               *GetPathName());
        return false;
    }
    if (Transform.ContainsNaN())
    {
        // The spawn still goes on, with the root where PostSpawnInitialize put it.
        UE_LOG(LogWorld, Warning, "FinishSpawning: %s keeps its place; the given transform is not finite",
               *GetPathName());
    }
    else
    {
        PlaceRoot(Transform);
    }
    // Set before any component code runs, so a nested FinishSpawning from OnRegister is refused.
    bHasFinishedSpawning = true;
    RegisterAllComponents();
    // Initialising and beginning play each wait for the world to have reached that stage; an actor
    // finished earlier is only registered here.
    if (World->AreActorsInitialized())
    {
        InitializeForPlay();
    }
    if (World->HasBegunPlay())
    {
        DispatchBeginPlay();
    }
    // Component or BeginPlay code may have destroyed the actor during the steps above, and the
    // caller learns it from false.
    return !bActorIsBeingDestroyed;
}

void AActor::RegisterAllComponents()
{
    // By index: OnRegister may make more components.
    for (int32 Index = 0; Index < OwnedComponents.Num(); ++Index)
    {
        UActorComponent* Component = OwnedComponents[Index].Get();
        if (Component != nullptr && !Component->bRegistered)
        {
            // Marked before OnRegister, so that a RegisterComponent call made from inside it
            // returns early instead of registering twice.
            Component->bRegistered = true;
            Component->OnRegister();
        }
    }
}

void AActor::InitializeForPlay()
{
    if (bActorInitialized || bActorIsBeingDestroyed)
    {
        return;
    }
    // Runs with the components registered but not yet initialised by this pass.
    PreInitializeComponents();
    for (int32 Index = 0; Index < OwnedComponents.Num(); ++Index)
    {
        UActorComponent* Component = OwnedComponents[Index].Get();
        if (Component != nullptr && Component->bRegistered && Component->bWantsInitializeComponent &&
            !Component->bHasBeenInitialized)
        {
            Component->InitializeComponent();
            Component->bHasBeenInitialized = true;
        }
    }
    // Set only after the loop. A component registered during the loop sees an uninitialised actor,
    // does not initialise itself and is reached by the growing index; one registered from here on
    // initialises itself in RegisterComponent.
    bActorInitialized = true;
    PostInitializeComponents();
}

void AActor::UnregisterAllComponents()
{
    // A copy, since OnUnregister may destroy a component, which removes it from OwnedComponents.
    const TArray<TObjectPtr<UActorComponent>> Components = OwnedComponents;
    for (const TObjectPtr<UActorComponent>& Component : Components)
    {
        if (UActorComponent* Registered = Component.Get())
        {
            Registered->UnregisterComponent();
        }
    }
}

void AActor::DetachFromOtherActors()
{
    USceneComponent* Root = RootComponent.Get();
    // Only a parent in another actor is let go; attachments within this actor stay as they are.
    if (Root != nullptr && Root->GetAttachParent() != nullptr && Root->GetAttachParent()->GetOwner() != this)
    {
        Root->DetachFromComponent(FDetachmentTransformRules::KeepWorldTransform);
    }
    for (const TObjectPtr<UActorComponent>& Component : OwnedComponents)
    {
        const USceneComponent* Scene = Cast<USceneComponent>(Component.Get());
        if (Scene == nullptr)
        {
            continue;
        }
        // Copied because detaching a child changes the list being walked.
        const TArray<TObjectPtr<USceneComponent>> Children = Scene->GetAttachChildren();
        for (const TObjectPtr<USceneComponent>& Child : Children)
        {
            USceneComponent* ChildComponent = Child.Get();
            if (ChildComponent != nullptr && ChildComponent->GetOwner() != this)
            {
                ChildComponent->DetachFromComponent(FDetachmentTransformRules::KeepWorldTransform);
            }
        }
    }
}

// ---- Play

void AActor::DispatchBeginPlay()
{
    const UWorld* World = GetWorld();
    if (BeginPlayState != EBeginPlayState::HasNotBegunPlay || bActorIsBeingDestroyed || World == nullptr ||
        !World->HasBegunPlay())
    {
        return;
    }
    // Set before BeginPlay so that a nested dispatch returns at once, and so that a component
    // registered meanwhile sees IsActorBeginningPlay and begins play itself.
    BeginPlayState = EBeginPlayState::BeginningPlay;
    BeginPlay();
    // EndPlay during BeginPlay (the actor destroyed itself) has already reset the state.
    if (BeginPlayState == EBeginPlayState::BeginningPlay)
    {
        BeginPlayState = EBeginPlayState::HasBegunPlay;
    }
}

void AActor::BeginPlay()
{
    if (PrimaryActorTick.bCanEverTick)
    {
        PrimaryActorTick.RegisterTickFunction(GetWorld()->GetTickTaskManager());
    }
    // By index: a component's BeginPlay may register new components, which begin play as they register.
    for (int32 Index = 0; Index < OwnedComponents.Num() && !bActorIsBeingDestroyed; ++Index)
    {
        UActorComponent* Component = OwnedComponents[Index].Get();
        if (Component != nullptr && Component->IsRegistered())
        {
            // A component that already began play as it registered is met again here, and
            // RouteBeginPlay then does nothing.
            Component->RouteBeginPlay();
        }
    }
}

void AActor::EndPlay(EEndPlayReason::Type EndPlayReason)
{
    // The actor stops ticking before its components end play.
    PrimaryActorTick.UnRegisterTickFunction();
    // A component may destroy itself in EndPlay and leave OwnedComponents, so the loop walks a
    // copy.
    const TArray<TObjectPtr<UActorComponent>> Components = OwnedComponents;
    for (const TObjectPtr<UActorComponent>& Component : Components)
    {
        if (UActorComponent* Playing = Component.Get())
        {
            Playing->RouteEndPlay(EndPlayReason);
        }
    }
}

void AActor::RouteEndPlay(EEndPlayReason::Type EndPlayReason)
{
    // BeginningPlay passes this test, so an actor destroyed inside its own BeginPlay still gets
    // EndPlay.
    if (BeginPlayState == EBeginPlayState::HasNotBegunPlay)
    {
        return;
    }
    EndPlay(EndPlayReason);
    BeginPlayState = EBeginPlayState::HasNotBegunPlay;
    // Repeats what the base EndPlay does, for an override that does not call it or that registers
    // the tick again.
    PrimaryActorTick.UnRegisterTickFunction();
}

void AActor::SetActorEnableCollision(bool bNewActorEnableCollision)
{
    if (bActorEnableCollision == bNewActorEnableCollision)
    {
        return;
    }
    bActorEnableCollision = bNewActorEnableCollision;
    // The components with collision take their bodies out of the queries (or back in).
    for (const TObjectPtr<UActorComponent>& Component : OwnedComponents)
    {
        if (USceneComponent* Scene = Cast<USceneComponent>(Component.Get()))
        {
            Scene->OnActorEnableCollisionChanged();
        }
    }
}

bool AActor::Destroy()
{
    UWorld* World = GetWorld();
    // False without a world; otherwise the world carries out the destruction and its answer is
    // returned.
    return World != nullptr && World->DestroyActor(this);
}

void AActor::TickActor(float DeltaTime, ELevelTick TickType, FActorTickFunction& ThisTickFunction)
{
    (void)TickType;
    (void)ThisTickFunction;
    Tick(DeltaTime);
}

void AActor::AddTickPrerequisiteActor(AActor* PrerequisiteActor)
{
    if (PrerequisiteActor != nullptr)
    {
        // Makes this actor's tick wait for the other actor's tick in a frame.
        PrimaryActorTick.AddPrerequisite(PrerequisiteActor, PrerequisiteActor->PrimaryActorTick);
    }
}

void AActor::AddTickPrerequisiteComponent(UActorComponent* PrerequisiteComponent)
{
    if (PrerequisiteComponent != nullptr)
    {
        PrimaryActorTick.AddPrerequisite(PrerequisiteComponent, PrerequisiteComponent->PrimaryComponentTick);
    }
}
