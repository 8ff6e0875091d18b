// World lifecycle: test worlds made and torn down in a row, EndPlay at teardown, URL options, the game mode and
// game state, iteration in spawn order, and the engine's map loading.
#include "WorldTestFixture.h"

#include "Object/ObjectIterator.h"
#include "World/ActorIterator.h"
#include "World/GameModeBase.h"
#include "World/GameStateBase.h"
#include "World/GameplayStatics.h"
#include "World/HUD.h"
#include "World/Pawn.h"
#include "World/PlayerCameraManager.h"
#include "World/PlayerController.h"
#include "World/PlayerState.h"

#include <gtest/gtest.h>

namespace
{
// Walks the UWorld objects themselves, not the engine's world contexts, so a world that has lost
// its context but still exists can be found too. The lifecycle test relies on this to go from 1
// inside the fixture's scope to 0 after it.
int32 CountWorldsNamed(const char* Name)
{
    int32 Count = 0;
    for (TObjectIterator<UWorld> World; World; ++World)
    {
        Count += World->GetName() == Name ? 1 : 0;
    }
    return Count;
}
}

// The recorded reasons sit in one static list shared by all instances, because the actors are gone
// by the time a test reads them. A test has to clear the list before it starts.
class AEndPlayRecorder : public AActor
{
    GENERATED_BODY(AEndPlayRecorder, AActor)

public:
    void EndPlay(EEndPlayReason::Type Reason) override
    {
        // One entry per call, so an actor ended twice would show up as an extra entry.
        Reasons().push_back(Reason);
        Super::EndPlay(Reason);
    }
    static std::vector<EEndPlayReason::Type>& Reasons()
    {
        static std::vector<EEndPlayReason::Type> Recorded;
        return Recorded;
    }
};

TEST(WorldLifecycle, TwoTestWorldsInARowAreEachFreshAndTheFirstIsCollected)
{
    // Weak pointers do not keep the world or the actor alive, so they can tell afterwards whether
    // both were really collected.
    TWeakObjectPtr<UWorld> FirstWorld;
    TWeakObjectPtr<AActor> FirstActor;
    {
        // The inner scope matters: the fixture's destructor runs at its closing brace, before the
        // second world takes the same name.
        FWorldTestWorld First(FURL(), FName("LifecycleTestWorld"));
        FirstWorld = First.World;
        FirstActor = First.Spawn<AActor>();
        First.Step(30);
        EXPECT_EQ(CountWorldsNamed("LifecycleTestWorld"), 1);
    }
    // The test does not call CollectGarbage here, so the fixture's teardown has to have collected
    // the world and its actor already.
    EXPECT_FALSE(FirstWorld.IsValid());
    EXPECT_FALSE(FirstActor.IsValid());
    EXPECT_EQ(CountWorldsNamed("LifecycleTestWorld"), 0);

    FWorldTestWorld Second(FURL(), FName("LifecycleTestWorld"));
    EXPECT_EQ(CountWorldsNamed("LifecycleTestWorld"), 1);
    // The 30 steps of the first world must not carry over into this clock.
    EXPECT_EQ(Second.World->GetTimeSeconds(), 0.0);
    // The game mode and its state, nothing of the first world.
    int32 Actors = 0;
    for (FActorIterator It(Second.World); It; ++It)
    {
        EXPECT_TRUE(It->IsA<AGameModeBase>() || It->IsA<AGameStateBase>()) << *It->GetName();
        ++Actors;
    }
    // The type check in the loop would also pass for an empty world; the count of two rules out a
    // missing or a leftover actor.
    EXPECT_EQ(Actors, 2);
    // Rooting keeps the garbage collector away from the world while the fixture uses it.
    EXPECT_TRUE(Second.World->IsRooted());
    EXPECT_EQ(GEngine->GetWorldContextFromWorld(Second.World)->OwningGameInstance.Get(), Second.GameInstance);
}

TEST(WorldLifecycle, TeardownEndsThePlayOfEveryActorThatBegan)
{
    // The list is static, so it may still hold reasons from an earlier world in the same process.
    AEndPlayRecorder::Reasons().clear();
    {
        FWorldTestWorld Test;
        Test.Spawn<AEndPlayRecorder>();
        Test.Spawn<AEndPlayRecorder>();
    }
    // Two actors, two entries: both were ended once, and the fixture's teardown gives Quit as the
    // reason.
    EXPECT_EQ(AEndPlayRecorder::Reasons(),
              (std::vector<EEndPlayReason::Type>{EEndPlayReason::Quit, EEndPlayReason::Quit}));

    // Destroying a world that still plays ends play too; actors that never began are not ended.
    AEndPlayRecorder::Reasons().clear();
    // This world is made without the fixture, so the test itself has to begin play, destroy it and
    // collect.
    UWorld* World = UWorld::CreateWorld(EWorldType::Game, FName("WorldDestroyedWhilePlaying"));
    // Play begins before the spawns, so the ordinary spawn below begins play as well.
    World->BeginPlay();
    World->SpawnActor<AEndPlayRecorder>();
    // The deferred spawn is never finished, so this actor does not begin play and must add no
    // entry.
    World->SpawnActorDeferred<AEndPlayRecorder>(AEndPlayRecorder::StaticClass(), FTransform::Identity);
    World->DestroyWorld();
    CollectGarbage();
    // One entry for two actors: the deferred one is missing. The reason differs from the fixture's
    // Quit because the world was destroyed directly.
    EXPECT_EQ(AEndPlayRecorder::Reasons(), (std::vector<EEndPlayReason::Type>{EEndPlayReason::RemovedFromWorld}));
}

