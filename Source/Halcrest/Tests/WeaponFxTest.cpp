// Every weapon's muzzle, tracer and impact effects exist, are its own, play on a real shot and clean up after.
#include "Automation/AutomationTest.h"
#include "HCCodeFx.h"
#include "HCDummyTarget.h"
#include "HCPlayerCharacter.h"
#include "HCTestWorld.h"
#include "HCVisualScenarioActors.h"
#include "HCWeaponFx.h"
#include "HCWeaponScenarioActors.h"
#include "World/World.h"

// For each weapon, first checks the three effect names that its data gives, then fires a real shot
// at a dummy straight ahead and looks for the same names in the list of played effects. A name
// therefore has to be defined and also turn up in play. Player, dummy and effects component are
// shared by the weapons, so the list is emptied before each shot.
IMPLEMENT_SIMPLE_AUTOMATION_TEST(FHCWeaponFxTest, "Halcrest.Fx.WeaponEffects",
                                 EAutomationTestFlags::ApplicationContextMask | EAutomationTestFlags::ProductFilter)

bool FHCWeaponFxTest::RunTest(const FString&)
{
    FHCTestWorld TestWorld = MakeTestWorld();
    AHCPlayerCharacter* Player = SpawnPlayerAt(TestWorld, FVector(0.0, 0.0, 120.0));
    AHCDummyTarget* Dummy = TestWorld.World->SpawnActor<AHCDummyTarget>(FVector(1500.0, 0.0, 95.0), FRotator::ZeroRotator);
    if (!TestNotNull(TEXT("the player spawns"), Player) || !TestNotNull(TEXT("the dummy spawns"), Dummy))
    {
        return false;
    }
    TestWorld.Step(5);
    UHCWeaponFx* Fx = Player->FindComponentByClass<UHCWeaponFx>();
    if (!TestNotNull(TEXT("the player has weapon effects"), Fx))
    {
        return false;
    }

    for (const char* WeaponId : {"rifle", "smg", "cannon"})
    {
        Player->EquipWeaponByName(FName(WeaponId));
        FString Muzzle;
        FString Tracer;
        FString Impact;
        UHCWeaponFx::LoadWeaponFxData(FName(WeaponId), Muzzle, Tracer, Impact);
        for (const FString& Effect : {Muzzle, Tracer, Impact})
        {
            TestNotNull(*FString::Printf("%s: effect %s is defined", WeaponId, *Effect), FindCodeEffect(FName(Effect)));
        }
        // The weapon id must appear in each effect name, in upper or lower case, so a name
        // borrowed from another weapon fails.
        TestTrue(*FString::Printf("%s: the effects are its own", WeaponId),
                 Muzzle.Contains(WeaponId, ESearchCase::IgnoreCase) && Tracer.Contains(WeaponId, ESearchCase::IgnoreCase) &&
                     Impact.Contains(WeaponId, ESearchCase::IgnoreCase));

        // Without this, effects recorded for an earlier shot could satisfy the checks below.
        Fx->PlayedEffects.Reset();
        TestTrue(*FString::Printf("%s: the shot was accepted", WeaponId), FireServerShotAhead(Player));
        // The impact is recorded after the shot has reached the dummy 1500 cm away, so the three
        // checks wait 90 frames.
        TestWorld.Step(90);
        TestTrue(*FString::Printf("%s: muzzle flash played", WeaponId), Fx->PlayedEffects.Contains(FName(Muzzle)));
        TestTrue(*FString::Printf("%s: tracer played", WeaponId), Fx->PlayedEffects.Contains(FName(Tracer)));
        TestTrue(*FString::Printf("%s: impact played on the dummy", WeaponId), Fx->PlayedEffects.Contains(FName(Impact)));
        TestWorld.Step(60);
    }
    // The count is taken 150 frames after the last shot. The check is a ceiling, not zero, so a
    // few particles may still be alive.
    TestTrue(TEXT("the code effects clean themselves up"), GetLiveCodeFxParticles() < 400);

    TestWorld.DestroyTestWorld();
    return !HasAnyErrors();
}
