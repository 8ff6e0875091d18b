// The network-test autopilot: who it drives, the solo weapon cycle and turning, strafing and shooting between two
// clients over the loopback network, and its one report.
#include "Core/PlatformMisc.h"
#include "HCAutoPilot.h"
#include "HCDummyTarget.h"
#include "HCPlayerCharacter.h"
#include "HCTestWorld.h"
#include "HCWeaponComponent.h"
#include "NetTestFixture.h"
#include "VerbosityLogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

// The test session's game mode with the game's player character as every player's pawn.
class AHCAutoPilotTestGameMode : public ANetTestGameMode
{
    GENERATED_BODY(AHCAutoPilotTestGameMode, ANetTestGameMode)

public:
    // The autopilot is looked up as a component of the player character, so the session must spawn
    // that class for there to be something to drive.
    AHCAutoPilotTestGameMode() { DefaultPawnClass = AHCPlayerCharacter::StaticClass(); }
};

namespace
{
// The settings and the engine's exit request are global, so they outlive a test. TearDown resets
// both, even after a fatal failure, so that no later test starts with an active autopilot or a
// pending exit.
class AutoPilot : public ::testing::Test
{
protected:
    FVerbosityLogCapture Display{ELogVerbosity::Display};

    void TearDown() override
    {
        GetAutoPilotSettings() = FHCAutoPilotSettings();
        ResetEngineExitRequest();
    }

    static void SetSettings(const char* Profile, float Seconds, float LagMs = 0.0f)
    {
        GetAutoPilotSettings() = FHCAutoPilotSettings{FString(Profile), Seconds, LagMs};
    }

    // Matches the text anywhere in a line, so a prefix added by the log does not matter.
    std::vector<std::string> LinesWith(const std::string& Text) const
    {
        std::vector<std::string> Found;
        std::copy_if(Display.Lines.begin(), Display.Lines.end(), std::back_inserter(Found),
                     [&Text](const std::string& Line) { return Line.find(Text) != std::string::npos; });
        return Found;
    }

    static const UHCAutoPilot* AutoPilotOf(const AHCPlayerCharacter* Character)
    {
        return Character->FindComponentByClass<UHCAutoPilot>();
    }
};

// Null until the client has a controller possessing a player character.
AHCPlayerCharacter* LocalCharacter(const FNetTestWorld& Client)
{
    const APlayerController* Controller = Client.GetLocalController();
    return Controller != nullptr ? Cast<AHCPlayerCharacter>(Controller->GetPawn()) : nullptr;
}
}

TEST_F(AutoPilot, OnAMachineWithAuthorityOnlySoloDrivesTheCharacter)
{
    FHCTestWorld TestWorld = MakeTestWorld();
    AHCPlayerCharacter* Player = TestWorld.SpawnTestPlayer(FVector(0.0, 0.0, 90.0));
    SetSettings("shoot", 5.0f);
    // A full second with a network profile set on an authoritative world: the autopilot must
    // neither start, count time, fire nor log.
    TestWorld.Step(60);
    EXPECT_FALSE(AutoPilotOf(Player)->bStarted);
    EXPECT_FLOAT_EQ(AutoPilotOf(Player)->ElapsedSeconds, 0.0f);
    EXPECT_FALSE(Player->GetWeapon()->bFireHeld);
    EXPECT_TRUE(LinesWith("HC_AUTOPILOT").empty());

    // The profile is matched without regard to case but logged as it was given, and the lag of
    // 12.4 is printed as 12.
    SetSettings("SOLO", 5.0f, 12.4f);
    TestWorld.Step();
    EXPECT_TRUE(AutoPilotOf(Player)->bStarted);
    ASSERT_EQ(LinesWith("HC_AUTOPILOT").size(), 1u);
    EXPECT_NE(LinesWith("HC_AUTOPILOT")[0].find("HC_AUTOPILOT started profile=SOLO seconds=5 lag_ms=12"),
              std::string::npos);
}

