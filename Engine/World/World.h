// UWorld: one game world: its level and actors, time, frame, timers, game mode and state, players and net mode.
#pragma once

// The collision query types sit in a header-only module below World; the scene behind the queries is given to the
// world by a module above it (Physics) through IWorldCollisionScene.
#include "Collision/CollisionQueryParams.h"
#include "Collision/CollisionShape.h"
#include "Collision/CollisionTypes.h"
#include "Core/Array.h"
#include "Core/Name.h"
#include "Core/Rotator.h"
#include "Core/SharedPointer.h"
#include "Core/Transform.h"
#include "Core/Vector.h"
#include "Object/Casts.h"
#include "Object/Object.h"
#include "Object/ObjectPtr.h"
#include "World/Actor.h"
#include "World/ActorSpawnParameters.h"
#include "World/DebugDraw.h"
#include "World/EngineTypes.h"
#include "World/NetTypes.h"
#include "World/TickFunction.h"
#include "World/URL.h"

class AActor;
class AGameModeBase;
class AGameStateBase;
class APlayerController;
class FTickTaskManager;
class FTimerManager;
class IRemoteCallTransport;
class IWorldCollisionScene;
class IWorldRenderScene;
class UGameInstance;
class ULevel;
class UPlayer;
struct FHitResult;
struct FOverlapResult;

// Iterates the world's player controllers in the order they joined, skipping any that are gone.
class FConstPlayerControllerIterator
{
public:
    explicit FConstPlayerControllerIterator(const TArray<TWeakObjectPtr<APlayerController>>& InControllers)
        : Controllers(InControllers)
    {
        SkipGone();
    }
    explicit operator bool() const { return Index < Controllers.Num(); }
    const TWeakObjectPtr<APlayerController>& operator*() const { return Controllers[Index]; }
    const TWeakObjectPtr<APlayerController>* operator->() const { return &Controllers[Index]; }
    FConstPlayerControllerIterator& operator++()
    {
        ++Index;
        SkipGone();
        return *this;
    }

private:
    void SkipGone()
    {
        while (Index < Controllers.Num() && !Controllers[Index].IsValid())
        {
            ++Index;
        }
    }

    const TArray<TWeakObjectPtr<APlayerController>>& Controllers;
    int32 Index = 0;
};

// A world is made by CreateWorld (or by the engine's LoadMap) and goes with DestroyWorld. Its frame, Tick:
// time += DeltaSeconds; the tick groups PrePhysics, DuringPhysics and PostPhysics; the timers; PostUpdateWork;
// the local players' cameras; then the clean-up of destroyed actors' slots. Garbage is collected by the engine
// once per frame after every world has ticked (UEngine::Tick), never inside a world's tick.
class UWorld : public UObject
{
    GENERATED_BODY(UWorld, UObject)

public:
    UWorld();
    ~UWorld() override;

    // A world named WorldName with an invisible persistent level, not in any world context of the engine (add it
    // to one to have the engine tick it). Rooted when bAddToRoot, so that it lives until DestroyWorld.
    static UWorld* CreateWorld(EWorldType::Type InWorldType, FName WorldName, bool bAddToRoot = true);

    UWorld* GetWorld() const override { return const_cast<UWorld*>(this); }
    EWorldType::Type WorldType = EWorldType::None;
    bool IsGameWorld() const { return WorldType == EWorldType::Game; }
    // The level name players see: the world's name.
    FString GetMapName() const { return GetName(); }

    // The persistent level: the outer of every actor.
    TObjectPtr<ULevel> PersistentLevel;
    // The URL the world was opened with; its options (Op) say how ("Session=true").
    FURL URL;

    // ---- Play

