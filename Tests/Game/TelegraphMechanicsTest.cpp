// Telegraphs and mechanics: the add wave's ring, cover against a pulse, the farthest marks, and unknown mechanics.
#include "EncounterTestFixture.h"
#include "HCFxActor.h"
#include "HCWeaponScenarioActors.h"
#include "World/ActorIterator.h"
#include "World/World.h"

#include <cmath>

namespace
{
// Time is counted in world steps of one sixtieth of a second, so a wait of N seconds is N * 60
// steps. The half-second waits multiply first: 60 * 5 / 2 is 150, while 5 / 2 on its own would
// truncate to 2 and give 120.
constexpr int32 FramesPerSecond = 60;

// Damage is measured as the drop in this sum because a hit empties the shield before it reaches
// health. A hit of 60 on 50 shield and 100 health leaves 0 and 90: the sum falls from 150 to 90,
// while health alone shows a loss of 10.
float HealthAndShield(const AHCDummyTarget* Dummy)
{
    return Dummy->GetVitals()->GetHealth() + Dummy->GetVitals()->GetShield();
}
}

// The tests call BeginTelegraph by hand, step the world past the warning and then read what the
// director recorded: EventLog, PlayedCues, Pending and Adds. Tests that need squad members spawn
// them before StartQuietDirector, whose last act is to refresh the squad.
class FTelegraphMechanicsTest : public FEncounterTestWorld
{
protected:
    // A started director whose boss never shoots, so that mechanics alone hurt the squad.
    AHCEncounterDirector* StartQuietDirector()
    {
        AHCEncounterDirector* Director = StartDirector();
        Director->Tuning.ShotDamage = 0.0f;
        Director->RefreshSquad();
        return Director;
    }

    // Counts the effect actors in the whole world, whoever spawned them, so a test that expects an
    // exact number must know of every effect started so far.
    int32 CountEffects() const
    {
        int32 Count = 0;
        for (TActorIterator<AHCFxActor> It(TestWorld.World); It; ++It)
        {
            ++Count;
        }
        return Count;
    }

    // Matches by prefix because log entries carry details after the colon. The result is
    // INDEX_NONE when nothing matches; that is -1 and would pass a "less than" check, so callers
    // must rule it out before they compare positions.
    int32 IndexOfEntry(const AHCEncounterDirector* Director, const FString& Prefix) const
    {
        return Director->EventLog.IndexOfByPredicate(
            [&Prefix](const FString& Entry) { return Entry.StartsWith(Prefix); });
    }
};

TEST_F(FTelegraphMechanicsTest, WithTheDataDefaultsAWaveOfSevenStandsOnTheRingAndStaysDownWhenKilled)
{
    for (int32 Index = 0; Index < 3; ++Index)
    {
        // The members stand 3000 cm or more from the origin, well outside the 1400 cm ring on
        // which the adds appear.
        SpawnMember(FVector(-3000.0, 300.0 * Index, 95.0));
    }
    AHCEncounterDirector* Director = StartQuietDirector();
    // Removing the telegraph entries and resetting the wave to a default-constructed definition
    // makes the test depend on the defaults in code instead of loaded data. With no entry there is
    // no cue either, hence the log text that ends in a space after the 7 and the empty PlayedCues.
    Director->Tuning.Telegraphs.Empty();
    Director->Tuning.AddWave = HalcrestCore::AddWaveDef();
    Director->BeginTelegraph(Director->Tuning.AddWaveMechanicId);
    EXPECT_EQ(Director->CountEventLogEntries(TEXT("Telegraph:adds 7 ")), 1);
    EXPECT_TRUE(Director->PlayedCues.IsEmpty());

    // Brackets the 2.5 s lead: 145 frames is just too early, and the next ten reach frame 155,
    // just past the 150 at which the wave is due.
    TestWorld.Step(FramesPerSecond * 5 / 2 - 5);
    EXPECT_EQ(Director->AddsSpawned, 0);
    TestWorld.Step(10);
    EXPECT_EQ(Director->AddsSpawned, 7);
    EXPECT_EQ(Director->CountEventLogEntries(TEXT("AddsSpawned:7")), 1);
    ASSERT_EQ(Director->Adds.Num(), 7);
    for (const TWeakObjectPtr<AActor>& Add : Director->Adds)
    {
        const AHCDummyTarget* Dummy = Cast<AHCDummyTarget>(Add.Get());
        ASSERT_NE(Dummy, nullptr);
        EXPECT_EQ(Dummy->GetVitals()->TeamId, 2);
        EXPECT_NEAR(Dummy->GetActorLocation().Z, 95.0, 1e-6);
        EXPECT_NEAR(FVector::Dist2D(Dummy->GetActorLocation(), FVector::ZeroVector), 1400.0, 0.01);
    }
    // The adds are dummy targets like the squad members, but they must not be taken into the
    // squad, which keeps its three.
    EXPECT_EQ(Director->GetSquad().Num(), 3);

    AHCDummyTarget* Fallen = Cast<AHCDummyTarget>(Director->Adds[0].Get());
    Kill(Fallen);
    // Four more seconds give a respawn time to show itself; a killed add has to be dead still.
    TestWorld.Step(FramesPerSecond * 4);
    EXPECT_TRUE(Fallen->GetVitals()->IsDead());
}

