// Damage scenarios: shield before health, resist, death and respawn, shield regeneration, and kills by weapon.
#include "Automation/AutomationTest.h"
#include "HCAttributeSet.h"
#include "HCDummyTarget.h"
#include "HCPlayerCharacter.h"
#include "HCScenarioActors.h"
#include "HCTestWorld.h"
#include "HCVitalsComponent.h"
#include "HCWeaponComponent.h"
#include "World/World.h"

namespace
{
// Also the spawn point that the respawn test expects the dummy to return to.
const FVector DummySpot(1000.0, 0.0, 90.0);
const FVector PlayerSpot(0.0, 0.0, 90.0);
}

// Two equal hits show the split: the first takes the shield from 50 to 20, the second uses up
// those 20 and passes the other 10 to health. A null killer is accepted.
IMPLEMENT_SIMPLE_AUTOMATION_TEST(FHCDamageShieldFirstTest, "Halcrest.Damage.ShieldFirst",
                                 EAutomationTestFlags::ApplicationContextMask | EAutomationTestFlags::ProductFilter)

bool FHCDamageShieldFirstTest::RunTest(const FString&)
{
    FHCTestWorld TestWorld = MakeTestWorld();
    UHCVitalsComponent* Vitals = SpawnTestDummy(TestWorld, DummySpot)->GetVitals();
    TestEqual(TEXT("starts with full health"), Vitals->GetHealth(), 100.0f);
    TestEqual(TEXT("starts with full shield"), Vitals->GetShield(), 50.0f);

    Vitals->ApplyDamage(30.0f, nullptr);
    TestEqual(TEXT("shield absorbs first"), Vitals->GetShield(), 20.0f);
    TestEqual(TEXT("health untouched"), Vitals->GetHealth(), 100.0f);

    Vitals->ApplyDamage(30.0f, nullptr);
    TestEqual(TEXT("shield gone"), Vitals->GetShield(), 0.0f);
    TestEqual(TEXT("overflow reaches health"), Vitals->GetHealth(), 90.0f);

    TestWorld.DestroyTestWorld();
    return true;
}

IMPLEMENT_SIMPLE_AUTOMATION_TEST(FHCDamageResistTest, "Halcrest.Damage.Resist",
                                 EAutomationTestFlags::ApplicationContextMask | EAutomationTestFlags::ProductFilter)

bool FHCDamageResistTest::RunTest(const FString&)
{
    FHCTestWorld TestWorld = MakeTestWorld();
    UHCVitalsComponent* Vitals = SpawnTestDummy(TestWorld, DummySpot)->GetVitals();
    // Resist is the fraction taken off: 30 * (1 - 0.5) = 15, and 50 - 15 = 35.
    Vitals->GetAttributes()->SetDamageResist(0.5f);

    Vitals->ApplyDamage(30.0f, nullptr);
    TestEqual(TEXT("half the damage resisted"), Vitals->GetShield(), 35.0f);

    TestWorld.DestroyTestWorld();
    return true;
}

IMPLEMENT_SIMPLE_AUTOMATION_TEST(FHCDamageDeathRespawnTest, "Halcrest.Damage.DeathAndRespawn",
                                 EAutomationTestFlags::ApplicationContextMask | EAutomationTestFlags::ProductFilter)

