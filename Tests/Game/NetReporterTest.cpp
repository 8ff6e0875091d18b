// The network reporter: placing two humans once, the HC_NETSTAT line's players and interval, and the server's byte
// rates over the loopback network.
#include "HCNetReporter.h"
#include "HCPlayerCharacter.h"
#include "HCTestWorld.h"
#include "HCVitalsComponent.h"
#include "HCWeaponComponent.h"
#include "NetTestFixture.h"
#include "VerbosityLogCapture.h"
#include "World/AIController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

// The test session's game mode with the game's player character as every player's pawn.
class AHCNetReporterTestGameMode : public ANetTestGameMode
{
    GENERATED_BODY(AHCNetReporterTestGameMode, ANetTestGameMode)

public:
    // Every pawn the session spawns is then of the class that the reporter lists, which the count
    // of listed players in the loopback test relies on.
    AHCNetReporterTestGameMode() { DefaultPawnClass = AHCPlayerCharacter::StaticClass(); }
};

namespace
{
class NetReporter : public ::testing::Test
{
protected:
    // Built anew with the fixture for each test, so the lines start empty and already cover what a
    // reporter logs on its first tick.
    FVerbosityLogCapture Display{ELogVerbosity::Display};

    // Rescans everything captured since the test began and consumes nothing, so the count only
    // grows. Each result starts at the marker, with any text before it cut off, because ReadRates
    // matches its format from the first character.
    std::vector<std::string> ReportLines() const
    {
        std::vector<std::string> Found;
        for (const std::string& Line : Display.Lines)
        {
            if (const size_t At = Line.find("HC_NETSTAT "); At != std::string::npos)
            {
                Found.push_back(Line.substr(At));
            }
        }
        return Found;
    }
};

struct FByteRates
{
    // The fields start at -1, a value that no client count or byte rate has, so a field that
    // ReadRates could not fill fails the expectations instead of passing as a zero.
    int32 Clients = -1;
    double Out = -1.0;
    double In = -1.0;
    double MeanOut = -1.0;
    double MeanIn = -1.0;
};

FByteRates ReadRates(const std::string& Line)
{
    FByteRates Rates;
    double Time = 0.0;
    // sscanf stops at the first text that does not match and leaves the remaining fields at -1.
    // The time is read only to get past it. A renamed or reordered field in the report line must
    // be changed here too.
    std::sscanf(Line.c_str(),
                "HC_NETSTAT t=%lf clients=%d out_bytes_per_s=%lf in_bytes_per_s=%lf mean_out=%lf mean_in=%lf", &Time,
                &Rates.Clients, &Rates.Out, &Rates.In, &Rates.MeanOut, &Rates.MeanIn);
    return Rates;
}

// The fields are set after the spawn but before the world steps again, so the first tick of the
// reporter already runs with them.
AHCNetReporter* SpawnReporter(UWorld* World, float Interval, bool bArrange)
{
    AHCNetReporter* Reporter = World->SpawnActor<AHCNetReporter>();
    Reporter->IntervalSeconds = Interval;
    Reporter->bArrange = bArrange;
    return Reporter;
}
}