TEST_F(FTelegraphMechanicsTest, APulseHurtsTheOpenFullyTheCoveredAQuarterAndTheFarHalf)
{
    // The pulse comes from the boss at the origin. Open has a clear line to it, Covered has the
    // wall at -800 in between, and Far is in the open but 4000 cm away, so each member tests one
    // damage rule.
    AHCDummyTarget* Open = SpawnMember(FVector(1500.0, 0.0, 95.0));
    AHCDummyTarget* Covered = SpawnMember(FVector(-1500.0, 0.0, 95.0));
    AHCDummyTarget* Far = SpawnMember(FVector(0.0, 4000.0, 95.0));
    SpawnTestWall(TestWorld, -800.0);
    AHCEncounterDirector* Director = StartQuietDirector();
    const float Before[3] = {HealthAndShield(Open), HealthAndShield(Covered), HealthAndShield(Far)};

    Director->BeginTelegraph(Director->Tuning.PulseMechanicId);
    EXPECT_EQ(Director->CountEventLogEntries(TEXT("Telegraph:pulse sfx_boss_pulse_charge")), 1);
    EXPECT_TRUE(Director->PlayedCues.Contains(TEXT("sfx_boss_pulse_charge")));
    // The warning lasts 3 s, or 180 frames. The five spare frames get past the due tick and still
    // read the damage soon after it lands, before a shield has had time to regenerate.
    TestWorld.Step(FramesPerSecond * 3 + 5);

    EXPECT_EQ(Before[0] - HealthAndShield(Open), 100.0f);
    EXPECT_EQ(Before[1] - HealthAndShield(Covered), 25.0f);
    EXPECT_EQ(Before[2] - HealthAndShield(Far), 50.0f);
    // The logged number is the damage summed over the squad: 100 + 25 + 50 = 175.
    EXPECT_EQ(Director->CountEventLogEntries(TEXT("PulseResolved:175")), 1);
    EXPECT_TRUE(Director->PlayedCues.Contains(TEXT("sfx_boss_pulse_land")));
}

