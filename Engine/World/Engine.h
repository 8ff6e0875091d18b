// UEngine (GEngine): the process's engine: world contexts, map loading, the frame's world ticks and the game.
#pragma once

#include "Core/Array.h"
#include "Core/Delegate.h"
#include "Core/SharedPointer.h"
#include "Core/String.h"
#include "Object/Object.h"
#include "Object/ObjectPtr.h"
#include "Object/SubclassOf.h"
#include "World/EngineTypes.h"
#include "World/Font.h"
#include "World/NetTypes.h"
#include "World/URL.h"

class AGameModeBase;
class ISoundOutput;
class UFont;
class UGameInstance;
class UWorld;

// A world the engine knows: its type, the game instance that plays in it, and the URL it was opened with.
struct FWorldContext
{
    EWorldType::Type WorldType = EWorldType::None;
    TObjectPtr<UGameInstance> OwningGameInstance;
    FURL LastURL;

    UWorld* World() const { return ThisCurrentWorld.Get(); }
    void SetCurrentWorld(UWorld* InWorld);

private:
    TObjectPtr<UWorld> ThisCurrentWorld;
};

// One engine frame, UEngine::Tick, runs these steps in order:
//   1. Input           window and device events become the local players' key events
//   2. NetworkReceive  every net driver reads what arrived, before any world's PrePhysics group
//   3. the game worlds, each in the order of its context: time, PrePhysics, DuringPhysics, PostPhysics, the
//      timers, PostUpdateWork, the local cameras (UWorld::Tick); a world destroyed by an earlier one is skipped
//   4. the core ticker (FTSTicker), once
//   5. NetworkSend     every net driver sends what the frame changed
//   6. Render          the renderer draws the views and serves screenshot requests
//   7. Audio           the listener follows the local camera; finished sources are recycled
//   8. garbage collection: the memory of everything destroyed during the frame goes (and at ShutdownWorlds)
// Modules above World (input, net, render, audio) join a phase through UEngine::OnFramePhase, bound to an object
// of their own (AddUObject, AddWeakLambda) so that a handler never runs once its object is gone.
enum class EEngineFramePhase : uint8
{
    Input,
    NetworkReceive,
    NetworkSend,
    Render,
    Audio,
    Count
};

DECLARE_MULTICAST_DELEGATE_OneParam(FOnEngineFramePhase, float, DeltaSeconds);

// The frame loop owns the game through the engine:
//   FWorldContext& Context = GEngine->StartGameInstance();   // a game instance with local player 0
//   GEngine->LoadMap(Context, URL, Error);                    // the map's world, its game mode, the player
//   each frame: ++GFrameCounter; GEngine->Tick(DeltaSeconds);
//   at exit:    GEngine->ShutdownWorlds();
class UEngine : public UObject
{
    GENERATED_BODY(UEngine, UObject)

public:
    // The engine, made (and rooted) on first use.
    static UEngine* Get();

    // The game mode class of every world's SetGameMode; the project configuration names it.
    TSubclassOf<AGameModeBase> DefaultGameModeClass;

    FWorldContext& CreateNewWorldContext(EWorldType::Type WorldType);
    // Removes the contexts whose world is InWorld (UWorld::DestroyWorld also does it).
    void DestroyWorldContext(UWorld* InWorld);
    FWorldContext* GetWorldContextFromWorld(const UWorld* InWorld) const;
    FWorldContext* GetWorldContextFromGameInstance(const UGameInstance* GameInstance) const;
    int32 GetNumWorldContexts() const { return WorldContexts.Num(); }

    // A game world context with a rooted game instance (of Class, UGameInstance without one) that has one local
    // player (device 0): what the frame loop plays in.
    FWorldContext& StartGameInstance(TSubclassOf<UGameInstance> Class = nullptr);
    // A visible, rooted game world with net mode NetMode and no map, in a context of its own with a rooted game
    // instance of its own (World->GetGameInstance()): what tests, benchmarks and fuzz sessions play in. Play has not
    // begun: the caller adds its local players and game mode, then initialises the actors and begins play.
    UWorld* CreateGameWorldWithOwnInstance(FName Name, ENetMode NetMode = NM_Standalone);
    // Ends play in such a world (Quit), destroys it and its context, and lets its game instance go; the memory goes
    // with the next collection.
    void DestroyGameWorldWithOwnInstance(UWorld* World);
    // Opens the map named by URL in Context: the old world ends play (LevelTransition) and goes; the new world
    // (visible, named after the map) gets the map's actors (through the map-loader seam), its game mode, its actors initialised, the game instance's local
    // players logged in, and begins play. False with OutError for a URL without a valid map name, or when called
    // from inside the tick of the world it would replace.
    // NetMode is the new world's: a client world gets no game mode and its players come from the server; a
    // dedicated server logs in no local player.
    bool LoadMap(FWorldContext& Context, const FURL& URL, FString& OutError, ENetMode NetMode = NM_Standalone);
    // One engine frame: the steps listed above EEngineFramePhase.
    void Tick(float DeltaSeconds);
    // The handlers of one frame phase.
    FOnEngineFramePhase& OnFramePhase(EEngineFramePhase Phase);
    // Where UGameplayStatics' sound plays go; the Audio module sets it while it runs (null: plays go nowhere).
    ISoundOutput* GetSoundOutput() const { return SoundOutput; }
    void SetSoundOutput(ISoundOutput* Output) { SoundOutput = Output; }

    // The HUD's fonts: null until a renderer has made them.
    UFont* GetMediumFont() const;
    UFont* GetLargeFont() const;
    void SetEngineFonts(UFont* Medium, UFont* Large);
    // Ends play in every context's world (Quit), destroys the worlds and contexts and their game instances, and
    // collects.
    void ShutdownWorlds();

private:
    void RunFramePhase(EEngineFramePhase Phase, float DeltaSeconds);

    TArray<TUniquePtr<FWorldContext>> WorldContexts;
    TObjectPtr<UFont> MediumFont;
    TObjectPtr<UFont> LargeFont;
    FOnEngineFramePhase FramePhaseHandlers[static_cast<int32>(EEngineFramePhase::Count)];
    ISoundOutput* SoundOutput = nullptr;
};

#define GEngine (UEngine::Get())