TEST_F(NetReporter, PlacesTheFirstTwoHumansOfTeamZeroByNameAndOnlyOnce)
{
    FHCTestWorld TestWorld = MakeTestWorld();
    TArray<AHCPlayerCharacter*> Players;
    // Eleven players are the fewest that give a name ending in _10 beside one ending in _9, where
    // text order and number order differ.
    for (int32 Index = 0; Index < 11; ++Index)
    {
        // The row at Y = -3000 is far from the two places at Y = 0 and Y = 1000, so Y alone tells
        // whether a player was moved.
        Players.Add(TestWorld.SpawnTestPlayer(FVector(400.0 * Index, -3000.0, 90.0)));
    }
    // Team 0, but a bot, and team 0 without a controller: neither is placed.
    Players[3]->GetVitals()->TeamId = 0;
    // Possession by an AI controller is what makes this player a bot; its team is 0 like that of
    // the humans who are placed.
    TestWorld.World->SpawnActor<AAIController>()->Possess(Players[3]);
    AHCPlayerCharacter* Uncontrolled = TestWorld.World->SpawnActor<AHCPlayerCharacter>(
        FVector(0.0, 3000.0, 90.0), FRotator::ZeroRotator);
    Uncontrolled->GetVitals()->TeamId = 0;

    // Three characters are now on team 0, but only this one counts as a human.
    Players[9]->GetVitals()->TeamId = 0;
    // Placing does not wait for a report: it happens on the fourth step, long before the interval
    // of 5 seconds is over.
    AHCNetReporter* Reporter = SpawnReporter(TestWorld.World, 5.0f, true);
    TestWorld.Step(3);
    EXPECT_FALSE(Reporter->bArranged) << "one human of team 0 is not enough";

    // "HCPlayerCharacter_10" sorts before "HCPlayerCharacter_9", whatever order the world holds them in.
    Players[10]->GetVitals()->TeamId = 0;
    TestWorld.Step();
    ASSERT_TRUE(Reporter->bArranged);
    EXPECT_EQ(Players[10]->GetName(), FString("HCPlayerCharacter_10"));
    // A capsule with a half height of 88 centred at 100 has its feet at 12, so the tolerance lets
    // a placed player sink as far as z = 0.
    EXPECT_NEAR(FVector::Dist(Players[10]->GetActorLocation(), FVector(-2000.0, 0.0, 100.0)), 0.0, 12.0);
    EXPECT_NEAR(FVector::Dist(Players[9]->GetActorLocation(), FVector(-2000.0, 1000.0, 100.0)), 0.0, 12.0);
    EXPECT_NEAR(Players[3]->GetActorLocation().Y, -3000.0, 1.0);
    EXPECT_NEAR(Uncontrolled->GetActorLocation().Y, 3000.0, 1.0);

    // Moves a placed player away and adds a third human. If the placing ran again,
    // HCPlayerCharacter_0 would sort first and leave Y = -3000, and player 10 would leave X = 500.
    Players[10]->SetActorLocation(FVector(500.0, 500.0, 90.0));
    Players[0]->GetVitals()->TeamId = 0;
    TestWorld.Step(10);
    EXPECT_NEAR(Players[10]->GetActorLocation().X, 500.0, 1.0) << "placed once, even when another human joins";
    EXPECT_NEAR(Players[0]->GetActorLocation().Y, -3000.0, 1.0);
}

TEST_F(NetReporter, ReportsTeamZeroPlayersOnceAnIntervalHasPassed)
{
    FHCTestWorld TestWorld = MakeTestWorld();
    AHCPlayerCharacter* Human = TestWorld.SpawnTestPlayer(FVector(120.0, -40.0, 90.0));
    TestWorld.SpawnTestPlayer(FVector(600.0, 0.0, 90.0));
    Human->GetVitals()->TeamId = 0;
    UHCWeaponComponent* Weapon = Human->GetWeapon();
    // The non-zero counters all differ, so two fields swapped in the line would show. The reload
    // and ammo counts stay at 0.
    Weapon->ServerShots = 5;
    Weapon->ServerHits = 3;
    Weapon->RejectedDead = 1;
    Weapon->RejectedRate = 2;
    // The two arrays pair up by index: 1.04 - 1.0 is 40 ms and 2.06 - 2.0 is 60 ms, which gives
    // the mean of 50, the maximum of 60 and n = 2 expected below.
    Weapon->ShotClientTimes = {1.0f, 2.0f};
    Weapon->ShotServerTimes = {1.04f, 2.06f};

    // At 60 steps a second, 29 steps make 0.483 s and 30 make 0.5 s. An interval of 0.49 lies
    // between them, so rounding in the summed time cannot move the report to another step.
    SpawnReporter(TestWorld.World, 0.49f, false);
    TestWorld.Step(29);
    EXPECT_TRUE(ReportLines().empty()) << "the first line comes one interval after the spawn";
    TestWorld.Step();
    ASSERT_EQ(ReportLines().size(), 1u);
    const std::string Line = ReportLines()[0];
    // Read with no step since the report, so position and health are still those that the line
    // printed.
    const FVector At = Human->GetActorLocation();
    char Expected[256];
    // The text begins after the time and stops at p95=, so neither of those two values is pinned
    // down; the check after it picks up from the comma that follows the p95 value.
    std::snprintf(Expected, sizeof(Expected),
                  " clients=0 out_bytes_per_s=0 in_bytes_per_s=0 mean_out=0 mean_in=0 players: "
                  "HCPlayerCharacter_0:shots=5,hits=3,rej(dead=1,reload=0,ammo=0,rate=2),at=(%.0f,%.0f),hp=%.0f,"
                  "uplink_ms(mean=50,p95=",
                  At.X, At.Y, Human->GetVitals()->GetHealth());
    EXPECT_NE(Line.find(Expected), std::string::npos) << Line;
    EXPECT_NE(Line.find(",max=60,n=2)"), std::string::npos) << Line;
    EXPECT_EQ(Line.find("HCPlayerCharacter_1"), std::string::npos) << "a squad player of team 1 is left out";
    // The count restarts from zero at a report. If the 0.01 s left over from the first interval
    // were carried on, 0.01 + 0.483 would pass 0.49 and the second line would come a step earlier.
    TestWorld.Step(29);
    EXPECT_EQ(ReportLines().size(), 1u);
    TestWorld.Step();
    EXPECT_EQ(ReportLines().size(), 2u);
}

