// The bulwark kit under talent modifiers: cooldown, extra charges and resource maximum, and back without them.
#include "Automation/AutomationTest.h"
#include "HCAbilityComponent.h"
#include "HCPlayerCharacter.h"
#include "HCTestWorld.h"

// Puts one kit through a chain of modifier lists and reads its charges, resource and cooldown
// after each. The steps share one component and depend on their order: every ApplyAbilityModifiers
// call replaces the list before it and refills the kit, which is what lets guard dome fire again
// at once. The cooldown read before any modifier is the baseline for the later ones.
IMPLEMENT_SIMPLE_AUTOMATION_TEST(FHCAbilityModifiersTest, "Halcrest.Ability.Modifiers",
                                 EAutomationTestFlags::ApplicationContextMask | EAutomationTestFlags::ProductFilter)

bool FHCAbilityModifiersTest::RunTest(const FString&)
{
    using HalcrestCore::AbilityModifier;
    using HalcrestCore::AbilityModifierKind;

    FHCTestWorld TestWorld = MakeTestWorld();
    AHCPlayerCharacter* Player = TestWorld.SpawnTestPlayer(FVector(0.0, 0.0, 120.0));
    UHCAbilityComponent* Kit = Player->GetAbilities();

    TestEqual(TEXT("the bulwark kit is loaded"), Kit->GetAbilityCount(), 3);
    TestEqual(TEXT("shoulder charge starts with two charges"), Kit->GetCharges(1), 2);
    TestTrue(TEXT("guard dome fires"), Kit->TryUseAbility(0));
    // No frame is stepped in this test, so this is the full cooldown, and later readings can be
    // compared with it directly.
    const float X = Kit->GetCooldownRemaining(0);
    TestTrue(TEXT("its cooldown runs"), X > 13.0f);

    // Modifiers number abilities from 1 while the component counts from 0: the 1 here reaches
    // ability 0, and the 2 further down reaches ability 1.
    Kit->ApplyAbilityModifiers({AbilityModifier{AbilityModifierKind::cooldown_multiplier, 1, 0.5f}});
    TestEqual(TEXT("the component keeps the list"), static_cast<int32>(Kit->GetModifiers().size()), 1);
    TestEqual(TEXT("rebuilding refills the resource"), Kit->GetResource(), 100.0f);
    TestEqual(TEXT("and the charges"), Kit->GetCharges(0), 1);
    TestTrue(TEXT("guard dome fires again"), Kit->TryUseAbility(0));
    TestEqual(TEXT("the cooldown is half as long"), Kit->GetCooldownRemaining(0), X * 0.5f, 0.05);
    TestEqual(TEXT("the other ability is untouched"), Kit->GetCharges(1), 2);

    // The new list has no cooldown entry, so guard dome must return to X, while shoulder charge
    // goes from 2 to 3.
    Kit->ApplyAbilityModifiers({AbilityModifier{AbilityModifierKind::extra_charge, 2, 1.0f}});
    TestEqual(TEXT("shoulder charge holds three charges"), Kit->GetCharges(1), 3);
    TestTrue(TEXT("guard dome fires"), Kit->TryUseAbility(0));
    TestEqual(TEXT("the cooldown talent is gone"), Kit->GetCooldownRemaining(0), X, 0.05);

    // The value is a factor, not an addition: 100 * 1.5 = 150.
    Kit->ApplyAbilityModifiers({AbilityModifier{AbilityModifierKind::resource_max, 0, 1.5f}});
    TestEqual(TEXT("the resource maximum follows the talent"), Kit->GetResourceMax(), 150.0f);
    TestEqual(TEXT("and the resource refills to the new maximum"), Kit->GetResource(), 150.0f);

    // Two entries for the same ability both count: 2 + 1 + 2 = 5.
    Kit->ApplyAbilityModifiers({AbilityModifier{AbilityModifierKind::extra_charge, 2, 1.0f},
                                AbilityModifier{AbilityModifierKind::extra_charge, 2, 2.0f}});
    TestEqual(TEXT("charges add up"), Kit->GetCharges(1), 5);

    // An empty list is valid input and takes the kit back to its class values.
    Kit->ApplyAbilityModifiers({});
    TestEqual(TEXT("the list is empty again"), static_cast<int32>(Kit->GetModifiers().size()), 0);
    TestEqual(TEXT("shoulder charge is back to two charges"), Kit->GetCharges(1), 2);
    TestEqual(TEXT("guard dome is back to one charge"), Kit->GetCharges(0), 1);
    TestEqual(TEXT("the resource is full"), Kit->GetResource(), 100.0f);
    TestEqual(TEXT("and the resource maximum is the class value again"), Kit->GetResourceMax(), 100.0f);
    TestTrue(TEXT("guard dome fires"), Kit->TryUseAbility(0));
    TestEqual(TEXT("and its cooldown is the class number"), Kit->GetCooldownRemaining(0), X, 0.05);

    TestWorld.DestroyTestWorld();
    return !HasAnyErrors();
}
