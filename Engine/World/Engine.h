// UEngine (GEngine): the process's engine: world contexts, map loading, the frame's world ticks and the game.
#pragma once

#include "Core/Array.h"
#include "Core/SharedPointer.h"
#include "Core/String.h"
#include "Object/Object.h"
#include "Object/ObjectPtr.h"
#include "Object/SubclassOf.h"
#include "World/EngineTypes.h"
#include "World/URL.h"

class AGameModeBase;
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
    // Opens an empty map named by URL in Context: the old world ends play (LevelTransition) and goes; the new
    // world (visible, named after the map) gets its game mode, its actors initialised, the game instance's local
    // players logged in, and begins play. False with OutError for a URL without a valid map name, or when called
    // from inside the tick of the world it would replace.
    bool LoadMap(FWorldContext& Context, const FURL& URL, FString& OutError);
    // Ticks the world of every game context (LEVELTICK_All), then the core ticker once.
    void Tick(float DeltaSeconds);
    // Ends play in every context's world (Quit), destroys the worlds and contexts and their game instances, and
    // collects.
    void ShutdownWorlds();

private:
    TArray<TUniquePtr<FWorldContext>> WorldContexts;
};

#define GEngine (UEngine::Get())
