// A full bot match of 90 s over three cover blocks: every role moves, shoots and advances, and both teams score.
#include "Automation/AutomationTest.h"
#include "Core/Log.h"
#include "HCBotMatch.h"
#include "HCSessionScenarioActors.h"
#include "HCTestWorld.h"
#include "HalcrestCore/BotScoring.h"
#include "World/World.h"

// Plays one whole match between two squads of three and then judges it by the statistics the match
// actor gathered. The match is configured before its spawn is finished, stepped until it reports
// its end, and read only after that. How a fight goes is not fixed, so most checks are low limits
// and not exact values.
IMPLEMENT_SIMPLE_AUTOMATION_TEST(FHCBotMatchTest, "Halcrest.Bots.SquadMatch",
                                 EAutomationTestFlags::ApplicationContextMask | EAutomationTestFlags::ProductFilter)

bool FHCBotMatchTest::RunTest(const FString&)
{
    FHCTestWorld TestWorld = MakeTestWorld();
    SpawnCoverBlock(TestWorld, FVector(0.0, 0.0, 100.0), FVector(100.0, 300.0, 100.0));
    // This block and the next mirror each other through the centre, as do the two teams' spawn
    // points, so neither side starts with better cover.
    SpawnCoverBlock(TestWorld, FVector(-900.0, 700.0, 60.0), FVector(150.0, 50.0, 60.0));
    SpawnCoverBlock(TestWorld, FVector(900.0, -700.0, 60.0), FVector(150.0, 50.0, 60.0));

    // Spawning is deferred so that duration and spawn points are in place before FinishSpawning
    // completes the actor.
    AHCBotMatch* Match =
        TestWorld.World->SpawnActorDeferred<AHCBotMatch>(AHCBotMatch::StaticClass(), FTransform::Identity);
    if (!TestNotNull(TEXT("the match spawns"), Match))
    {
        return false;
    }
    Match->DurationSeconds = 90.0f;
    Match->Team1Spawns = {FVector(-2500.0, -300.0, 100.0), FVector(-2500.0, 300.0, 100.0),
                          FVector(-2700.0, 0.0, 100.0)};
    Match->Team2Spawns = {FVector(2500.0, -300.0, 100.0), FVector(2500.0, 300.0, 100.0), FVector(2700.0, 0.0, 100.0)};
    Match->FinishSpawning(FTransform::Identity);

    TestWorld.Step(2);
    // 5460 frames are 91 s, one second more than the match lasts. A match that never ends leaves
    // the loop at this limit and fails the next check instead of hanging the run.
    for (int32 Frame = 0; Frame < 5460 && !Match->IsFinished(); ++Frame)
    {
        TestWorld.Step();
    }
    TestTrue(TEXT("the match ran to its end"), Match->IsFinished());
    // Line breaks become spaces to keep the whole report on one log line.
    UE_LOG(LogTemp, Display, TEXT("HC_BOTMATCH_TEST %s"), *Match->WriteBotMatchReport().Replace(TEXT("\n"), TEXT(" ")));

    const int32 Shoot = static_cast<int32>(HalcrestCore::BotAction::Shoot);
    const int32 Advance = static_cast<int32>(HalcrestCore::BotAction::Advance);
    float Healed = 0.0f;
    float Damage = 0.0f;
    int32 Kills = 0;
    // Teams count from 1 and roles from 0.
    for (int32 Team = 1; Team <= 2; ++Team)
    {
        for (int32 Role = 0; Role < 3; ++Role)
        {
            const FHCBotRoleStats& Stats = Match->GetRoleStats(Team, Role);
            TestEqual(TEXT("each squad fields the role once"), Stats.Bots, 1);
            const float Distance = Match->SumRoleDistance(Team, Role);
            // 3000 cm is 30 m over the match, enough to rule out a bot that is stuck near its
            // spawn.
            TestTrue(*FString::Printf(TEXT("team %d role %d moved (%f cm)"), Team, Role, Distance), Distance > 3000.0f);
            TestTrue(TEXT("every role shot"), Match->SumRoleActionTicks(Team, Role, Shoot) > 0);
            TestTrue(TEXT("every role advanced"), Match->SumRoleActionTicks(Team, Role, Advance) > 0);
            // Healing, damage and kills are added up over all six bots, so a single role with none
            // of them does not fail the test.
            Healed += Match->SumRoleHealed(Team, Role);
            Damage += Stats.Damage;
            Kills += Stats.Kills;
        }
    }
    TestTrue(*FString::Printf(TEXT("the supports healed (%f)"), Healed), Healed > 0.0f);
    TestTrue(*FString::Printf(TEXT("bots killed each other (%d kills)"), Kills), Kills > 3);
    TestTrue(*FString::Printf(TEXT("bots dealt damage (%f)"), Damage), Damage > 500.0f);
    TestTrue(*FString::Printf(TEXT("both teams scored (%d, %d)"), Match->GetTeamKills(1), Match->GetTeamKills(2)),
             Match->GetTeamKills(1) >= 1 && Match->GetTeamKills(2) >= 1);
    TestWorld.DestroyTestWorld();
    return true;
}
