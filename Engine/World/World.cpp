// Worlds: creation, play, the frame, destruction of actors and of the world itself.
#include "World/World.h"

#include "Core/MathUtility.h"
#include "World/Actor.h"
#include "World/CollisionSceneInterface.h"
#include "World/RenderSceneInterface.h"
#include "World/Engine.h"
#include "World/GameInstance.h"
#include "World/GameModeBase.h"
#include "World/GameStateBase.h"
#include "World/Level.h"
#include "World/Player.h"
#include "World/PlayerController.h"
#include "World/TickTaskManager.h"
#include "World/TimerManager.h"
#include "World/WorldLog.h"

// Runs a world through its life: construction with a level and its tick and timer managers, then
// the game mode, actor initialisation, play, a tick per frame and teardown. State flags guard this
// order: BeginPlay initialises the actors if that has not happened, Tick refuses to nest, and
// DestroyWorld is refused during a tick and blocks later ticks and play. Player controllers are
// held weakly, so their readers skip those that are gone.
UWorld::UWorld()
{
    TickTaskManager = MakeUnique<FTickTaskManager>();
    // The manager keeps a reference to TimeSeconds, not a copy, so advancing or resetting the
    // clock here is what moves the time its timers are measured against.
    TimerManager = MakeUnique<FTimerManager>(TimeSeconds);
    PersistentLevel = NewObject<ULevel>(this, FName("PersistentLevel"));
}

// Defined here, where the managers and scenes are complete types; the header only forward-declares
// them, and the unique pointers need the full types to delete them.
UWorld::~UWorld() = default;

void UWorld::SetCollisionScene(TUniquePtr<IWorldCollisionScene> Scene)
{
    CollisionScene = std::move(Scene);
}

void UWorld::SetRenderScene(TUniquePtr<IWorldRenderScene> Scene)
{
    RenderScene = std::move(Scene);
}

UWorld* UWorld::CreateWorld(EWorldType::Type InWorldType, FName WorldName, bool bAddToRoot)
{
    UWorld* World = NewObject<UWorld>(GetTransientPackage(), UWorld::StaticClass(), WorldName);
    World->WorldType = InWorldType;
    if (bAddToRoot)
    {
        World->AddToRoot();
    }
    return World;
}

// ---- Play

void UWorld::SetGameMode(const FURL& InURL)
{
    // Stored before the early return, so a client or a world that already has its game mode still
    // takes the new URL.
    URL = InURL;
    if (NetMode == NM_Client || AuthorityGameMode.Get() != nullptr || bIsTearingDown)
    {
        return;
    }
    UClass* GameModeClass = GEngine->DefaultGameModeClass.Get();
    FActorSpawnParameters Parameters;
    Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
    Parameters.bDeferConstruction = true;
    // Passing AGameModeBase as the required class is what makes the static_cast below valid for a
    // configured class.
    AActor* GameMode = SpawnActorOfClass(GameModeClass != nullptr ? GameModeClass : AGameModeBase::StaticClass(),
                                         AGameModeBase::StaticClass(), nullptr, Parameters);
    if (GameMode == nullptr)
    {
        UE_LOG(LogWorld, Error, "%s could not spawn its game mode", *GetName());
        return;
    }
    // The world's game mode is known before it initialises, so that it makes the world's game state.
    AuthorityGameMode = static_cast<AGameModeBase*>(GameMode);
    GameMode->FinishSpawning(FTransform::Identity);
}

void UWorld::InitializeActorsForPlay(const FURL& InURL, bool bResetTime)
{
    URL = InURL;
    if (bResetTime)
    {
        TimeSeconds = 0.0;
        DeltaTimeSeconds = 0.0f;
    }
    // Set first: actors spawned while others initialise initialise inside their own spawn.
    bActorsInitialized = true;
    const TArray<TObjectPtr<AActor>>& Actors = PersistentLevel->Actors;
    // An index and a fresh Num() on each pass let the list grow during the loop; a callback that
    // spawns an actor could reallocate the array under an iterator.
    for (int32 Index = 0; Index < Actors.Num(); ++Index)
    {
        AActor* Actor = Actors[Index].Get();
        // A deferred actor still waiting for FinishSpawning is passed over, as are empty slots.
        if (Actor != nullptr && Actor->bHasFinishedSpawning)
        {
            Actor->InitializeForPlay();
        }
    }
}

