// The encounter director's run: starts by itself or by hand, squad damage, wipes, the loop restart and its failures.
#include "EncounterTestFixture.h"
#include "HCPlayerCharacter.h"
#include "HCPlaySessionDirector.h"
#include "VerbosityLogCapture.h"
#include "World/World.h"

#include <algorithm>
#include <string>

namespace
{
// The tests count time in steps, with 60 steps to one simulated second.
constexpr int32 FramesPerSecond = 60;
// The three spots lie on a slanted line, 900 apart in X and 600 in Y, so that members do not
// overlap when they spawn.
const FVector NearSpot(-1800.0, -600.0, 95.0);
const FVector MiddleSpot(-2700.0, 0.0, 95.0);
const FVector FarSpot(-3600.0, 600.0, 95.0);

// rfind with position 0 can match only at the start of the line, so a prefix that appears further
// in is not counted.
int32 CountLinesStartingWith(const std::vector<std::string>& Lines, const std::string& Prefix)
{
    return static_cast<int32>(std::count_if(Lines.begin(), Lines.end(), [&Prefix](const std::string& Line) {
        return Line.rfind(Prefix, 0) == 0;
    }));
}
}

class FEncounterDirectorTest : public FEncounterTestWorld
{
protected:
    // Kills the boss and steps until the tick that records the clear has run.
    void ClearFight(AHCEncounterDirector* Director)
    {
        // The death alone records nothing. The director notices it in its next tick, so one step
        // has to follow, and the delay of a loop is counted from there.
        Kill(Director->GetBoss());
        TestWorld.Step(1);
        ASSERT_EQ(Director->CountEventLogEntries(TEXT("Cleared")), 1);
    }
};

TEST_F(FEncounterDirectorTest, ADirectorPlacedWithItsDefaultsStartsAtBeginPlay)
{
    // This spawn is not deferred, so BeginPlay and the start have already run when it returns, and
    // the boss can be checked before any step.
    AHCEncounterDirector* Director = TestWorld.World->SpawnActor<AHCEncounterDirector>();
    ASSERT_NE(Director->GetBoss(), nullptr);
    EXPECT_EQ(Director->RunCount, 1);
    // The director stands at the origin, and the boss is raised 450 above its point.
    EXPECT_EQ(Director->GetBoss()->GetActorLocation(), FVector(0.0, 0.0, 450.0));
    EXPECT_EQ(Director->GetBoss()->GetActorRotation().Yaw, 180.0);

    // The first phase is expected in the log only after a tick, not straight after the start.
    TestWorld.Step(1);
    ASSERT_FALSE(Director->EventLog.IsEmpty());
    EXPECT_EQ(Director->EventLog[0], TEXT("PhaseStarted:0"));
}

TEST_F(FEncounterDirectorTest, TheSessionDirectorAndADeferredSpawnWaitToBeStarted)
{
    const AHCEncounterDirector* SessionDirector = TestWorld.World->SpawnActor<AHCPlaySessionDirector>();
    const AHCEncounterDirector* HandStarted = SpawnHandStartedDirector(TestWorld, FVector(1500.0, 0.0, 0.0));
    // Several ticks pass so that a late start by itself would show up as well.
    TestWorld.Step(10);
    for (const AHCEncounterDirector* Director : {SessionDirector, HandStarted})
    {
        EXPECT_EQ(Director->GetBoss(), nullptr);
        EXPECT_EQ(Director->RunCount, 0);
        EXPECT_FALSE(Director->bRunning);
        EXPECT_TRUE(Director->EventLog.IsEmpty());
    }
}