TEST(WorldLifecycle, TheUrlOptionsAndTheMapNameReachTheWorld)
{
    FURL URL;
    FString Error;
    // The part before the first question mark is the map; then come "Session" with the value
    // "true" and "Difficulty" with no value.
    ASSERT_TRUE(FURL::Parse("HCTestWorld?Session=true?Difficulty", URL, Error)) << *Error;
    FWorldTestWorld Test(URL, FName("HCTestWorld"));

    // The lower-case key finds "Session", so option names are matched without regard to case.
    EXPECT_TRUE(Test.World->URL.HasOption("session"));
    // "none" is the fallback for a missing option, so getting "true" shows the value was found.
    EXPECT_EQ(Test.World->URL.GetOption("Session", "none"), "true");
    EXPECT_EQ(UGameplayStatics::GetCurrentLevelName(Test.World), "HCTestWorld");
    // An actor serves as context just as well as the world: the level name is found through the
    // world it lives in.
    EXPECT_EQ(UGameplayStatics::GetCurrentLevelName(Test.Spawn<AActor>()), "HCTestWorld");
}

class ACountingGameMode : public AGameModeBase
{
    GENERATED_BODY(ACountingGameMode, AGameModeBase)

public:
    void BeginPlay() override
    {
        Super::BeginPlay();
        ++BeginPlays;
    }
    int32 BeginPlays = 0;
};

TEST(WorldLifecycle, TheWorldsGameModeMakesTheGameStateAndDispatchingBeginPlayAgainDoesNothing)
{
    FWorldTestWorld Test;
    // Both pointers are kept so that they can be compared after the extra game mode is spawned.
    AGameModeBase* GameMode = Test.World->GetAuthGameMode();
    AGameStateBase* GameState = Test.World->GetGameState();
    ASSERT_NE(GameMode, nullptr);
    ASSERT_NE(GameState, nullptr);
    EXPECT_TRUE(GameMode->HasActorBegunPlay());

    // The world is already playing, so the spawn begins play at once and the count is 1 on return.
    ACountingGameMode* Extra = Test.Spawn<ACountingGameMode>();
    EXPECT_EQ(Extra->BeginPlays, 1);
    // The override counts without a guard of its own, so a count that stays at 1 shows that
    // DispatchBeginPlay stops the second call.
    Extra->DispatchBeginPlay();
    EXPECT_EQ(Extra->BeginPlays, 1);
    EXPECT_EQ(Test.World->GetGameState(), GameState) << "a game mode spawned as an actor takes nothing over";
    EXPECT_EQ(Test.World->GetAuthGameMode(), GameMode);

    // The clock has to move first, or the comparison below would hold trivially with both times at
    // zero.
    Test.Step(90);
    EXPECT_DOUBLE_EQ(GameState->GetServerWorldTimeSeconds(), Test.World->GetTimeSeconds());
}

TEST(WorldLifecycle, ActorIteratorsGoInSpawnOrderSkipDestroyedActorsAndMeetNewOnes)
{
    FWorldTestWorld Test;
    APawn* PawnA = Test.Spawn<APawn>();
    AActor* Plain = Test.Spawn<AActor>();
    APawn* PawnB = Test.Spawn<APawn>();
    APawn* PawnC = Test.Spawn<APawn>();

    // Expected trace: PawnA, then PawnC since PawnB is destroyed before its turn, then a null
    // marker, then the new pawn, four entries in all.
    std::vector<APawn*> Met;
    for (TActorIterator<APawn> It(Test.World); It; ++It)
    {
        Met.push_back(*It);
        if (*It == PawnA)
        {
            PawnB->Destroy();
        }
        if (*It == PawnC)
        {
            // The marker goes in before the spawn, so whatever follows it was met after the list
            // of actors grew.
            Met.push_back(nullptr);
            // The new pawn is not PawnC, so meeting it spawns nothing more and the loop ends.
            Test.Spawn<APawn>();
        }
    }
    ASSERT_EQ(Met.size(), 4u);
    EXPECT_EQ(Met[0], PawnA);
    EXPECT_EQ(Met[1], PawnC);
    EXPECT_EQ(Met[2], nullptr);
    EXPECT_NE(Met[3], nullptr); // the pawn spawned during the iteration

    Plain->Destroy();
    Test.Step();
    int32 Plains = 0;
    for (FActorIterator It(Test.World); It; ++It)
    {
        // Compares the exact class. IsA would also count the pawns, the game mode and the game
        // state, which are actors too.
        Plains += It->GetClass() == AActor::StaticClass() ? 1 : 0;
    }
    EXPECT_EQ(Plains, 0);
}