void UWorld::BeginPlay()
{
    if (bBegunPlay || bIsTearingDown)
    {
        return;
    }
    if (!bActorsInitialized)
    {
        // False keeps the clock running from where it is. After an EndPlay this step is skipped,
        // because bActorsInitialized stays true.
        InitializeActorsForPlay(URL, false);
    }
    // Set first: actors spawned while others begin play begin inside their own spawn.
    bBegunPlay = true;
    const TArray<TObjectPtr<AActor>>& Actors = PersistentLevel->Actors;
    for (int32 Index = 0; Index < Actors.Num(); ++Index)
    {
        AActor* Actor = Actors[Index].Get();
        if (Actor != nullptr && Actor->bHasFinishedSpawning)
        {
            Actor->DispatchBeginPlay();
        }
    }
}

void UWorld::EndPlay(EEndPlayReason::Type Reason)
{
    // Cleared before the walk, so HasBegunPlay already reads false while the actors end their
    // play.
    bBegunPlay = false;
    const TArray<TObjectPtr<AActor>>& Actors = PersistentLevel->Actors;
    for (int32 Index = 0; Index < Actors.Num(); ++Index)
    {
        if (AActor* Actor = Actors[Index].Get())
        {
            Actor->RouteEndPlay(Reason);
        }
    }
}

void UWorld::DestroyWorld()
{
    // Tick goes on using the level, the timers and the controllers after an actor's or timer's
    // callback returns, so they must not be emptied under it.
    if (bIsTicking)
    {
        UE_LOG(LogWorld, Error, "%s cannot be destroyed from inside its own tick", *GetName());
        return;
    }
    if (bIsTearingDown)
    {
        return;
    }
    // Runs before the flag is set, so actors ending play here still see a world that is not
    // tearing down. Once it is set, Tick, BeginPlay and SetGameMode return early.
    EndPlay(EEndPlayReason::RemovedFromWorld);
    bIsTearingDown = true;
    GEngine->DestroyWorldContext(this);
    // A copy, taken after EndPlay so that it includes actors spawned during it; destroying actors
    // may then change the level's own list freely.
    const TArray<TObjectPtr<AActor>> Actors = PersistentLevel->Actors;
    for (const TObjectPtr<AActor>& Actor : Actors)
    {
        DestroyActor(Actor.Get());
    }
    // Comes after the actors are destroyed, so timers set during their destruction are cancelled
    // too.
    TimerManager->ClearAllTimers();
    DebugLines = FWorldDebugLines();
    PersistentLevel->Actors.Empty();
    PlayerControllers.Empty();
    AuthorityGameMode = nullptr;
    GameState = nullptr;
    PersistentLevel->MarkAsGarbage();
    RemoveFromRoot();
    MarkAsGarbage();
}

// ---- The frame