TEST_F(FEncounterDirectorTest, AStartThatCannotLoadLeavesAnIdleDirectorIdle)
{
    AHCEncounterDirector* Director = SpawnHandStartedDirector(TestWorld, FVector::ZeroVector);
    // The name can be changed after the spawn because StartEncounter reads it when it is called.
    Director->EncounterName = TEXT("no_such_encounter");
    FVerbosityLogCapture Errors(ELogVerbosity::Error);
    EXPECT_FALSE(Director->StartEncounter());
    EXPECT_EQ(Errors.Lines, std::vector<std::string>{"HC_ENC cannot load encounter no_such_encounter"});
    EXPECT_EQ(Director->GetBoss(), nullptr);
    EXPECT_FALSE(Director->bRunning);
    // RunCount goes up only for a start that succeeds.
    EXPECT_EQ(Director->RunCount, 0);
}

TEST_F(FEncounterDirectorTest, TheBossStandsOnTheGivenPointAndTheNextStartReplacesItAndItsAdds)
{
    AHCEncounterDirector* Director = StartDirector(FVector(1500.0, 0.0, 0.0));
    AHCBoss* FirstBoss = Director->GetBoss();
    ASSERT_NE(FirstBoss, nullptr);
    EXPECT_EQ(FirstBoss->GetActorLocation(), FVector(1500.0, 0.0, 450.0));
    EXPECT_EQ(FirstBoss->GetVitals()->GetHealth(), 56000.0f);
    // A dummy entered by hand takes the place of an add, which saves running the fight until a
    // wave comes.
    AActor* Add = TestWorld.World->SpawnActor<AHCDummyTarget>();
    Director->Adds.Add(Add);

    ASSERT_TRUE(Director->StartEncounter());
    // No step runs between the restart and these checks, so the replacement has to be complete
    // when StartEncounter returns.
    EXPECT_NE(Director->GetBoss(), FirstBoss);
    EXPECT_FALSE(IsValid(FirstBoss));
    EXPECT_FALSE(IsValid(Add));
    EXPECT_TRUE(Director->Adds.IsEmpty());
    EXPECT_EQ(Director->RunCount, 2);
}

TEST_F(FEncounterDirectorTest, SimulatedSquadDamageScalesWithTheLivingMembers)
{
    SpawnMember(NearSpot);
    SpawnMember(MiddleSpot);
    AHCDummyTarget* Fallen = SpawnMember(FarSpot);
    AHCEncounterDirector* Director = StartDirector();
    // Set after the start, so the rate has to be read while the fight runs. Three members at 100
    // for one second take 300 health, in 60 steps of about 5; the tolerance of 0.5 covers the
    // rounding of that sum.
    Director->SquadDpsPerMember = 100.0f;

    TestWorld.Step(FramesPerSecond);
    EXPECT_NEAR(Director->GetBoss()->GetVitals()->GetHealth(), 56000.0f - 300.0f, 0.5f);

    // The long delay keeps the fallen member dead for the rest of the test. Two living members
    // then add 200 in the next second, 500 in total.
    Fallen->GetVitals()->RespawnDelaySeconds = 1000.0f;
    Kill(Fallen);
    TestWorld.Step(FramesPerSecond);
    EXPECT_NEAR(Director->GetBoss()->GetVitals()->GetHealth(), 56000.0f - 500.0f, 0.5f);
}

TEST_F(FEncounterDirectorTest, AnEmptySquadNeverWipesAndADeadOneDoes)
{
    AHCEncounterDirector* Director = StartDirector();
    // With no members at all nobody is alive either, so the director has to tell an empty squad
    // from a dead one.
    TestWorld.Step(2 * FramesPerSecond);
    EXPECT_EQ(Director->CountEventLogEntries(TEXT("Wiped")), 0);
    EXPECT_FALSE(Director->State.finished);

    // The member joins a fight that is already running, which works only if the squad is refreshed
    // during the run. It lives for a second before it dies, so the director has seen it.
    AHCDummyTarget* Member = SpawnMember(NearSpot);
    Member->GetVitals()->RespawnDelaySeconds = 1000.0f;
    TestWorld.Step(FramesPerSecond);
    Kill(Member);
    TestWorld.Step(1);
    EXPECT_EQ(Director->CountEventLogEntries(TEXT("Wiped")), 1);
    EXPECT_TRUE(Director->State.finished);
}

