// The shipped class kits: bulwark's resource and cooldowns, bulwark's effects, and the weaver's and reaver's.
#include "Automation/AutomationTest.h"
#include "HCAbilityComponent.h"
#include "HCAbilityScenarioActors.h"
#include "HCAttributeSet.h"
#include "HCDummyTarget.h"
#include "HCPlayerCharacter.h"
#include "HCTestWorld.h"
#include "HCVitalsComponent.h"
#include "HCWeaponComponent.h"

namespace
{
// Frames stepped between spawning a dummy and first damaging or measuring it, so that it has
// ticked before its state matters.
constexpr int32 DummySettleFrames = 2;

// Reads the live attribute, so a temporary bonus shows while it lasts. The player, its vitals and
// its attributes must exist, as nothing is checked here.
float ResistOf(const AHCPlayerCharacter* Player)
{
    return Player->GetVitals()->GetAttributes()->GetDamageResist();
}
}

// Follows one resource budget without stepping time: 100 - 30 = 70 after guard dome, 45 after
// shoulder charge and 5 after rally pulse. Only then does time run, to bring everything back.
IMPLEMENT_SIMPLE_AUTOMATION_TEST(FHCAbilityKitTest, "Halcrest.Ability.BulwarkResourceAndCooldown",
                                 EAutomationTestFlags::ApplicationContextMask | EAutomationTestFlags::ProductFilter)

bool FHCAbilityKitTest::RunTest(const FString&)
{
    FHCTestWorld TestWorld = MakeTestWorld();
    AHCPlayerCharacter* Player = TestWorld.SpawnTestPlayer(FVector(0.0, 0.0, 120.0));
    UHCAbilityComponent* Kit = Player->GetAbilities();

    TestEqual(TEXT("three abilities"), Kit->GetAbilityCount(), 3);
    TestEqual(TEXT("first ability name"), Kit->GetAbilityName(0), TEXT("Guard Dome"));
    TestEqual(TEXT("resource starts full"), Kit->GetResource(), 100.0f);
    TestEqual(TEXT("shoulder charge holds two charges"), Kit->GetCharges(1), 2);

    TestTrue(TEXT("guard dome fires"), Kit->TryUseAbility(0));
    TestEqual(TEXT("it cost 30"), Kit->GetResource(), 70.0f);
    // 70 resource would pay the 30 again, so the spent charge is what blocks it.
    TestFalse(TEXT("one charge only: not usable again"), Kit->CanUse(0));
    // A refused use must cost nothing. If it took another 30, only 15 would be left after shoulder
    // charge and rally pulse could not fire.
    TestFalse(TEXT("a second use fails"), Kit->TryUseAbility(0));
    TestTrue(TEXT("its cooldown runs"), Kit->GetCooldownRemaining(0) > 13.0f);

    TestTrue(TEXT("first shoulder charge"), Kit->TryUseAbility(1));
    TestEqual(TEXT("one charge left"), Kit->GetCharges(1), 1);
    TestTrue(TEXT("rally pulse needs 40: 45 left, enough"), Kit->TryUseAbility(2));
    // Here it is the other way round: a charge is left, but the resource is too low.
    TestFalse(TEXT("5 resource left cannot pay a second shoulder charge (25)"), Kit->CanUse(1));

    // The test world runs 60 frames a second, so 1260 frames are 21 s.
    TestWorld.Step(1260);
    TestEqual(TEXT("guard dome is back after 21 s"), Kit->GetCharges(0), 1);
    TestEqual(TEXT("shoulder charge has both charges again"), Kit->GetCharges(1), 2);
    TestEqual(TEXT("resource is full again"), Kit->GetResource(), 100.0f);
    TestTrue(TEXT("usable again"), Kit->CanUse(0));

    TestWorld.DestroyTestWorld();
    return !HasAnyErrors();
}

// Fires all three abilities from one full resource bar. They cost 30 + 40 + 25 = 95, so the order
// works even without regeneration. The results of TryUseAbility are not read, since a use that
// failed would show in the effect checks.
IMPLEMENT_SIMPLE_AUTOMATION_TEST(FHCAbilityEffectsTest, "Halcrest.Ability.BulwarkEffects",
                                 EAutomationTestFlags::ApplicationContextMask | EAutomationTestFlags::ProductFilter)