void UWorld::Tick(ELevelTick TickType, float DeltaSeconds)
{
    if (bIsTicking)
    {
        UE_LOG(LogWorld, Error, "%s was asked to tick from inside its own tick; the inner tick is skipped", *GetName());
        return;
    }
    if (bIsTearingDown)
    {
        return;
    }
    // TimeSeconds accumulates, so a single NaN would spoil the clock for good, and a negative
    // delta would turn it back.
    if (!FMath::IsFinite(DeltaSeconds) || DeltaSeconds < 0.0f)
    {
        UE_LOG(LogWorld, Warning, "%s ticks with a delta that is not finite and positive (%f); it reads 0", *GetName(),
               static_cast<double>(DeltaSeconds));
        DeltaSeconds = 0.0f;
    }
    // The early returns all lie above this line, so none of them can leave the flag set and block
    // later ticks.
    bIsTicking = true;
    DeltaTimeSeconds = DeltaSeconds;
    // Time advances before any callback runs: from 2.0 with a delta of 0.5, actors read 2.5 and a
    // timer due at 2.4 fires in this tick.
    TimeSeconds += DeltaSeconds;
    DebugLines.RemoveExpired(TimeSeconds);

    TickTaskManager->StartFrame();
    // Read once, so a callback that changes the level's visibility cannot split the frame's
    // groups. Timers and cameras run either way.
    const bool bTickActors = PersistentLevel->bIsVisible;
    if (bTickActors)
    {
        TickTaskManager->RunTickGroup(TG_PrePhysics, DeltaSeconds, TickType);
        TickTaskManager->RunTickGroup(TG_DuringPhysics, DeltaSeconds, TickType);
        TickTaskManager->RunTickGroup(TG_PostPhysics, DeltaSeconds, TickType);
    }
    TimerManager->Tick();
    if (bTickActors)
    {
        TickTaskManager->RunTickGroup(TG_PostUpdateWork, DeltaSeconds, TickType);
    }
    // A copy, so controllers may join or leave during the camera updates; one destroyed meanwhile
    // reads as null.
    const TArray<TWeakObjectPtr<APlayerController>> Controllers = PlayerControllers;
    for (const TWeakObjectPtr<APlayerController>& Controller : Controllers)
    {
        APlayerController* Local = Controller.Get();
        if (Local != nullptr && Local->IsLocalController())
        {
            Local->UpdateCameraManager(DeltaSeconds);
        }
    }

    RemoveDestroyedActorSlots();
    bIsTicking = false;
}

// ---- Game framework

void UWorld::SetGameState(AGameStateBase* NewGameState)
{
    GameState = NewGameState;
}

void UWorld::SetGameInstance(UGameInstance* NewGameInstance)
{
    OwningGameInstance = NewGameInstance;
}

APlayerController* UWorld::SpawnPlayActor(UPlayer* Player, ENetRole RemoteRole, const FURL& InURL, FString& OutError)
{
    AGameModeBase* GameMode = AuthorityGameMode.Get();
    if (GameMode == nullptr)
    {
        OutError = FString::Printf("%s has no game mode to log the player in", *GetName());
        return nullptr;
    }
    APlayerController* Controller = GameMode->Login(Player, RemoteRole, InURL.ToString(), OutError);
    if (Controller == nullptr)
    {
        return nullptr;
    }
    // The player is attached first, so PostLogin receives a controller that already has it.
    Controller->SetPlayer(Player);
    GameMode->PostLogin(Controller);
    return Controller;
}

APlayerController* UWorld::GetFirstPlayerController() const
{
    // The iterator's constructor skips gone entries, so it either stands on a live controller or
    // tests false.
    const FConstPlayerControllerIterator Iterator = GetPlayerControllerIterator();
    return Iterator ? Iterator->Get() : nullptr;
}

int32 UWorld::GetNumPlayerControllers() const
{
    int32 Count = 0;
    // Counts by iterating because the array may still hold gone entries: three entries with one
    // gone count as 2.
    for (FConstPlayerControllerIterator Iterator = GetPlayerControllerIterator(); Iterator; ++Iterator)
    {
        ++Count;
    }
    return Count;
}

void UWorld::AddController(APlayerController* Controller)
{
    if (Controller != nullptr)
    {
        // AddUnique keeps a controller that joins twice from being iterated and counted twice.
        PlayerControllers.AddUnique(TWeakObjectPtr<APlayerController>(Controller));
    }
}

void UWorld::RemoveController(APlayerController* Controller)
{
    PlayerControllers.Remove(TWeakObjectPtr<APlayerController>(Controller));
}