TEST_F(FEncounterDirectorTest, ALoopRestartsAfterItsDelayWithTheFallenRevivedAtHalfHealth)
{
    AHCDummyTarget* Member = SpawnMember(NearSpot);
    // The second member stays alive, so that the death of the first is not a wipe.
    SpawnMember(MiddleSpot);
    // With a respawn 1000 s away, only the restart can bring the member back within this test.
    Member->GetVitals()->RespawnDelaySeconds = 1000.0f;
    AHCEncounterDirector* Director = StartDirector();
    Director->bLoop = true;
    TestWorld.Step(FramesPerSecond);
    Kill(Member);
    AHCBoss* FirstBoss = Director->GetBoss();
    ClearFight(Director);

    // This is 355 steps after the clear, just short of the 6 s delay (360 steps), so nothing may
    // have changed yet.
    TestWorld.Step(6 * FramesPerSecond - 5);
    EXPECT_EQ(Director->RunCount, 1);
    EXPECT_EQ(Director->GetBoss(), FirstBoss);
    EXPECT_TRUE(Member->GetVitals()->IsDead());

    // Ten more steps reach 365, past the delay. The margin of five on each side keeps the test
    // from depending on the exact tick.
    TestWorld.Step(10);
    EXPECT_EQ(Director->RunCount, 2);
    ASSERT_NE(Director->GetBoss(), nullptr);
    EXPECT_NE(Director->GetBoss(), FirstBoss);
    EXPECT_FALSE(Director->GetBoss()->GetVitals()->IsDead());
    EXPECT_FALSE(Member->GetVitals()->IsDead());
    // Half of the full health, which shows a revival by the restart and not an ordinary respawn.
    EXPECT_EQ(Member->GetVitals()->GetHealth(), 50000.0f);
    // A successful start empties the log, so the old clear and the restart entry are both gone.
    EXPECT_EQ(Director->CountEventLogEntries(TEXT("Cleared")), 0);
    EXPECT_EQ(Director->CountEventLogEntries(TEXT("Restart")), 0);
}

TEST_F(FEncounterDirectorTest, AFailingLoopRestartIsRetriedOncePerRetryPeriodUntilItSucceeds)
{
    SpawnMember(NearSpot);
    AHCEncounterDirector* Director = StartDirector();
    Director->bLoop = true;
    TestWorld.Step(FramesPerSecond);
    AHCBoss* FirstBoss = Director->GetBoss();
    ClearFight(Director);
    // The name is broken only after the clear, so the first run is sound and just the restarts
    // fail.
    Director->EncounterName = TEXT("no_such_encounter");

    {
        FVerbosityLogCapture Errors(ELogVerbosity::Error);
        // The first try at 6 s, then one more per second.
        TestWorld.Step(9 * FramesPerSecond + FramesPerSecond / 2);
        // 9.5 s take in the tries at 6, 7, 8 and 9 s. The extra half second keeps the end of the
        // window clear of the tries on both sides.
        EXPECT_EQ(CountLinesStartingWith(Errors.Lines, "HC_ENC cannot load encounter"), 4);
    }
    EXPECT_EQ(Director->RunCount, 1);
    EXPECT_TRUE(Director->State.finished);
    // A failed restart must not remove the old boss, since the new one takes over only once the
    // file has loaded.
    EXPECT_EQ(Director->GetBoss(), FirstBoss);
    // The entry is written for each try, before its outcome is known, and stays because no start
    // has emptied the log.
    EXPECT_EQ(Director->CountEventLogEntries(TEXT("Restart")), 4);

    // The next second takes in the try at 10 s, which now finds its file.
    Director->EncounterName = TEXT("boss_a");
    TestWorld.Step(FramesPerSecond);
    EXPECT_EQ(Director->RunCount, 2);
    EXPECT_FALSE(Director->State.finished);
}

