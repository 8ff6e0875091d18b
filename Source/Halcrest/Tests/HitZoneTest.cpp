// The head zone: body shots, headshots and a dummy whose head bonus is switched off.
#include "Automation/AutomationTest.h"
#include "HCDummyTarget.h"
#include "HCPlayerCharacter.h"
#include "HCScenarioActors.h"
#include "HCScenarioWeapons.h"
#include "HCTestWorld.h"
#include "HCVitalsComponent.h"
#include "HCWeaponComponent.h"
#include "HCWeaponScenarioActors.h"
#include "World/World.h"

// Fires three server shots from one point at a dummy 10 m away and compares the damage and zone
// that the weapon reports through OnShot. The first goes level into the body, the second up into
// the head, and the third repeats the head shot after the multiplier has been set to 1. Spread,
// kick and falloff are taken out, so the zone and its multiplier are left to change the damage.
IMPLEMENT_SIMPLE_AUTOMATION_TEST(FHCHeadshotTest, "Halcrest.Damage.Headshot",
                                 EAutomationTestFlags::ApplicationContextMask | EAutomationTestFlags::ProductFilter)

bool FHCHeadshotTest::RunTest(const FString&)
{
    // Declared before the world so that it is destroyed after it: the weapon's callback holds a
    // reference to this array.
    TArray<FHCShotResult> Results;
    FHCTestWorld TestWorld = MakeTestWorld();
    AHCPlayerCharacter* Player = SpawnPlayerAt(TestWorld, FVector(0, 0, 90));
    AHCDummyTarget* Dummy = TestWorld.World->SpawnActor<AHCDummyTarget>(FVector(1000, 0, 90), FRotator::ZeroRotator);
    if (!TestNotNull(TEXT("player spawned"), Player) || !TestNotNull(TEXT("dummy spawned"), Dummy))
    {
        return false;
    }
    // The three shots do 24 + 48 + 24 = 96 damage at most, so the dummy outlives the test by far.
    RefillDummyWithMaxHealth(Dummy, 10000.0f);
    TestWorld.Step(5);

    UHCWeaponComponent* Weapon = Player->GetWeapon();
    // The distance is 1000 cm and falloff now begins at 100,000 cm, so the damage arrives
    // undiminished.
    FHCWeaponDefinition Definition = WithFalloffOutOfReach(MakeSteadyRifle());
    Definition.Damage = 24.0f;
    ArmWithDefinition(Player, Definition);
    Weapon->OnShot.AddLambda([&Results](const FHCShotResult& Result) { Results.Add(Result); });

    const FVector Origin(0, 0, 90);
    const auto FireAtHeight = [&](double Z)
    {
        // Height 90 gives a level shot; height 170 rises 80 cm over 1000 cm, about 4.6 degrees.
        // The return value isn't used, as a refused shot shows up in the number of results.
        Weapon->TryServerShot(Origin, (FVector(1000, 0, Z) - Origin).GetSafeNormal(), false, nullptr, -1.0f);
        // Half a second passes after each shot, so the next one doesn't follow in the same frame.
        TestWorld.Step(30);
    };
    FireAtHeight(90);
    FireAtHeight(170);

    // Guards the indexing below, which needs both results.
    if (TestEqual(TEXT("two shots resolved"), Results.Num(), 2))
    {
        TestEqual(TEXT("a body shot does the plain damage"), Results[0].Damage, 24.0f, 0.0001);
        TestEqual(TEXT("a headshot does double"), Results[1].Damage, 48.0f, 0.0001);
        TestEqual(TEXT("and names the zone"), Results[1].BoneName, FName("head"));
        TestTrue(TEXT("a body shot does not"), Results[0].BoneName != FName("head"));
    }

    // Changed on the live dummy between shots, so the third hit must read the multiplier at the
    // time of impact.
    Dummy->GetVitals()->HeadMultiplier = 1.0f;
    FireAtHeight(170);
    if (TestTrue(TEXT("the shot without a multiplier resolved"), Results.Num() > 2))
    {
        TestEqual(TEXT("with no multiplier a head shot does the plain damage"), Results.Last().Damage, 24.0f, 0.0001);
    }
    TestWorld.DestroyTestWorld();
    return !HasAnyErrors();
}