    // Spawns the game mode (the engine's DefaultGameModeClass) when this machine has authority and has none yet.
    void SetGameMode(const FURL& InURL);
    // Takes the URL, resets time when bResetTime, and initialises every actor spawned so far; actors spawned
    // later initialise inside their spawn.
    void InitializeActorsForPlay(const FURL& InURL, bool bResetTime = true);
    // Begins play on every actor in spawn order; actors spawned from then on begin play inside their spawn.
    void BeginPlay();
    bool HasBegunPlay() const { return bBegunPlay; }
    bool AreActorsInitialized() const { return bActorsInitialized; }
    // Ends the play of every actor that has begun play (in spawn order) and clears the begun-play state.
    void EndPlay(EEndPlayReason::Type Reason);
    // Ends play if that has not happened (RemovedFromWorld), destroys every actor, clears the timers, lets the
    // engine forget the world, and marks and unroots it: the next collection frees it and everything in it.
    void DestroyWorld();
    bool IsTearingDown() const { return bIsTearingDown; }
    bool IsTicking() const { return bIsTicking; }

    void Tick(ELevelTick TickType, float DeltaSeconds);

    // ---- Time

    double GetTimeSeconds() const { return TimeSeconds; }
    float GetDeltaSeconds() const { return DeltaTimeSeconds; }
    FTimerManager& GetTimerManager() const { return *TimerManager; }
    FTickTaskManager& GetTickTaskManager() const { return *TickTaskManager; }

    // ---- Spawning

    // Null (with the reason in the log) for a class that is not a concrete actor class, a transform that is not
    // finite, a world being torn down, a blocked spot under DontSpawnIfColliding, or an actor destroyed while
    // it spawned.
    AActor* SpawnActor(UClass* Class, const FTransform* Transform,
                       const FActorSpawnParameters& SpawnParameters = FActorSpawnParameters())
    {
        return SpawnActorOfClass(Class, AActor::StaticClass(), Transform, SpawnParameters);
    }
    template <typename T>
    T* SpawnActor(const FActorSpawnParameters& SpawnParameters = FActorSpawnParameters())
    {
        return static_cast<T*>(SpawnActorOfClass(T::StaticClass(), T::StaticClass(), nullptr, SpawnParameters));
    }
    template <typename T>
    T* SpawnActor(const FVector& Location, const FRotator& Rotation,
                  const FActorSpawnParameters& SpawnParameters = FActorSpawnParameters())
    {
        const FTransform Transform(Rotation, Location);
        return static_cast<T*>(SpawnActorOfClass(T::StaticClass(), T::StaticClass(), &Transform, SpawnParameters));
    }
    // The Class variants refuse (null, with an error) a class that is not a T.
    template <typename T>
    T* SpawnActor(UClass* Class, const FActorSpawnParameters& SpawnParameters = FActorSpawnParameters())
    {
        return static_cast<T*>(SpawnActorOfClass(Class, T::StaticClass(), nullptr, SpawnParameters));
    }
    template <typename T>
    T* SpawnActor(UClass* Class, const FVector& Location, const FRotator& Rotation,
                  const FActorSpawnParameters& SpawnParameters = FActorSpawnParameters())
    {
        const FTransform Transform(Rotation, Location);
        return static_cast<T*>(SpawnActorOfClass(Class, T::StaticClass(), &Transform, SpawnParameters));
    }
    template <typename T>
    T* SpawnActor(UClass* Class, const FTransform& Transform,
                  const FActorSpawnParameters& SpawnParameters = FActorSpawnParameters())
    {
        return static_cast<T*>(SpawnActorOfClass(Class, T::StaticClass(), &Transform, SpawnParameters));
    }
    // Constructs the actor and stops; the caller sets it up and calls FinishSpawning.
    template <typename T>
    T* SpawnActorDeferred(
        UClass* Class, const FTransform& Transform, AActor* Owner = nullptr, APawn* Instigator = nullptr,
        ESpawnActorCollisionHandlingMethod CollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::Undefined)
    {
        FActorSpawnParameters Parameters;
        Parameters.Owner = Owner;
        Parameters.Instigator = Instigator;
        Parameters.SpawnCollisionHandlingOverride = CollisionHandlingOverride;
        Parameters.bDeferConstruction = true;
        return static_cast<T*>(SpawnActorOfClass(Class, T::StaticClass(), &Transform, Parameters));
    }
    // What AActor::Destroy calls: true when the actor is destroyed (or already on its way), false for an actor
    // of another world.
    bool DestroyActor(AActor* Actor);
    // How many actors the level holds (destroyed ones not counted).
    int32 GetActorCount() const;

