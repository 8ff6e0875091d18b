// The play session's failure paths: a fight whose encounter cannot start (no phantom victory), a human that goes
// and comes back (no second squad), a session with no bots (never a wipe) and a countdown that is not a number.
#include "Console/ConsoleManager.h"
#include "HCBoss.h"
#include "HCBotController.h"
#include "HCEncounterDirector.h"
#include "HCPlayerCharacter.h"
#include "HCPlaySession.h"
#include "HCSessionScenarioActors.h"
#include "HCTestWorld.h"
#include "HCVitalsComponent.h"
#include "VerbosityLogCapture.h"
#include "World/ActorIterator.h"
#include "World/World.h"

#include <gtest/gtest.h>

namespace
{
template <typename T>
int32 CountActors(const UWorld* World)
{
    int32 Count = 0;
    for (TActorIterator<T> It(World); It; ++It)
    {
        ++Count;
    }
    return Count;
}

class FPlaySessionTest : public ::testing::Test
{
protected:
    FHCTestWorld TestWorld = MakeTestWorld();

    // The human is in the world for two steps before the session starts, so the session finds it
    // there. Callers check the result for null before using it.
    AHCPlaySession* StartWithHuman(float Countdown = 30.0f)
    {
        Human = SpawnSessionHuman(TestWorld, FVector(0.0, 0.0, 90.0));
        TestWorld.Step(2);
        return StartPlaySession(TestWorld.World, Countdown);
    }

    // The world owns the character, so this pointer must not be used after Destroy.
    AHCPlayerCharacter* Human = nullptr;
};
}

TEST_F(FPlaySessionTest, AFightWhoseEncounterCannotStartDoesNotBeginAndIsNeverAVictory)
{
    AHCPlaySession* Session = StartWithHuman();
    ASSERT_NE(Session, nullptr);
    TestWorld.Step(2);
    // Skips the countdown of 30 seconds, which the steps in this test would never reach.
    Session->StartNow();
    TestWorld.Step(30);
    AHCBoss* Boss = Session->GetDirector()->GetBoss();
    ASSERT_NE(Boss, nullptr);
    Boss->GetVitals()->ApplyDamage(1.0e9f, nullptr);
    // Together 0.6 s, or 36 steps, so that each wait of 60 steps below is long enough for another
    // start.
    Session->RestartDelaySeconds = 0.1f;
    Session->RestartCountdownSeconds = 0.5f;
    // Stops on the very step the fight ends. Running on could use up the short restart countdown
    // and begin a second fight before the encounter name is changed.
    for (int32 Frame = 0; Frame < 60 && Session->IsFightStarted(); ++Frame)
    {
        TestWorld.Step();
    }
    ASSERT_EQ(Session->Wins, 1);
    ASSERT_FALSE(Session->IsFightStarted());

    // The next start reads an encounter file that does not exist: the old dead boss must not count as a win.
    Session->GetDirector()->EncounterName = TEXT("no_such_encounter");
    // Starts capturing only now, so the warning found below belongs to the failed start.
    FVerbosityLogCapture Warnings(ELogVerbosity::Warning);
    TestWorld.Step(60);
    EXPECT_FALSE(Session->IsFightStarted());
    // A start that fails counts neither as an attempt nor as a win.
    EXPECT_EQ(Session->Attempts, 1);
    EXPECT_EQ(Session->Wins, 1);
    EXPECT_TRUE(Session->CalloutLog.Contains(TEXT("The fight could not start")));
    EXPECT_NE(std::find(Warnings.Lines.begin(), Warnings.Lines.end(),
                        "HC_SESSION the fight could not start; trying again after the countdown"),
              Warnings.Lines.end());

    // Nothing restarts the session by hand: it keeps trying after each countdown, so a valid name
    // is enough for the second attempt.
    Session->GetDirector()->EncounterName = TEXT("boss_a");
    TestWorld.Step(60);
    EXPECT_TRUE(Session->IsFightStarted());
    EXPECT_EQ(Session->Attempts, 2);
    EXPECT_EQ(Session->Wins, 1);
}

TEST_F(FPlaySessionTest, AHumanWhoComesBackFindsTheSquadItLeftInsteadOfASecondOne)
{
    AHCPlaySession* Session = StartWithHuman();
    ASSERT_NE(Session, nullptr);
    ASSERT_EQ(CountActors<AHCBotController>(TestWorld.World), 5);
    Human->Destroy();
    TestWorld.Step(2);
    // With no human left the countdown stops, while the bots and the director stay in the world.
    EXPECT_FALSE(Session->IsCountingDown());

    AHCPlayerCharacter* Returned = SpawnSessionHuman(TestWorld, FVector(0.0, 500.0, 90.0));
    // 40 steps are about 0.7 s, well within the 30 seconds, so the countdown must still be
    // running.
    TestWorld.Step(40);
    EXPECT_TRUE(Session->IsCountingDown());
    EXPECT_EQ(CountActors<AHCBotController>(TestWorld.World), 5);
    EXPECT_EQ(CountActors<AHCEncounterDirector>(TestWorld.World), 1);
    // The session puts the returning human on team 1, as the new character did not inherit
    // anything from the destroyed one.
    EXPECT_EQ(Returned->GetVitals()->TeamId, 1);
}

TEST_F(FPlaySessionTest, WithoutBotsTheHumanAloneDeadIsNoWipe)
{
    Human = SpawnSessionHuman(TestWorld, FVector(0.0, 0.0, 90.0));
    // Spawned in two stages because the number of bots must be set before play begins for the
    // actor, which happens in FinishSpawning.
    AHCPlaySession* Session = TestWorld.World->SpawnActorDeferred<AHCPlaySession>(AHCPlaySession::StaticClass(),
                                                                                  FTransform::Identity);
    Session->BotCount = 0;
    Session->FinishSpawning(FTransform::Identity);
    Session->StartNow();
    // The long delay keeps the human dead through all 30 steps; a respawn would make the check
    // below pass for the wrong reason.
    Human->GetVitals()->RespawnDelaySeconds = 1000.0f;
    Human->GetVitals()->ApplyDamage(1.0e9f, nullptr);
    TestWorld.Step(30);
    EXPECT_TRUE(Session->GetSquad().IsEmpty());
    // The squad holds only bots and is empty here. "Everyone is dead" is trivially true of an
    // empty list, so a wipe needs at least one member.
    EXPECT_FALSE(Session->IsSquadWiped());
    EXPECT_FALSE(Session->CalloutLog.Contains(TEXT("Squad wiped")));
}

TEST_F(FPlaySessionTest, ACountdownThatIsNotANumberStartsTheFightOnTheFirstCountingTick)
{
    SpawnSessionHuman(TestWorld, FVector(0.0, 0.0, 90.0));
    // "soon" does not read as a number and leaves nothing to count down. The command itself does
    // not start the fight; the next tick does.
    IConsoleManager::Get().Exec(TEXT("hc.PlaySession soon"), TestWorld.World);
    TActorIterator<AHCPlaySession> Found(TestWorld.World);
    // The iterator serves as a handle to the first session, so it must be checked before it is
    // dereferenced.
    ASSERT_TRUE(static_cast<bool>(Found));
    EXPECT_FALSE(Found->IsFightStarted());
    TestWorld.Step();
    EXPECT_TRUE(Found->IsFightStarted());
}
