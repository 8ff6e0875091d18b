// The engine: world contexts, map loading, the per-frame ticks and the shutdown of worlds.
#include "World/Engine.h"

#include "Object/GarbageCollection.h"
#include "World/GameInstance.h"
#include "World/GameModeBase.h"
#include "World/Level.h"
#include "World/LocalPlayer.h"
#include "World/MapLoader.h"
#include "World/Ticker.h"
#include "World/World.h"
#include "World/WorldLog.h"

// Worlds live in contexts, and the engine leads each context through loading, per-frame ticking
// and shutdown. LoadMap swaps the world inside a context that stays, together with its game
// instance, while Tick visits the game worlds between the frame phases and then collects garbage.
// Teardown follows one order throughout: end play, destroy the world, and let the collection
// reclaim the memory later. Game instances are rooted when they are made, so each teardown path
// that ends one must also unroot it.
void FWorldContext::SetCurrentWorld(UWorld* InWorld)
{
    ThisCurrentWorld = InWorld;
}

UEngine* UEngine::Get()
{
    // The initialiser runs once, on the first call. Rooting matters because the static is a raw
    // pointer, which would not keep the engine alive through a collection.
    static UEngine* Engine = [] {
        UEngine* Made = NewObject<UEngine>(GetTransientPackage(), FName("GameEngine"));
        Made->AddToRoot();
        Made->DefaultGameModeClass = AGameModeBase::StaticClass();
        return Made;
    }();
    return Engine;
}

FWorldContext& UEngine::CreateNewWorldContext(EWorldType::Type WorldType)
{
    // Each context is its own heap allocation, so the returned reference survives growth of the
    // array; it dies only when the context is removed.
    TUniquePtr<FWorldContext>& Context = WorldContexts.Emplace_GetRef(MakeUnique<FWorldContext>());
    Context->WorldType = WorldType;
    return *Context;
}

void UEngine::DestroyWorldContext(UWorld* InWorld)
{
    WorldContexts.RemoveAll(
        [InWorld](const TUniquePtr<FWorldContext>& Context) { return Context->World() == InWorld; });
}

FWorldContext* UEngine::GetWorldContextFromWorld(const UWorld* InWorld) const
{
    for (const TUniquePtr<FWorldContext>& Context : WorldContexts)
    {
        // The null test is needed because a context without a world also yields null and would
        // otherwise match a null argument.
        if (InWorld != nullptr && Context->World() == InWorld)
        {
            return Context.get();
        }
    }
    return nullptr;
}

FWorldContext* UEngine::GetWorldContextFromGameInstance(const UGameInstance* GameInstance) const
{
    for (const TUniquePtr<FWorldContext>& Context : WorldContexts)
    {
        if (GameInstance != nullptr && Context->OwningGameInstance.Get() == GameInstance)
        {
            return Context.get();
        }
    }
    return nullptr;
}

// The returned context has no world yet, so the instance's GetWorld gives null until LoadMap runs
// on it.
FWorldContext& UEngine::StartGameInstance(TSubclassOf<UGameInstance> Class)
{
    FWorldContext& Context = CreateNewWorldContext(EWorldType::Game);
    UClass* InstanceClass = Class.Get() != nullptr ? Class.Get() : UGameInstance::StaticClass();
    UGameInstance* GameInstance = NewObject<UGameInstance>(this, InstanceClass);
    GameInstance->AddToRoot();
    Context.OwningGameInstance = GameInstance;
    GameInstance->AddLocalPlayer(NewObject<ULocalPlayer>(GameInstance), 0);
    return Context;
}

UWorld* UEngine::CreateGameWorldWithOwnInstance(FName Name, ENetMode NetMode)
{
    UWorld* World = UWorld::CreateWorld(EWorldType::Game, Name);
    World->PersistentLevel->bIsVisible = true;
    World->SetNetMode(NetMode);
    FWorldContext& Context = CreateNewWorldContext(EWorldType::Game);
    Context.SetCurrentWorld(World);
    UGameInstance* GameInstance = NewObject<UGameInstance>(this);
    GameInstance->AddToRoot();
    Context.OwningGameInstance = GameInstance;
    World->SetGameInstance(GameInstance);
    return World;
}

void UEngine::DestroyGameWorldWithOwnInstance(UWorld* World)
{
    // Read before the world is torn down, because the instance must still be released after
    // DestroyWorld.
    UGameInstance* GameInstance = World->GetGameInstance();
    // Ending play first gives the actors the reason Quit; a world destroyed without it ends with
    // RemovedFromWorld instead.
    World->EndPlay(EEndPlayReason::Quit);
    DestroyWorldContext(World);
    World->DestroyWorld();
    if (GameInstance != nullptr)
    {
        GameInstance->RemoveFromRoot();
        GameInstance->MarkAsGarbage();
    }
}