TEST_F(AutoPilot, SoloTurnsAtItsRateAndChangesWeaponEveryEightSeconds)
{
    FHCTestWorld TestWorld = MakeTestWorld();
    AHCPlayerCharacter* Player = TestWorld.SpawnTestPlayer(FVector(0.0, 0.0, 90.0));
    TestWorld.World->SpawnActor<AHCDummyTarget>(FVector(0.0, 1500.0, 88.0), FRotator::ZeroRotator);
    // Longer than the last check at 24.1 s, so the autopilot is still running through the whole
    // cycle.
    SetSettings("solo", 40.0f);
    TestWorld.Step(6);
    // 220 degrees a second towards the dummy at yaw 90: 22 degrees in the first tenth of a second.
    EXPECT_NEAR(Player->GetController()->GetControlRotation().Yaw, 22.0, 0.5);
    EXPECT_TRUE(Player->GetWeapon()->bFireHeld);

    const struct
    {
        float Seconds;
        // The first two checks sit 0.1 s either side of the change at 8 s. The last, after the
        // third change at 24 s, shows the cycle wrapping round to the first weapon.
        const char* WeaponId;
    } Cycle[] = {{7.9f, "AssaultRifle"}, {8.1f, "SubmachineGun"}, {16.1f, "PlasmaCannon"}, {24.1f, "AssaultRifle"}};
    for (const auto& Step : Cycle)
    {
        // Steps by the autopilot's own clock, so the checks follow the time that decides the
        // change, not a frame count.
        while (AutoPilotOf(Player)->ElapsedSeconds < Step.Seconds)
        {
            TestWorld.Step();
        }
        EXPECT_EQ(Player->GetWeapon()->Definition.WeaponId, FName(Step.WeaponId)) << Step.Seconds << " s";
    }
    EXPECT_FALSE(AutoPilotOf(Player)->bNetBaseTaken) << "solo never takes the byte counters' base";
}

TEST_F(AutoPilot, ReportsOnceWhenItsTimeIsUpAndAsksTheEngineToExit)
{
    FHCTestWorld TestWorld = MakeTestWorld();
    TestWorld.SpawnTestPlayer(FVector(0.0, 0.0, 90.0));
    SetSettings("solo", 0.5f, 80.4f);
    // 29 frames are about 0.483 s, just short of the half second.
    TestWorld.Step(29);
    EXPECT_FALSE(IsEngineExitRequested());
    // Runs far past the limit, so a report repeated on later ticks would break the counts of one
    // below.
    TestWorld.Step(90);
    EXPECT_TRUE(IsEngineExitRequested());
    ASSERT_EQ(LinesWith("HC_NETTEST_MOVE own_x_range=").size(), 1u);
    ASSERT_EQ(LinesWith("HC_NETTEST_TIME game_seconds=0.5 wall_seconds=").size(), 1u);
    const std::vector<std::string> Client = LinesWith("HC_NETTEST_CLIENT");
    ASSERT_EQ(Client.size(), 1u);
    EXPECT_NE(Client[0].find("HC_NETTEST_CLIENT profile=solo lag_ms=80 shots_sent="), std::string::npos);
    EXPECT_NE(Client[0].find(" in_bytes_per_s=0 out_bytes_per_s=0"), std::string::npos) << "no net driver";
    // Looks up the move line in the full capture, not the filtered one, so that its direct
    // neighbour can be examined.
    const auto MoveLine = std::find_if(Display.Lines.begin(), Display.Lines.end(), [](const std::string& Line) {
        return Line.find("HC_NETTEST_MOVE") != std::string::npos;
    });
    // Compares columns: the time line must come immediately after the move line, with its tag at
    // the same offset.
    EXPECT_EQ(std::next(MoveLine)->find("HC_NETTEST_TIME"), MoveLine->find("HC_NETTEST_MOVE"))
        << "the lines come in their order";
}