TEST_F(NetReporter, WithoutPlayersOrIntervalItReportsEveryTickAndEndsInPlayers)
{
    FHCTestWorld TestWorld = MakeTestWorld();
    // With an interval of 0 each tick has already waited long enough, so three steps give three
    // lines.
    SpawnReporter(TestWorld.World, 0.0f, false);
    TestWorld.Step(3);
    const std::vector<std::string> Lines = ReportLines();
    ASSERT_EQ(Lines.size(), 3u);
    const std::string& Line = Lines.back();
    // An empty list leaves no space after the colon. The substr cannot underflow, as a found line
    // holds at least the 11 characters of the marker and the ending has 8.
    EXPECT_EQ(Line.substr(Line.size() - std::string("players:").size()), "players:") << Line;
}

TEST_F(NetReporter, TheFirstReportWithClientsTakesTheBaseAndTheMeansAverageTheLaterOnes)
{
    FNetTestSession Session(FNetLinkSettings(), AHCNetReporterTestGameMode::StaticClass());
    Session.AddClient();
    Session.AddClient();
    // Both clients must be connected before the reporter exists, or its first line could show
    // fewer than the two clients expected below.
    ASSERT_TRUE(Session.StepUntil([&Session] { return Session.Server->Driver->GetNumClientConnections() == 2; }));
    SpawnReporter(Session.Server->World, 0.5f, false);
    // The result is not checked here: if the wait gives up early, the size assertion below fails
    // before any line is indexed.
    Session.StepUntil([this] { return ReportLines().size() == 3; });
    const std::vector<std::string> Lines = ReportLines();
    ASSERT_EQ(Lines.size(), 3u);
    const FByteRates First = ReadRates(Lines[0]);
    const FByteRates Second = ReadRates(Lines[1]);
    const FByteRates Third = ReadRates(Lines[2]);
    EXPECT_EQ(First.Clients, 2);
    // The first report with clients has no earlier byte totals to subtract, so its rates are 0 and
    // it serves only as the base.
    EXPECT_EQ(First.Out, 0.0);
    EXPECT_EQ(First.In, 0.0);
    EXPECT_EQ(First.MeanOut, 0.0);
    EXPECT_GT(Second.Out, 0.0);
    EXPECT_GT(Second.In, 0.0);
    // The base report does not count towards the mean. If it did, the mean here would be half of
    // the second rate.
    EXPECT_EQ(Second.MeanOut, Second.Out);
    // The line prints whole numbers. Averaging two rounded rates can be off by 0.5 and the printed
    // mean by another 0.5, hence the tolerance of 1.
    EXPECT_NEAR(Third.MeanOut, (Second.Out + Third.Out) / 2.0, 1.0);
    EXPECT_NEAR(Third.MeanIn, (Second.In + Third.In) / 2.0, 1.0);
    // One colon follows the word players and one follows each name, so two listed players make
    // three.
    EXPECT_EQ(std::count(Lines[2].begin(), Lines[2].end(), ':'), 3) << "both players are listed";
}