bool FHCDamageDeathRespawnTest::RunTest(const FString&)
{
    // The handlers below hold references to these three locals, so they are declared ahead of the
    // world and outlive it.
    int32 Deaths = 0;
    int32 Respawns = 0;
    AActor* ReportedKiller = nullptr;

    FHCTestWorld TestWorld = MakeTestWorld();
    AHCDummyTarget* Dummy = SpawnTestDummy(TestWorld, DummySpot);
    UHCVitalsComponent* Vitals = Dummy->GetVitals();
    // 2 s are 120 frames. The steps below stop on both sides of that: 90 frames, then 130 in
    // total.
    Vitals->RespawnDelaySeconds = 2.0f;
    // A plain actor will do, because the killer is only compared by identity.
    AActor* Killer = TestWorld.World->SpawnActor<AActor>();
    Vitals->OnDied.AddLambda([&Deaths, &ReportedKiller](AActor* DiedKiller) {
        ++Deaths;
        ReportedKiller = DiedKiller;
    });
    Vitals->OnRespawned.AddLambda([&Respawns]() { ++Respawns; });

    // 50 comes off the shield and 99 off health, which leaves exactly 1.
    Vitals->ApplyDamage(149.0f, Killer);
    TestFalse(TEXT("alive at 1 health"), Vitals->IsDead());
    TestEqual(TEXT("one health left"), Vitals->GetHealth(), 1.0f);

    // More than the 1 health left, so this also shows that health stops at zero and does not go to
    // -4.
    Vitals->ApplyDamage(5.0f, Killer);
    TestTrue(TEXT("dead"), Vitals->IsDead());
    TestEqual(TEXT("one death event"), Deaths, 1);
    TestTrue(TEXT("death reports the killer"), ReportedKiller == Killer);
    TestEqual(TEXT("health at zero"), Vitals->GetHealth(), 0.0f);
    TestFalse(TEXT("collision off while dead"), Dummy->GetActorEnableCollision());

    // Damage to a dead target must not raise the event again, or one kill would be counted twice.
    Vitals->ApplyDamage(50.0f, Killer);
    TestEqual(TEXT("a dead target cannot die twice"), Deaths, 1);

    // Moved away while dead. Without this the dummy would already stand at its spawn point and the
    // position check would prove nothing.
    Dummy->SetActorLocation(FVector(1500.0, 0.0, 90.0));
    TestWorld.Step(90);
    TestTrue(TEXT("still dead before the delay"), Vitals->IsDead());
    TestWorld.Step(40);
    TestFalse(TEXT("respawned after the delay"), Vitals->IsDead());
    TestEqual(TEXT("one respawn event"), Respawns, 1);
    TestEqual(TEXT("full health again"), Vitals->GetHealth(), 100.0f);
    TestEqual(TEXT("full shield again"), Vitals->GetShield(), 50.0f);
    TestTrue(TEXT("collision back on"), Dummy->GetActorEnableCollision());
    TestEqual(TEXT("back at the spawn point"), Dummy->GetActorLocation().X, DummySpot.X, 1.0);

    TestWorld.DestroyTestWorld();
    return true;
}

// Looks at the shield at several times after a hit: still empty at 3.5 s, partly filled at 5.5 s,
// and full but not above 50 after 10 s more.
IMPLEMENT_SIMPLE_AUTOMATION_TEST(FHCDamageShieldRegenTest, "Halcrest.Damage.ShieldRegen",
                                 EAutomationTestFlags::ApplicationContextMask | EAutomationTestFlags::ProductFilter)

bool FHCDamageShieldRegenTest::RunTest(const FString&)
{
    FHCTestWorld TestWorld = MakeTestWorld();
    UHCVitalsComponent* Vitals = SpawnTestDummy(TestWorld, DummySpot)->GetVitals();

    Vitals->ApplyDamage(50.0f, nullptr);
    TestEqual(TEXT("shield empty"), Vitals->GetShield(), 0.0f);
    TestWorld.Step(210);
    TestEqual(TEXT("no regeneration during the delay"), Vitals->GetShield(), 0.0f);
    TestWorld.Step(120);
    // The tolerance accepts 16 to 20, so the exact frame on which regeneration begins does not
    // matter.
    TestEqual(TEXT("regenerating after the delay"), Vitals->GetShield(), 18.0f, 2.0);
    TestWorld.Step(600);
    TestEqual(TEXT("regenerates to the cap"), Vitals->GetShield(), 50.0f);

    // The shield drops from 50 to 30 and must stay there for 2 s. If the hit did not restart the
    // delay, the shield would be rising again by then.
    Vitals->ApplyDamage(20.0f, nullptr);
    TestWorld.Step(120);
    TestEqual(TEXT("delay restarted by damage"), Vitals->GetShield(), 30.0f);

    TestWorld.DestroyTestWorld();
    return true;
}

