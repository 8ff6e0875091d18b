// The weapon bench: twenty seconds of fire per bench weapon at a dummy, against the core's sustained DPS, to a CSV.
#include "Automation/AutomationTest.h"
#include "Core/FileHelper.h"
#include "Core/FileManager.h"
#include "Core/Log.h"
#include "Core/Paths.h"
#include "HCDpsMeter.h"
#include "Abilities/AbilitySystemComponent.h"
#include "HCAttributeSet.h"
#include "HCDummyTarget.h"
#include "HCPlayerCharacter.h"
#include "HCScenarioActors.h"
#include "HCScenarioWeapons.h"
#include "HCTestWorld.h"
#include "HCWeaponScenarioActors.h"
#include "HalcrestCore/ShotMetrics.h"
#include "HalcrestCore/WeaponMath.h"
#include "World/Controller.h"

namespace
{
// Fires each weapon of a fixed table at a dummy and compares the damage per second from the
// player's meter with the value the core formula gives for the same definition. One table row
// feeds the definition, the checks and the CSV line, so the simulated and the calculated numbers
// start from the same input. Each weapon gets a new player and dummy in one shared world, and
// these are removed before the next round. The CSV text grows through the loop and is saved and
// logged at the end.
struct FBenchWeapon
{
    const char* WeaponId;
    float Damage;
    float RoundsPerMinute;
    int32 MagazineSize;
    float ReloadSeconds;
    EHCHitModel HitModel;
    float ProjectileSpeedCmPerSec;
};

// Sustained fire includes reloads. By plain arithmetic the AssaultRifle empties 30 rounds at 10 a
// second in 3 s and reloads for 2 s: 720 damage in 5 s, or 144 a second against 240 without a
// pause.
constexpr FBenchWeapon BenchWeapons[] = {
    {"AssaultRifle", 24.0f, 600.0f, 30, 2.0f, EHCHitModel::Hitscan, 0.0f},
    {"SubmachineGun", 14.0f, 900.0f, 40, 1.8f, EHCHitModel::Hitscan, 0.0f},
    {"PlasmaCannon", 90.0f, 80.0f, 8, 2.5f, EHCHitModel::Projectile, 6000.0f},
};

// Frames of fire per weapon: 20 s.
constexpr int32 FireFrames = 1200;
// The dummy's health: more than any bench weapon deals in its 20 s of fire.
constexpr float BenchDummyHealth = 10000000.0f;

// The base goes through the spread, kick and falloff helpers before the row's values are written.
// Fields that a row does not carry keep the base's values.
FHCWeaponDefinition MakeBenchDefinition(const FBenchWeapon& Bench)
{
    FHCWeaponDefinition Definition = WithFalloffOutOfReach(WithoutSpreadOrKick(FHCWeaponDefinition()));
    Definition.WeaponId = FName(Bench.WeaponId);
    Definition.Damage = Bench.Damage;
    Definition.RoundsPerMinute = Bench.RoundsPerMinute;
    Definition.MagazineSize = Bench.MagazineSize;
    Definition.ReloadSeconds = Bench.ReloadSeconds;
    Definition.HitModel = Bench.HitModel;
    Definition.ProjectileSpeedCmPerSec = Bench.ProjectileSpeedCmPerSec;
    return Definition;
}
}

IMPLEMENT_SIMPLE_AUTOMATION_TEST(FHCWeaponBenchTest, "Halcrest.Bench.Weapons",
                                 EAutomationTestFlags::ApplicationContextMask | EAutomationTestFlags::ProductFilter)

bool FHCWeaponBenchTest::RunTest(const FString&)
{
    // The four added columns must stay in the order of the four values appended to each weapon's
    // row.
    FString Csv = FString(HalcrestCore::ShotCsvHeader()) +
                  TEXT(",expected_sustained_dps,measured_sustained_dps,reload_s,rpm\n");
    FHCTestWorld TestWorld = MakeTestWorld();
    for (const FBenchWeapon& Bench : BenchWeapons)
    {
        AHCPlayerCharacter* Player = SpawnPlayerAt(TestWorld, FVector(0, 0, 90));
        AHCDummyTarget* Dummy = SpawnTestDummy(TestWorld, FVector(1000, 0, 90));
        if (!TestNotNull(*FString::Printf("%s player spawned", Bench.WeaponId), Player) ||
            !TestNotNull(*FString::Printf("%s dummy spawned", Bench.WeaponId), Dummy))
        {
            return false;
        }
        UAbilitySystemComponent* DummyAbilities = Dummy->GetAbilitySystemComponent();
        // The maximum is raised before the health, so health does not stand above its maximum in
        // between; a set that clamps health would otherwise cut it.
        DummyAbilities->SetNumericAttributeBase(UHCAttributeSet::GetMaxHealthAttribute(), BenchDummyHealth);
        DummyAbilities->SetNumericAttributeBase(UHCAttributeSet::GetHealthAttribute(), BenchDummyHealth);

        const FHCWeaponDefinition Definition = MakeBenchDefinition(Bench);
        ArmWithDefinition(Player, Definition);
        TestWorld.Step(2);

        Player->SetFiring(true);
        TestWorld.Step(FireFrames);
        Player->SetFiring(false);
        // Shells fired last still have to land: 1000 cm at 6000 cm/s takes about 0.17 s, or 10
        // frames.
        TestWorld.Step(90);

        // Read after the wait, so those late hits count, yet the total is spread over the 20 s of
        // fire alone.
        const HalcrestCore::ShotSummary Summary = Player->GetDpsMeter()->GetShotSummary();
        const float Expected = HalcrestCore::SustainedDps(Definition.ToWeaponTuning());
        // Damage per second over the 20 s of fire.
        const float Measured = Summary.total_damage * 0.05f;
        TestTrue(*FString::Printf("%s fired", Bench.WeaponId), Summary.shots > 10);
        TestEqual(*FString::Printf("%s every shot hit", Bench.WeaponId), Summary.accuracy, 1.0f, 0.001);
        // The 20 s need not end on a whole magazine cycle. PlasmaCannon takes about 6 s for 8
        // shells and 2.5 s to reload, so about 2.4 cycles fit. Scaling the tolerance with the
        // expected value gives each weapon the same 12 percent.
        TestEqual(*FString::Printf("%s sustained DPS against the core formula", Bench.WeaponId), Measured, Expected,
                  Expected * 0.12);

        Csv += FString(HalcrestCore::ShotCsvRow(Bench.WeaponId, Summary));
        Csv += FString::Printf(",%.3f,%.3f,%.2f,%.0f\n", Expected, Measured, Bench.ReloadSeconds,
                               Bench.RoundsPerMinute);

        // Destroying a pawn does not remove its controller, so that goes first, while the player
        // can still name it.
        Player->GetController()->Destroy();
        Player->Destroy();
        Dummy->Destroy();
        // The next pair spawns at the same two places, so the old actors get two frames to go.
        TestWorld.Step(2);
    }

    const FString BenchmarksDir = FPaths::ProjectSavedDir() + TEXT("Benchmarks");
    IFileManager::Get().MakeDirectory(*BenchmarksDir, true);
    TestTrue(TEXT("csv written"), FFileHelper::SaveStringToFile(Csv, *(BenchmarksDir + TEXT("/weapons.csv"))));
    UE_LOG(LogTemp, Display, "HC_BENCH_WEAPONS\n%s", *Csv);
    TestWorld.DestroyTestWorld();
    return !HasAnyErrors();
}