    // ---- Game framework

    template <typename T = AGameModeBase>
    T* GetAuthGameMode() const
    {
        return Cast<T>(AuthorityGameMode.Get());
    }
    template <typename T = AGameStateBase>
    T* GetGameState() const
    {
        return Cast<T>(GameState.Get());
    }
    void SetGameState(AGameStateBase* NewGameState);
    UGameInstance* GetGameInstance() const { return OwningGameInstance.Get(); }
    void SetGameInstance(UGameInstance* NewGameInstance);

    // Logs a player in through the game mode: spawns its controller, hands it the player and starts it. Null
    // (with OutError) when the world has no game mode or the game mode refuses.
    APlayerController* SpawnPlayActor(UPlayer* Player, ENetRole RemoteRole, const FURL& InURL, FString& OutError);
    FConstPlayerControllerIterator GetPlayerControllerIterator() const
    {
        return FConstPlayerControllerIterator(PlayerControllers);
    }
    APlayerController* GetFirstPlayerController() const;
    template <typename T>
    T* GetFirstPlayerController() const
    {
        return Cast<T>(GetFirstPlayerController());
    }
    int32 GetNumPlayerControllers() const;
    // Player controllers join the list when they initialise and leave it when they end play.
    void AddController(APlayerController* Controller);
    void RemoveController(APlayerController* Controller);

    // ---- Network

    ENetMode GetNetMode() const { return NetMode; }
    bool IsNetMode(ENetMode Mode) const { return NetMode == Mode; }
    // The network layer sets the mode when it starts a server or connects to one.
    void SetNetMode(ENetMode InNetMode) { NetMode = InNetMode; }
    // Where remote calls that must leave this machine go; null (the standalone case) drops them with a warning.
    IRemoteCallTransport* GetRemoteCallTransport() const { return RemoteCallTransport; }
    void SetRemoteCallTransport(IRemoteCallTransport* Transport) { RemoteCallTransport = Transport; }

    // ---- Collision queries (bodies in World/WorldCollision.cpp)