bool UEngine::LoadMap(FWorldContext& Context, const FURL& URL, FString& OutError, ENetMode NetMode)
{
    const FString MapName = URL.GetMapName();
    // This check and the next come before anything is changed, so a refused load leaves the old
    // world playing and the context as it was.
    if (MapName.IsEmpty() || !FURL::IsValidMapName(URL.Map))
    {
        OutError = FString::Printf("\"%s\" names no map", *URL.Map);
        return false;
    }
    if (Context.World() != nullptr && Context.World()->IsTicking())
    {
        OutError = FString::Printf("%s cannot be replaced from inside its own tick", *Context.World()->GetName());
        return false;
    }
    if (UWorld* OldWorld = Context.World())
    {
        // Cleared before DestroyWorld, which removes the contexts that hold the dying world. This
        // context has to outlive the swap, because the new world goes into it. While the old world
        // ends play, the game instance's GetWorld therefore returns null.
        Context.SetCurrentWorld(nullptr);
        OldWorld->EndPlay(EEndPlayReason::LevelTransition);
        // Its memory goes with the frame's collection: LoadMap may run inside another world's tick.
        OldWorld->DestroyWorld();
    }

    UWorld* World = UWorld::CreateWorld(Context.WorldType, FName(MapName));
    World->PersistentLevel->bIsVisible = true;
    // Set before the actors load, so that a lookup through the game instance already finds the new
    // world while the map, game mode and players are being set up.
    Context.SetCurrentWorld(World);
    Context.LastURL = URL;
    UGameInstance* GameInstance = Context.OwningGameInstance.Get();
    World->SetGameInstance(GameInstance);
    World->SetNetMode(NetMode);
    // The order from here on matters. The map's actors come first so that player starts exist when
    // pawns need them; the game mode must exist before actors are initialised, since it makes the
    // game state then; players log in after that, and BeginPlay comes last.
    LoadMapActors(*World, MapName);
    World->SetGameMode(URL);
    World->InitializeActorsForPlay(URL, true);
    if (GameInstance != nullptr && (NetMode == NM_Standalone || NetMode == NM_ListenServer))
    {
        for (const TObjectPtr<ULocalPlayer>& Player : GameInstance->GetLocalPlayers())
        {
            FString LoginError;
            // A failed login is logged and the loop moves on to the next player, so LoadMap can
            // return true with fewer players in the world than the instance has.
            if (Player.Get() != nullptr && !Player->SpawnPlayActor(URL, LoginError, World))
            {
                UE_LOG(LogWorld, Error, "A local player could not join %s: %s", *MapName, *LoginError);
            }
        }
    }
    World->BeginPlay();
    return true;
}

void UEngine::Tick(float DeltaSeconds)
{
    RunFramePhase(EEngineFramePhase::Input, DeltaSeconds);
    RunFramePhase(EEngineFramePhase::NetworkReceive, DeltaSeconds);
    // Held weakly: a world's tick may destroy another world (or its context), which is then skipped.
    TArray<TWeakObjectPtr<UWorld>> Worlds;
    // Collected up front because a tick may add or remove contexts, which would upset a loop over
    // WorldContexts itself. A world created during these ticks is first ticked in the next frame.
    for (const TUniquePtr<FWorldContext>& Context : WorldContexts)
    {
        if (Context->World() != nullptr && Context->WorldType == EWorldType::Game)
        {
            Worlds.Add(TWeakObjectPtr<UWorld>(Context->World()));
        }
    }
    for (const TWeakObjectPtr<UWorld>& World : Worlds)
    {
        // Two cases are skipped: a world whose object is gone, and one that still exists but is
        // being torn down.
        if (UWorld* Live = World.Get(); Live != nullptr && !Live->IsTearingDown())
        {
            Live->Tick(LEVELTICK_All, DeltaSeconds);
        }
    }
    FTSTicker::GetCoreTicker().Tick(DeltaSeconds);
    RunFramePhase(EEngineFramePhase::NetworkSend, DeltaSeconds);
    RunFramePhase(EEngineFramePhase::Render, DeltaSeconds);
    RunFramePhase(EEngineFramePhase::Audio, DeltaSeconds);
    // Once per frame, when no world is ticking and nothing of the frame still holds a raw pointer.
    CollectGarbage();
}

FOnEngineFramePhase& UEngine::OnFramePhase(EEngineFramePhase Phase)
{
    // Count sizes the handler array and is not a phase, so it would index one past the end.
    check(Phase < EEngineFramePhase::Count);
    return FramePhaseHandlers[static_cast<int32>(Phase)];
}

void UEngine::RunFramePhase(EEngineFramePhase Phase, float DeltaSeconds)
{
    OnFramePhase(Phase).Broadcast(DeltaSeconds);
}

void UEngine::ShutdownWorlds()
{
    while (!WorldContexts.IsEmpty())
    {
        // Taken out of the array before play ends, so this local owns the context and a removal by
        // DestroyWorldContext cannot free it while it is in use. Testing for emptiness on each
        // pass also tears down a context added during EndPlay.
        TUniquePtr<FWorldContext> Context = std::move(WorldContexts.Last());
        WorldContexts.Pop();
        if (UWorld* World = Context->World())
        {
            World->EndPlay(EEndPlayReason::Quit);
            World->DestroyWorld();
        }
        // Released after the world, so the instance is still valid while actors end play.
        if (UGameInstance* GameInstance = Context->OwningGameInstance.Get())
        {
            GameInstance->RemoveFromRoot();
            GameInstance->MarkAsGarbage();
        }
    }
    CollectGarbage();
}

UFont* UEngine::GetMediumFont() const
{
    return MediumFont.Get();
}

UFont* UEngine::GetLargeFont() const
{
    return LargeFont.Get();
}

void UEngine::SetEngineFonts(UFont* Medium, UFont* Large)
{
    MediumFont = Medium;
    LargeFont = Large;
}