TEST_F(FTelegraphMechanicsTest, MarksPickTheFarthestAndEachExplodesAroundItsCarrier)
{
    // Measured from the origin, Middle and Farthest are the two farthest and get the marks. They
    // stand 500 cm apart, within each other's 600 cm blast, while Near is 1000 cm from the closer
    // carrier.
    AHCDummyTarget* Near = SpawnMember(FVector(1000.0, 0.0, 95.0));
    AHCDummyTarget* Middle = SpawnMember(FVector(2000.0, 0.0, 95.0));
    AHCDummyTarget* Farthest = SpawnMember(FVector(2500.0, 0.0, 95.0));
    AHCEncounterDirector* Director = StartQuietDirector();
    const float Before[3] = {HealthAndShield(Near), HealthAndShield(Middle), HealthAndShield(Farthest)};

    Director->BeginTelegraph(Director->Tuning.MarkMechanicId);
    ASSERT_EQ(Director->EventLog.Num(), 3);
    // The marks are logged farthest first. The number is the member's zero-based place in the
    // squad, here the spawn order: 2 is Farthest and 1 is Middle.
    EXPECT_EQ(Director->EventLog[1], TEXT("Telegraph:mark 2 sfx_boss_mark_charge"));
    EXPECT_EQ(Director->EventLog[2], TEXT("Telegraph:mark 1 sfx_boss_mark_charge"));
    TestWorld.Step(FramesPerSecond * 3 + 5);

    // Each blast: 300 on its carrier, 300 * (1 - 0.8 * 500 / 600) = 100 on the other, 500 cm away.
    EXPECT_EQ(Director->CountEventLogEntries(TEXT("ExplosionResolved:400")), 2);
    // Near is outside both blasts, so its health and shield must be exactly what they were.
    EXPECT_EQ(HealthAndShield(Near), Before[0]);
    // Each carrier takes its own blast and the edge of the other one: 300 + 100 = 400.
    EXPECT_NEAR(Before[1] - HealthAndShield(Middle), 400.0f, 0.01f);
    EXPECT_NEAR(Before[2] - HealthAndShield(Farthest), 400.0f, 0.01f);
    EXPECT_TRUE(Director->PlayedCues.Contains(TEXT("sfx_boss_blast")));
}

TEST_F(FTelegraphMechanicsTest, ADestroyedCarrierCancelsItsExplosionAndADeadOneStillExplodes)
{
    SpawnMember(FVector(1000.0, 0.0, 95.0));
    AHCDummyTarget* Middle = SpawnMember(FVector(2000.0, 0.0, 95.0));
    AHCDummyTarget* Farthest = SpawnMember(FVector(2500.0, 0.0, 95.0));
    // The long delay keeps Middle dead until the mark resolves. If it came back to life first, its
    // own explosion would hurt it and the logged total would not be 0.
    Middle->GetVitals()->RespawnDelaySeconds = 1000.0f;
    AHCEncounterDirector* Director = StartQuietDirector();

    Director->BeginTelegraph(Director->Tuning.MarkMechanicId);
    // Both carriers are lost after the marks are given out, so two explosions are already pending.
    // A destroyed actor no longer has a place to explode at, whereas a killed one still exists and
    // does.
    Farthest->Destroy();
    Kill(Middle);
    TestWorld.Step(FramesPerSecond * 3 + 5);
    // The dead carrier explodes on itself and hurts nobody: it takes no damage, and nobody else is in reach.
    EXPECT_EQ(Director->CountEventLogEntries(TEXT("ExplosionResolved:")), 1);
    // The same entry matches both counts: the first shows that only one explosion resolved, this
    // one that it did no damage.
    EXPECT_EQ(Director->CountEventLogEntries(TEXT("ExplosionResolved:0")), 1);
}

TEST_F(FTelegraphMechanicsTest, AnUnknownMechanicIsAnnouncedAndScheduledAndResolvesToNothing)
{
    AHCEncounterDirector* Director = StartQuietDirector();
    // One step runs before the baseline is taken, so entries from the director's first tick are
    // not mistaken for the mechanic's.
    TestWorld.Step(1);
    const int32 EntriesBefore = Director->EventLog.Num();
    Director->BeginTelegraph(9);
    EXPECT_EQ(Director->EventLog.Last(), TEXT("Mechanic:9"));
    ASSERT_EQ(Director->Pending.Num(), 1);
    // The unknown mechanic is scheduled with the general lead time. The check has to come before
    // the next step, while Clock still has the value the due time was computed from.
    EXPECT_NEAR(Director->Pending[0].DueTime, Director->Clock + Director->Tuning.TelegraphLeadSeconds, 1e-6f);

    TestWorld.Step(FramesPerSecond * 5 / 2 + 5);
    EXPECT_TRUE(Director->Pending.IsEmpty());
    // The one new entry is the announcement; resolving the mechanic logs nothing.
    EXPECT_EQ(Director->EventLog.Num(), EntriesBefore + 1);
}