// Goes through the real firing path instead of calling ApplyDamage, so it also covers the weapon
// handing its owner on as the killer.
IMPLEMENT_SIMPLE_AUTOMATION_TEST(FHCDamageWeaponKillTest, "Halcrest.Damage.WeaponKillsDummy",
                                 EAutomationTestFlags::ApplicationContextMask | EAutomationTestFlags::ProductFilter)

bool FHCDamageWeaponKillTest::RunTest(const FString&)
{
    AActor* ReportedKiller = nullptr;

    FHCTestWorld TestWorld = MakeTestWorld();
    AHCPlayerCharacter* Player = SpawnArmedTestPlayer(TestWorld, PlayerSpot);
    UHCVitalsComponent* DummyVitals = SpawnTestDummy(TestWorld, FVector(800.0, 0.0, 90.0))->GetVitals();
    DummyVitals->OnDied.AddLambda([&ReportedKiller](AActor* Killer) { ReportedKiller = Killer; });

    // Firing stays on across the steps until it is switched off, 90 frames or 1.5 s in all.
    Player->SetFiring(true);
    TestWorld.Step(30);
    // After half a second the shield is gone and health is falling, but the dummy lives, so it
    // dies from several shots and not from one.
    TestTrue(TEXT("shots land on the dummy"),
             DummyVitals->GetShield() < 1.0f && DummyVitals->GetHealth() < 100.0f && !DummyVitals->IsDead());
    TestWorld.Step(60);
    Player->SetFiring(false);
    TestTrue(TEXT("the dummy died"), DummyVitals->IsDead());
    TestTrue(TEXT("the shooter gets the kill"), ReportedKiller == Player);

    TestWorld.DestroyTestWorld();
    return true;
}

// The same death and respawn cycle on a player, plus the rule that the weapon refuses to fire
// while its owner is dead.
IMPLEMENT_SIMPLE_AUTOMATION_TEST(FHCDamagePlayerTest, "Halcrest.Damage.PlayerDiesAndRespawns",
                                 EAutomationTestFlags::ApplicationContextMask | EAutomationTestFlags::ProductFilter)

bool FHCDamagePlayerTest::RunTest(const FString&)
{
    const FVector ShotDirection(1.0, 0.0, 0.0);

    FHCTestWorld TestWorld = MakeTestWorld();
    AHCPlayerCharacter* Player = SpawnArmedTestPlayer(TestWorld, PlayerSpot);
    UHCVitalsComponent* Vitals = Player->GetVitals();
    UHCWeaponComponent* Weapon = Player->GetWeapon();
    Vitals->RespawnDelaySeconds = 1.0f;

    // Far more than health and shield together, so one hit kills.
    Vitals->ApplyDamage(500.0f, nullptr);
    TestTrue(TEXT("player died"), Vitals->IsDead());
    // Asks the weapon for a shot directly, so the refusal does not depend on how firing input is
    // handled.
    TestFalse(TEXT("a dead player cannot fire"),
              Weapon->TryServerShot(Player->GetPawnViewLocation(), ShotDirection, false));

    Player->SetActorLocation(FVector(3000.0, 0.0, 90.0));
    // 70 frames are just over the 1 s delay set above.
    TestWorld.Step(70);
    TestFalse(TEXT("player respawned"), Vitals->IsDead());
    TestEqual(TEXT("at the spawn point"), Player->GetActorLocation().X, PlayerSpot.X, 5.0);
    TestEqual(TEXT("with full health"), Vitals->GetHealth(), 100.0f);
    // The view location is read again because the respawn has moved the player.
    TestTrue(TEXT("and can fire again"), Weapon->TryServerShot(Player->GetPawnViewLocation(), ShotDirection, false));

    TestWorld.DestroyTestWorld();
    return true;
}