    // Queries meet the bodies of the registered primitive components of this world. A refused query (an end that
    // is not finite, a length under 1e-4 cm, a box as the swept shape) meets nothing, as does every query in a
    // world without bodies. Single queries and tests see blocking bodies only; a start inside one is a hit at
    // distance 0 with bStartPenetrating.
    bool LineTraceSingleByChannel(
        FHitResult& OutHit, const FVector& Start, const FVector& End, ECollisionChannel TraceChannel,
        const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam,
        const FCollisionResponseParams& ResponseParam = FCollisionResponseParams::DefaultResponseParam) const;
    bool LineTraceTestByChannel(
        const FVector& Start, const FVector& End, ECollisionChannel TraceChannel,
        const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam,
        const FCollisionResponseParams& ResponseParam = FCollisionResponseParams::DefaultResponseParam) const;
    // The overlaps met before the first block, then the block, in the order they were met; true when it ends
    // with a block.
    bool LineTraceMultiByChannel(
        TArray<FHitResult>& OutHits, const FVector& Start, const FVector& End, ECollisionChannel TraceChannel,
        const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam,
        const FCollisionResponseParams& ResponseParam = FCollisionResponseParams::DefaultResponseParam) const;
    bool SweepSingleByChannel(
        FHitResult& OutHit, const FVector& Start, const FVector& End, const FQuat& Rot, ECollisionChannel TraceChannel,
        const FCollisionShape& CollisionShape,
        const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam,
        const FCollisionResponseParams& ResponseParam = FCollisionResponseParams::DefaultResponseParam) const;
    bool SweepTestByChannel(
        const FVector& Start, const FVector& End, const FQuat& Rot, ECollisionChannel TraceChannel,
        const FCollisionShape& CollisionShape,
        const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam,
        const FCollisionResponseParams& ResponseParam = FCollisionResponseParams::DefaultResponseParam) const;
    bool SweepSingleByObjectType(FHitResult& OutHit, const FVector& Start, const FVector& End, const FQuat& Rot,
                                 const FCollisionObjectQueryParams& ObjectQueryParams,
                                 const FCollisionShape& CollisionShape,
                                 const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam) const;
    bool SweepTestByObjectType(const FVector& Start, const FVector& End, const FQuat& Rot,
                               const FCollisionObjectQueryParams& ObjectQueryParams,
                               const FCollisionShape& CollisionShape,
                               const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam) const;
    // Overlaps: bodies the shape interpenetrates by more than 1e-4 cm (touching is not overlapping).
    bool OverlapBlockingTestByChannel(
        const FVector& Pos, const FQuat& Rot, ECollisionChannel TraceChannel, const FCollisionShape& CollisionShape,
        const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam,
        const FCollisionResponseParams& ResponseParam = FCollisionResponseParams::DefaultResponseParam) const;
    bool OverlapAnyTestByChannel(
        const FVector& Pos, const FQuat& Rot, ECollisionChannel TraceChannel, const FCollisionShape& CollisionShape,
        const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam,
        const FCollisionResponseParams& ResponseParam = FCollisionResponseParams::DefaultResponseParam) const;
    bool OverlapAnyTestByObjectType(
        const FVector& Pos, const FQuat& Rot, const FCollisionObjectQueryParams& ObjectQueryParams,
        const FCollisionShape& CollisionShape,
        const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam) const;
    // Every overlapped component that blocks or overlaps the query (one entry per component, so an actor can
    // appear more than once); returns whether any blocks.
    bool OverlapMultiByChannel(
        TArray<FOverlapResult>& OutOverlaps, const FVector& Pos, const FQuat& Rot, ECollisionChannel TraceChannel,
        const FCollisionShape& CollisionShape,
        const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam,
        const FCollisionResponseParams& ResponseParam = FCollisionResponseParams::DefaultResponseParam) const;

    // The world's collision scene: null until one is given (the Physics module gives it with the world's first
    // primitive component). It is the world's own: no other world shares it, and it goes with the world.
    IWorldCollisionScene* GetCollisionScene() const { return CollisionScene.get(); }
    void SetCollisionScene(TUniquePtr<IWorldCollisionScene> Scene);
    // The world's render scene, the same way: null until the Render module gives it with the first mesh
    // component that registers; the world's own, and gone with the world.
    IWorldRenderScene* GetRenderScene() const { return RenderScene.get(); }
    void SetRenderScene(TUniquePtr<IWorldRenderScene> Scene);

    // ---- Debug drawing

    // Drawing is allowed from code that holds the world as const.
    FWorldDebugLines& GetDebugLines() const { return DebugLines; }

private:
    friend class AActor;

    AActor* SpawnActorOfClass(UClass* Class, UClass* RequiredClass, const FTransform* Transform,
                              const FActorSpawnParameters& SpawnParameters);
    void RemoveDestroyedActorSlots();

    TUniquePtr<FTickTaskManager> TickTaskManager;
    TUniquePtr<FTimerManager> TimerManager;
    mutable FWorldDebugLines DebugLines;
    TUniquePtr<IWorldCollisionScene> CollisionScene;
    TUniquePtr<IWorldRenderScene> RenderScene;
    TObjectPtr<AGameModeBase> AuthorityGameMode;
    TObjectPtr<AGameStateBase> GameState;
    TObjectPtr<UGameInstance> OwningGameInstance;
    TArray<TWeakObjectPtr<APlayerController>> PlayerControllers;
    IRemoteCallTransport* RemoteCallTransport = nullptr;
    double TimeSeconds = 0.0;
    float DeltaTimeSeconds = 0.0f;
    ENetMode NetMode = NM_Standalone;
    bool bActorsInitialized = false;
    bool bBegunPlay = false;
    bool bIsTearingDown = false;
    bool bIsTicking = false;
};
