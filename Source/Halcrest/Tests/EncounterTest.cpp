// The scripted boss encounter from pull to clear on the shipped boss_a data, checked at each mechanic.
#include "Automation/AutomationTest.h"
#include "Core/Log.h"
#include "HCAttributeSet.h"
#include "HCBoss.h"
#include "HCDummyTarget.h"
#include "HCEncounterDirector.h"
#include "HCEncounterScenarioActors.h"
#include "HCTestWorld.h"
#include "HCVitalsComponent.h"

namespace
{
// Three dummies with 100,000 health each stand in for the squad while a director started by hand
// plays the fight against the boss. Time moves only through Step at 60 frames a second, and the
// checks read the director's event log, counters and cues after each stretch: phase 0 with a pulse
// and an add wave, phase 1 with two marks, then the clear. The two phase changes are forced by
// damaging the boss directly, so each stretch relies on the ones before it and their order
// matters.
constexpr float SquadMaxHealth = 100000.0f;
const TCHAR* const ExpectedCues[] = {TEXT("sfx_boss_pulse_charge"), TEXT("sfx_boss_adds_charge"),
                                     TEXT("sfx_boss_mark_charge"),  TEXT("sfx_boss_pulse_land"),
                                     TEXT("sfx_boss_blast"),        TEXT("sfx_boss_shot")};
}

IMPLEMENT_SIMPLE_AUTOMATION_TEST(FHCEncounterScriptedTest, "Halcrest.Encounter.ScriptedRun",
                                 EAutomationTestFlags::ApplicationContextMask | EAutomationTestFlags::ProductFilter)

bool FHCEncounterScriptedTest::RunTest(const FString&)
{
    FHCTestWorld TestWorld = MakeTestWorld();
    TArray<AHCDummyTarget*> Squad;
    for (int32 Index = 0; Index < 3; ++Index)
    {
        // Index 0, 1 and 2 give (-1800, -600), (-2700, 0) and (-3600, 600), a staggered line on
        // one side of the boss at the origin. Each spawn also steps 2 frames, so 6 pass before the
        // director exists.
        Squad.Add(SpawnSquadDummy(TestWorld, FVector(-1800.0 - 900.0 * Index, 600.0 * (Index - 1), 95.0),
                                  SquadMaxHealth));
    }
    AHCEncounterDirector* Director = SpawnHandStartedDirector(TestWorld, FVector::ZeroVector);

    TestTrue(TEXT("the encounter data loads"), Director->StartEncounter());
    // No frame is stepped after StartEncounter, so the boss has to exist by the time that call
    // returns.
    AHCBoss* Boss = Director->GetBoss();
    if (!TestNotNull(TEXT("the boss exists"), Boss))
    {
        return false;
    }
    // The default warning and every telegraph's own, so that the label holds for each of them.
    bool bEveryLeadLongEnough = Director->Tuning.TelegraphLeadSeconds >= 2.0f;
    for (const auto& Telegraph : Director->Tuning.Telegraphs)
    {
        // One lead time below 2 s turns the flag false for good, since &= can't set it back to
        // true.
        bEveryLeadLongEnough &= Telegraph.Value.LeadTimeSeconds >= 2.0f;
    }
    TestTrue(TEXT("every telegraph gives at least 2 s of warning (SPEC 3.6)"), bEveryLeadLongEnough);

    TestWorld.Step(60);
    TestEqual(TEXT("phase 0 started"), Director->CountEventLogEntries(TEXT("PhaseStarted:0")), 1);

    // 720 frames are 12 s, which must hold both the pulse's announcement and its landing.
    TestWorld.Step(720);
    TestEqual(TEXT("one pulse was announced"), Director->CountEventLogEntries(TEXT("Mechanic:1")), 1);
    TestEqual(TEXT("it landed after its warning"), Director->CountEventLogEntries(TEXT("PulseResolved:")), 1);
    TestTrue(TEXT("the pulse hurt the squad"), Squad[0]->GetVitals()->GetHealth() < SquadMaxHealth);

    TestWorld.Step(840);
    TestEqual(TEXT("an add wave was announced"), Director->CountEventLogEntries(TEXT("Mechanic:2")), 1);
    // The three dummies count as living players: 3 + 3 = 6. A dummy that died earlier would lower
    // the number.
    TestEqual(TEXT("six adds spawned (3 base + 1 per living player)"), Director->AddsSpawned, 6);

    UHCVitalsComponent* BossVitals = Boss->GetVitals();
    // Half of the maximum is read from the boss itself, so this step follows the data if its
    // health changes.
    BossVitals->ApplyDamage(0.5f * BossVitals->GetAttributes()->GetMaxHealth(), nullptr);
    TestWorld.Step(60);
    TestEqual(TEXT("phase 1 started"), Director->CountEventLogEntries(TEXT("PhaseStarted:1")), 1);

    TestWorld.Step(720);
    TestEqual(TEXT("two carriers were marked"), Director->CountEventLogEntries(TEXT("Telegraph:mark")), 2);
    TestEqual(TEXT("both marks detonated"), Director->CountEventLogEntries(TEXT("ExplosionResolved:")), 2);

    // Checked after the marks have detonated, because the list mixes cues of phase 0 mechanics
    // with those of the mark.
    for (const TCHAR* Cue : ExpectedCues)
    {
        TestTrue(*FString::Printf("the sound %s was played", Cue), Director->PlayedCues.Contains(Cue));
    }

    // The clear depends on this amount covering whatever health the boss has left after the first
    // half.
    BossVitals->ApplyDamage(100000.0f, nullptr);
    TestWorld.Step(60);
    TestTrue(TEXT("the encounter finished"), Director->State.finished);
    TestEqual(TEXT("it ended cleared"), Director->CountEventLogEntries(TEXT("Cleared")), 1);

    UE_LOG(LogTemp, Display, TEXT("HC_ENC_TEST log entries: %d"), Director->EventLog.Num());
    TestWorld.DestroyTestWorld();
    return true;
}
