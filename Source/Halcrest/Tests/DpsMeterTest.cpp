// The DPS meter against a dummy: shots, accuracy, damage per second, its CSV and a reset.
#include "Automation/AutomationTest.h"
#include "HCDpsMeter.h"
#include "HCDummyTarget.h"
#include "HCPlayerCharacter.h"
#include "HCScenarioActors.h"
#include "HCScenarioWeapons.h"
#include "HCTestWorld.h"
#include "HCVitalsComponent.h"
#include "HCWeaponScenarioActors.h"
#include "World/Controller.h"

// Checks the meter against a second source, the health and shield the dummy really lost. Spread,
// kick and falloff are taken out of the weapon so that each shot hits for the same damage. The
// phases build on each other: hits first, then misses added to the same totals, then the CSV, and
// the reset last because it clears them.
IMPLEMENT_SIMPLE_AUTOMATION_TEST(FHCDpsMeterTest, "Halcrest.Metrics.DpsMeter",
                                 EAutomationTestFlags::ApplicationContextMask | EAutomationTestFlags::ProductFilter)

bool FHCDpsMeterTest::RunTest(const FString&)
{
    FHCTestWorld TestWorld = MakeTestWorld();
    AHCPlayerCharacter* Player = SpawnPlayerAt(TestWorld, FVector(0, 0, 90));
    AHCDummyTarget* Dummy = SpawnTestDummy(TestWorld, FVector(800, 0, 90));
    if (!TestNotNull(TEXT("player spawned"), Player) || !TestNotNull(TEXT("dummy spawned"), Dummy))
    {
        return false;
    }

    FHCWeaponDefinition Definition = WithFalloffOutOfReach(WithoutSpreadOrKick(FHCWeaponDefinition()));
    Definition.WeaponId = FName("MeterRifle");
    // Low enough to keep the dummy alive: ten hits take 50 of its 150 points.
    Definition.Damage = 5.0f;
    ArmWithDefinition(Player, Definition);
    TestWorld.Step(5);

    UHCDpsMeter* Meter = Player->GetDpsMeter();
    TestEqual(TEXT("no shots before firing"), Meter->GetShots(), 0);

    Player->SetFiring(true);
    // 55 frames can hold 9 or 10 shots, depending on the frame the first one falls on, so later
    // checks use the recorded count.
    TestWorld.Step(55);
    Player->SetFiring(false);
    const HalcrestCore::ShotSummary Summary = Meter->GetShotSummary();
    TestTrue(*FString::Printf("about 10 shots recorded (%d)", Summary.shots), Summary.shots == 9 || Summary.shots == 10);
    TestEqual(TEXT("every shot hit"), Summary.hits, Summary.shots);
    TestEqual(TEXT("accuracy is 1"), Summary.accuracy, 1.0f, 0.001);
    TestEqual(TEXT("total damage"), Summary.total_damage, Summary.shots * 5.0f, 0.01);
    // For example, 10 shots of 5 over about 0.9 s come to roughly 55.
    TestTrue(*FString::Printf("dps near 55 (%f)", Summary.damage_per_second),
             Summary.damage_per_second > 48.0f && Summary.damage_per_second < 62.0f);
    const UHCVitalsComponent* Vitals = Dummy->GetVitals();
    TestEqual(TEXT("dummy lost the same damage"), Vitals->GetHealth() + Vitals->GetShield(),
              150.0f - Summary.total_damage, 0.01);

    TestWorld.Step(20);
    // A pitch of 80 degrees points almost straight up, so the next shots miss.
    Player->GetController()->SetControlRotation(FRotator(80, 0, 0));
    Player->SetFiring(true);
    TestWorld.Step(30);
    Player->SetFiring(false);
    // After 10 hits, two misses are enough: 10 / 12 is about 0.83.
    TestTrue(TEXT("accuracy dropped after missing"), Meter->GetShotSummary().accuracy < 0.9f);

    const FString Csv = Meter->BuildShotCsv(TEXT("MeterRifle"));
    TestTrue(TEXT("csv has the header"), Csv.StartsWith(TEXT("weapon_id"), ESearchCase::CaseSensitive));
    // The line break and the comma tie the name to the first field of a row.
    TestTrue(TEXT("csv has the weapon row"), Csv.Contains(TEXT("\nMeterRifle,"), ESearchCase::CaseSensitive));

    Meter->Reset();
    TestEqual(TEXT("reset clears shots"), Meter->GetShots(), 0);
    TestWorld.DestroyTestWorld();
    return !HasAnyErrors();
}