TEST_F(AutoPilot, SecondsThatDoNotReadReportAtTheFirstActiveTick)
{
    FHCTestWorld TestWorld = MakeTestWorld();
    TestWorld.SpawnTestPlayer(FVector(0.0, 0.0, 90.0));
    // A duration of zero is already used up at the first tick, so one step is enough for the
    // report and the exit request.
    SetSettings("solo", 0.0f);
    TestWorld.Step();
    EXPECT_EQ(LinesWith("HC_NETTEST_CLIENT profile=solo").size(), 1u);
    EXPECT_TRUE(IsEngineExitRequested());
}

TEST_F(AutoPilot, ClientsStrafeTheirWayAndShootTheNearestOtherPlayer)
{
    const struct
    {
        const char* Profile;
        // The sign of the first movement along X. The third case shows that case is ignored and
        // that another suffix still gives the direction of plain strafe.
        double FirstDirection;
    } Cases[] = {{"strafe", -1.0}, {"strafe_rev", 1.0}, {"STRAFE_left", -1.0}};
    for (const auto& Case : Cases)
    {
        // A new session for each profile, so shots, hits and positions start afresh.
        FNetTestSession Session(FNetLinkSettings(), AHCAutoPilotTestGameMode::StaticClass());
        Session.AddClient();
        Session.AddClient();
        ASSERT_TRUE(Session.StepUntil([&Session] {
            return LocalCharacter(*Session.Clients[0]) != nullptr && LocalCharacter(*Session.Clients[1]) != nullptr;
        }));
        // Lets both characters settle for half a second before the starting position is taken.
        Session.Step(30);
        // Drops the lines of connecting and of earlier cases, so the report count below belongs to
        // this case alone.
        Display.Lines.clear();
        // Both clients read the same global settings, so this starts them together and each has a
        // moving player to shoot at.
        SetSettings(Case.Profile, 3.0f);
        AHCPlayerCharacter* Shooter = LocalCharacter(*Session.Clients[0]);
        const double Start = Shooter->GetActorLocation().X;
        // 72 frames at 60 a second are 1.2 s, one leg of the strafe.
        Session.Step(72);
        const double Turn = Shooter->GetActorLocation().X;
        Session.Step(72);
        const double Back = Shooter->GetActorLocation().X;
        // Multiplying by the direction lets one threshold serve both ways: a move of -150 with
        // direction -1 gives 150, which passes. The return leg gives a negative product.
        EXPECT_GT((Turn - Start) * Case.FirstDirection, 100.0) << Case.Profile << ": the first 1.2 s";
        EXPECT_LT((Back - Turn) * Case.FirstDirection, -100.0) << Case.Profile << ": the next 1.2 s";
        EXPECT_GT(Shooter->GetWeapon()->LocalShots, 0) << Case.Profile;
        EXPECT_GT(Shooter->GetWeapon()->ClientHits, 0) << Case.Profile << ": the server confirmed hits";
        EXPECT_TRUE(AutoPilotOf(Shooter)->bNetBaseTaken);
        // The server's character for the same player. Its shots are counted, yet its autopilot
        // stays idle, so they came from the client's requests.
        const AHCPlayerCharacter* OnServer =
            Cast<AHCPlayerCharacter>(Session.ServerConnectionOf(*Session.Clients[0])->PlayerController->GetPawn());
        EXPECT_FALSE(AutoPilotOf(OnServer)->bStarted) << "the server's copy is not driven";
        EXPECT_GT(OnServer->GetWeapon()->ServerShots, 0);

        // Brings the total to 204 frames, or 3.4 s, past the 3 s limit, so both clients have
        // reported.
        Session.Step(60);
        const std::vector<std::string> Reports = LinesWith("HC_NETTEST_CLIENT profile=");
        ASSERT_EQ(Reports.size(), 2u) << "each client reports once";
        for (const std::string& Report : Reports)
        {
            // The trailing space makes this match a value of exactly zero.
            EXPECT_EQ(Report.find(" in_bytes_per_s=0 "), std::string::npos) << Report;
            EXPECT_EQ(Report.find(" confirmed_hits=0 "), std::string::npos) << Report;
        }
        // Must happen before the next case connects, or its clients would be driven as soon as
        // they had pawns.
        GetAutoPilotSettings() = FHCAutoPilotSettings();
        ResetEngineExitRequest();
    }
}