TEST_F(FTelegraphMechanicsTest, MechanicsDueInTheSameTickResolveNewestFirst)
{
    SpawnMember(FVector(1500.0, 0.0, 95.0));
    AHCEncounterDirector* Director = StartQuietDirector();
    Director->BeginTelegraph(Director->Tuning.AddWaveMechanicId);
    Director->BeginTelegraph(Director->Tuning.PulseMechanicId);
    ASSERT_EQ(Director->Pending.Num(), 2);
    // The due times must be exactly equal, or the order below would follow from time and not from
    // the tie. The wave was scheduled first, so the pulse is the newer one and resolves first.
    ASSERT_EQ(Director->Pending[0].DueTime, Director->Pending[1].DueTime);

    TestWorld.Step(FramesPerSecond * 3 + 5);
    const int32 Pulse = IndexOfEntry(Director, TEXT("PulseResolved:"));
    const int32 Adds = IndexOfEntry(Director, TEXT("AddsSpawned:"));
    ASSERT_NE(Pulse, INDEX_NONE);
    ASSERT_NE(Adds, INDEX_NONE);
    EXPECT_LT(Pulse, Adds);
}

TEST_F(FTelegraphMechanicsTest, APulseWarnsWithItsEffectAndOutlineAndAnEmptyEffectShowsNoneButStillCallsOut)
{
    AHCEncounterDirector* Director = StartQuietDirector();
    Director->BeginTelegraph(Director->Tuning.PulseMechanicId);
    // One effect is the warning itself and the other its outline.
    ASSERT_EQ(CountEffects(), 2);
    // Both lie at the boss's feet and are stretched so that their first layers last the 3 s warning.
    for (TActorIterator<AHCFxActor> It(TestWorld.World); It; ++It)
    {
        EXPECT_EQ(FVector::Dist2D(It->GetActorLocation(), FVector::ZeroVector), 0.0);
        ASSERT_FALSE(It->GetLayers().IsEmpty());
        EXPECT_NEAR(It->GetLayers()[0].life, 3.0f, 1e-5f);
    }

    TelegraphDef* Telegraph = Director->Tuning.Telegraphs.Find(Director->Tuning.PulseMechanicId);
    ASSERT_NE(Telegraph, nullptr);
    // Only the effect ids are emptied; the cue id stays. Clearing PlayedCues as well lets the
    // comparison below prove that the second telegraph played exactly that one cue.
    Telegraph->VfxId.Empty();
    Telegraph->OutlineVfxId.Empty();
    Director->PlayedCues.Empty();
    Director->BeginTelegraph(Director->Tuning.PulseMechanicId);
    // No step has run since the first telegraph, so its two effects are still there and an
    // unchanged count means that the second added none.
    EXPECT_EQ(CountEffects(), 2);
    EXPECT_EQ(Director->PlayedCues, TArray<FString>{Telegraph->CueId});
}

TEST_F(FTelegraphMechanicsTest, AMarksWarningFollowsItsCarrier)
{
    SpawnMember(FVector(1000.0, 0.0, 95.0));
    AHCDummyTarget* Carrier = SpawnMember(FVector(2500.0, 0.0, 95.0));
    AHCEncounterDirector* Director = StartQuietDirector();
    // With a single carrier only the farthest member is marked, which leaves one effect in the
    // world. The iterator below can then be dereferenced without a search, provided the count has
    // been asserted first.
    Director->Tuning.Carriers = 1;
    Director->BeginTelegraph(Director->Tuning.MarkMechanicId);

    ASSERT_EQ(CountEffects(), 1);
    const AHCFxActor* Warning = *TActorIterator<AHCFxActor>(TestWorld.World);
    EXPECT_EQ(Warning->GetAttachParentActor(), Carrier);
    Carrier->SetActorLocation(FVector(2500.0, 700.0, 95.0));
    // The world is not stepped after the move: the effect is attached to its carrier and goes
    // along at once, from Y 0 to 700.
    EXPECT_NEAR(Warning->GetActorLocation().Y, 700.0, 1e-6);
}