class ASelfDestroyingTicker : public AActor
{
    GENERATED_BODY(ASelfDestroyingTicker, AActor)

public:
    // Without this flag the actor is not ticked and the count would stay at zero.
    ASelfDestroyingTicker() { PrimaryActorTick.bCanEverTick = true; }
    void Tick(float DeltaSeconds) override
    {
        Super::Tick(DeltaSeconds);
        GetWorld()->DestroyWorld();
        // If this nested tick went ahead it would reach this method again and recurse without end,
        // so the world has to refuse it.
        GetWorld()->Tick(LEVELTICK_All, DeltaSeconds);
        ++Ticks;
    }
    int32 Ticks = 0;
};

TEST(WorldLifecycle, AWorldRefusesToBeDestroyedOrTickedAgainFromInsideItsTick)
{
    FWorldTestWorld Test;
    const ASelfDestroyingTicker* Actor = Test.Spawn<ASelfDestroyingTicker>();
    Test.Step(2);
    // One tick per step, counted after both refused calls returned, so neither call cut the tick
    // short or added another.
    EXPECT_EQ(Actor->Ticks, 2);
    EXPECT_FALSE(Test.World->IsTearingDown());
}

TEST(WorldLifecycle, TheEngineLoadsAMapWithItsGameModeAndLogsTheLocalPlayerIn)
{
    // The same context is used for both maps, so the game instance outlives the first world.
    FWorldContext& Context = GEngine->StartGameInstance();
    UGameInstance* GameInstance = Context.OwningGameInstance.Get();
    FURL URL;
    FString Error;
    ASSERT_TRUE(FURL::Parse("/Game/Maps/Foundry?Session", URL, Error)) << *Error;
    ASSERT_TRUE(GEngine->LoadMap(Context, URL, Error)) << *Error;

    UWorld* World = Context.World();
    ASSERT_NE(World, nullptr);
    // The map name is the last part of the path, without the folders or the options.
    EXPECT_EQ(World->GetMapName(), "Foundry");
    EXPECT_TRUE(World->HasBegunPlay());
    EXPECT_TRUE(World->URL.HasOption("Session"));
    EXPECT_EQ(GameInstance->GetWorld(), World);
    APlayerController* Controller = World->GetFirstPlayerController();
    ASSERT_NE(Controller, nullptr);
    EXPECT_EQ(Controller->GetLocalPlayer(), GameInstance->GetFirstGamePlayer());
    EXPECT_NE(Controller->GetHUD(), nullptr);
    EXPECT_EQ(Controller->GetHUD()->GetOwningPlayerController(), Controller);
    EXPECT_NE(Controller->GetPlayerState(), nullptr);
    // An assertion, not an expectation, because the next lines dereference the pawn.
    ASSERT_NE(Controller->GetPawn(), nullptr);
    EXPECT_TRUE(Controller->GetPawn()->IsLocallyControlled());
    EXPECT_EQ(Controller->GetPawn()->GetPlayerState(), Controller->GetPlayerState());
    EXPECT_EQ(UGameplayStatics::GetPlayerCameraManager(World, 0), Controller->PlayerCameraManager.Get());

    // A second map replaces the first, whose actors end play for the level transition.
    const TWeakObjectPtr<UWorld> OldWorld(World);
    // Taken before the second load, after which the raw World and Controller pointers must no
    // longer be used.
    const TWeakObjectPtr<APlayerController> OldController(Controller);
    ASSERT_TRUE(FURL::Parse("Arena", URL, Error));
    ASSERT_TRUE(GEngine->LoadMap(Context, URL, Error)) << *Error;
    EXPECT_FALSE(OldWorld.IsValid());
    EXPECT_FALSE(OldController.IsValid());
    EXPECT_EQ(Context.World()->GetMapName(), "Arena");
    EXPECT_NE(Context.World()->GetFirstPlayerController(), nullptr);

    // Parsing the empty text succeeds, so the refusal has to come from LoadMap, together with an
    // error text.
    ASSERT_TRUE(FURL::Parse("", URL, Error));
    EXPECT_FALSE(GEngine->LoadMap(Context, URL, Error));
    EXPECT_FALSE(Error.IsEmpty());

    const TWeakObjectPtr<UGameInstance> WeakInstance(GameInstance);
    // Shutdown removes the context as well, so the Context reference must not be used after this
    // call.
    GEngine->ShutdownWorlds();
    EXPECT_EQ(GEngine->GetNumWorldContexts(), 0);
    EXPECT_FALSE(WeakInstance.IsValid());
}