bool FHCAbilityEffectsTest::RunTest(const FString&)
{
    FHCTestWorld TestWorld = MakeTestWorld();
    AHCPlayerCharacter* Player = TestWorld.SpawnTestPlayer(FVector(0.0, 0.0, 120.0));
    UHCAbilityComponent* Kit = Player->GetAbilities();

    // Taken before the use, so the restored value is compared with the player's own and not with a
    // fixed number.
    const float R0 = ResistOf(Player);
    Kit->TryUseAbility(0);
    TestEqual(TEXT("resist is raised to 0.6"), ResistOf(Player), 0.6f);
    // 360 frames are 6 s, by which time the bonus must have ended.
    TestWorld.Step(360);
    TestEqual(TEXT("and restored after the duration"), ResistOf(Player), R0);

    // Team 1 is the player's side. The two dummies stand at mirrored spots, both 500 units away
    // across the ground, so distance cannot explain why one is healed and the other is not.
    AHCDummyTarget* Ally = SpawnTeamDummy(TestWorld, FVector(400.0, 300.0, 95.0), 1);
    AHCDummyTarget* Hostile = SpawnTeamDummy(TestWorld, FVector(400.0, -300.0, 95.0), 0);
    TestWorld.Step(DummySettleFrames);
    // Both dummies take 110 in total, which goes through a 50 point shield into health, so a heal
    // would show on either.
    Ally->GetVitals()->ApplyDamage(60.0f, nullptr);
    Ally->GetVitals()->ApplyDamage(50.0f, nullptr);
    Hostile->GetVitals()->ApplyDamage(110.0f, nullptr);
    const float AllyHealth = Ally->GetVitals()->GetHealth();
    const float HostileHealth = Hostile->GetVitals()->GetHealth();
    Kit->TryUseAbility(2);
    TestTrue(TEXT("the ally was healed"), Ally->GetVitals()->GetHealth() > AllyHealth);
    TestEqual(TEXT("the hostile was not"), Hostile->GetVitals()->GetHealth(), HostileHealth);

    // Placed on the X axis, in the path of the charge, and added after the rally pulse has been
    // checked.
    AHCDummyTarget* Ahead = SpawnTeamDummy(TestWorld, FVector(260.0, 0.0, 95.0), 0);
    TestWorld.Step(DummySettleFrames);
    // Shield and health are summed because damage takes the shield first and health alone might
    // not change.
    const float AheadBefore = HealthAndShield(Ahead);
    const double StartX = Player->GetActorLocation().X;
    Kit->TryUseAbility(1);
    // The charge moves the player over several frames, so it gets half a second before the
    // position is read.
    TestWorld.Step(30);
    TestTrue(TEXT("the charge moved the user forward"), Player->GetActorLocation().X - StartX > 100.0);
    TestTrue(TEXT("and hurt the hostile in front"), HealthAndShield(Ahead) < AheadBefore);

    TestWorld.DestroyTestWorld();
    return !HasAnyErrors();
}

// Loads two other classes into the same component in turn. Each load replaces the kit, so the same
// index means another ability afterwards: 0 is mending field for the weaver and overcharge for the
// reaver.
IMPLEMENT_SIMPLE_AUTOMATION_TEST(FHCAbilityOtherKitsTest, "Halcrest.Ability.WeaverAndReaver",
                                 EAutomationTestFlags::ApplicationContextMask | EAutomationTestFlags::ProductFilter)

bool FHCAbilityOtherKitsTest::RunTest(const FString&)
{
    FHCTestWorld TestWorld = MakeTestWorld();
    AHCPlayerCharacter* Player = TestWorld.SpawnTestPlayer(FVector(0.0, 0.0, 120.0));
    UHCAbilityComponent* Kit = Player->GetAbilities();

    TestTrue(TEXT("the weaver loads"), Kit->LoadClassData(FName("weaver")));
    TestEqual(TEXT("it has three abilities"), Kit->GetAbilityCount(), 3);

    AHCDummyTarget* Ally = SpawnTeamDummy(TestWorld, FVector(300.0, 300.0, 95.0), 1);
    TestWorld.Step(DummySettleFrames);
    // 120 damage empties the 50 point shield and takes 70 health, which gives both the heal and
    // the shield refill something to restore.
    Ally->GetVitals()->ApplyDamage(120.0f, nullptr);
    const float AllyHealth = Ally->GetVitals()->GetHealth();
    TestTrue(TEXT("mending field"), Kit->TryUseAbility(0));
    TestTrue(TEXT("heals the ally"), Ally->GetVitals()->GetHealth() > AllyHealth);
    TestTrue(TEXT("shield surge"), Kit->TryUseAbility(1));
    TestEqual(TEXT("refills the ally's shield by 50"), Ally->GetVitals()->GetShield(), 50.0f);

    const double StartX = Player->GetActorLocation().X;
    TestTrue(TEXT("seam step"), Kit->TryUseAbility(2));
    // Units are centimetres, so 9 m is 900. No frame is stepped, so the move must happen within
    // the call.
    TestEqual(TEXT("moves the user 9 m forward"), Player->GetActorLocation().X - StartX, 900.0, 20.0);
    TestEqual(TEXT("a second step has its own charge"), Kit->GetCharges(2), 1);

    TestTrue(TEXT("the reaver loads"), Kit->LoadClassData(FName("reaver")));
    UHCWeaponComponent* Weapon = Player->GetWeapon();
    // Must be read before overcharge, which changes the weapon's definition in place until it runs
    // out.
    const float D = Weapon->Definition.Damage;
    TestTrue(TEXT("overcharge"), Kit->TryUseAbility(0));
    TestEqual(TEXT("raises weapon damage by half"), Weapon->Definition.Damage, 1.5f * D, 0.01);
    // 420 frames are 7 s, one second more than the effect lasts.
    TestWorld.Step(420);
    TestEqual(TEXT("and gives it back after 6 s"), Weapon->Definition.Damage, D, 0.01);

    // Seam step has already moved the player to about X = 900, so this dummy is some 600 units
    // straight ahead.
    AHCDummyTarget* Hostile = SpawnTeamDummy(TestWorld, FVector(1500.0, 0.0, 95.0), 0);
    TestWorld.Step(DummySettleFrames);
    const float HostileBefore = HealthAndShield(Hostile);
    TestTrue(TEXT("rift grenade"), Kit->TryUseAbility(1));
    TestEqual(TEXT("lands after a delay, not at once"), HealthAndShield(Hostile), HostileBefore);
    // 90 frames give the grenade 1.5 s to go off.
    TestWorld.Step(90);
    TestTrue(TEXT("and then hurts a hostile at the aim point"), HealthAndShield(Hostile) < HostileBefore);

    TestWorld.DestroyTestWorld();
    return !HasAnyErrors();
}