TEST_F(FEncounterDirectorTest, AnInvalidFileAtARestartLeavesTheRunningDefinitionInPlace)
{
    AHCEncounterDirector* Director = StartDirector();
    TestWorld.Step(FramesPerSecond);
    const size_t Phases = Director->Tuning.Encounter.phases.size();
    // The path leads back to the same encounter, yet the name is refused because it contains
    // separators.
    Director->EncounterName = TEXT("../encounters/boss_a");
    EXPECT_FALSE(Director->StartEncounter());
    EXPECT_EQ(Director->Tuning.Encounter.phases.size(), Phases);
    EXPECT_EQ(Director->RunCount, 1);
    TestWorld.Step(FramesPerSecond);
    // Still one entry after another second: the refused start neither emptied the log nor made the
    // running fight begin its first phase again.
    EXPECT_EQ(Director->CountEventLogEntries(TEXT("PhaseStarted:0")), 1);
}

TEST_F(FEncounterDirectorTest, TheEventLogCountsByPrefixIgnoringCaseAndKeepsABoundedTail)
{
    AHCEncounterDirector* Director = StartDirector();
    Director->RecordEncounterEvent(TEXT("Telegraph:mark 1 cue"));
    Director->RecordEncounterEvent(TEXT("telegraph:MARK 2 cue"));
    Director->RecordEncounterEvent(TEXT("Telegraph:pulse cue"));
    EXPECT_EQ(Director->CountEventLogEntries(TEXT("Telegraph:mark")), 2);
    EXPECT_EQ(Director->CountEventLogEntries(TEXT("TELEGRAPH:")), 3);
    // An empty prefix counts nothing, although every entry starts with it.
    EXPECT_EQ(Director->CountEventLogEntries(TEXT("")), 0);

    // Ten entries more than the log holds push out everything recorded before them. The last index
    // is the limit plus 9.
    for (int32 Index = 0; Index < AHCEncounterDirector::MaxEventLogEntries + 10; ++Index)
    {
        Director->RecordEncounterEvent(FString::Printf("Filler:%d", Index));
    }
    EXPECT_EQ(Director->EventLog.Num(), AHCEncounterDirector::MaxEventLogEntries);
    EXPECT_EQ(Director->EventLog.Last(), FString::Printf("Filler:%d", AHCEncounterDirector::MaxEventLogEntries + 9));
    EXPECT_EQ(Director->CountEventLogEntries(TEXT("Telegraph:")), 0);
}

TEST_F(FEncounterDirectorTest, TheSquadIsTheTeamOneActorsInSpawnOrderAndAdoptsTeamlessPlayersOnRequest)
{
    AHCDummyTarget* First = SpawnMember(NearSpot);
    // A dummy without a team stands between the two members in spawn order, so taking every actor
    // would show in the second place.
    AHCDummyTarget* Teamless = SpawnTestDummy(TestWorld, MiddleSpot);
    AHCDummyTarget* Second = SpawnMember(FarSpot);
    AHCPlayerCharacter* Player = TestWorld.SpawnTestPlayer(FVector(-1000.0, 1000.0, 120.0));
    // The player is made teamless by hand, so that only the adoption can bring it into the squad.
    Player->FindComponentByClass<UHCVitalsComponent>()->TeamId = 0;
    AHCEncounterDirector* Director = StartDirector();

    Director->RefreshSquad();
    ASSERT_EQ(Director->GetSquad().Num(), 2);
    EXPECT_EQ(Director->GetSquad()[0].Get(), First);
    EXPECT_EQ(Director->GetSquad()[1].Get(), Second);

    // Adoption is for players alone: the player joins at the end, while the dummy keeps team 0 and
    // stays outside.
    Director->bAdoptPlayers = true;
    Director->RefreshSquad();
    ASSERT_EQ(Director->GetSquad().Num(), 3);
    EXPECT_EQ(Director->GetSquad()[2].Get(), Player);
    EXPECT_EQ(Teamless->GetVitals()->TeamId, 0);
}
