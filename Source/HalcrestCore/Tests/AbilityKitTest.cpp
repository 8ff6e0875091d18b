// Tests of the class ability kit: build with modifiers, use, charges, cooldowns, regeneration and the class check.
#include "HalcrestCore/AbilityKit.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

using namespace HalcrestCore;

namespace
{
// Builds ability kits from a small class definition and a list of modifiers, then spends and
// refills them to pin down the arithmetic. BuildAbilityKit applies the modifiers once; after that
// TryUse takes resource and a charge, and Tick gives both back over time. Charges are stored as
// fractions, while Charges() reports whole ones, so the tests read both views. Expected values are
// compared exactly, so a change in rounding or clamping shows up here. The last test checks the
// class definition itself and needs no kit.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// Three abilities like a shipped class: a double-charge dash, a costly shield and a free taunt.
ClassDef Bulwark()
{
    ClassDef Class;
    Class.class_id = 1;
    Class.resource_max = 100.0f;
    Class.regen_per_s = 5.0f;
    // The fields are id, cooldown in seconds, cost and maximum charges. Slot order matters, as
    // tests index slot 0 for ability 1 and slot 1 for ability 2. The costs are chosen too: 30 and
    // 70 together empty the pool of 100 exactly.
    Class.abilities = {{1, 10.0f, 30.0f, 2}, {2, 20.0f, 70.0f, 1}, {3, 8.0f, 0.0f, 1}};
    return Class;
}

AbilityModifier Modifier(AbilityModifierKind Kind, int32_t AbilityId, float Value)
{
    return {Kind, AbilityId, Value};
}
}

TEST(AbilityKit, BuildWithoutModifiersIsFull)
{
    const ClassDef Class = Bulwark();
    const AbilityKit Kit = BuildAbilityKit(Class, {});
    EXPECT_EQ(Kit.Resource(), 100.0f);
    EXPECT_EQ(Kit.ResourceMax(), 100.0f);
    EXPECT_EQ(Kit.RegenPerSecond(), 5.0f);
    // Both sizes are asserted, not just expected, because the loop below indexes the two vectors
    // and would read past the end of a shorter one.
    ASSERT_EQ(Kit.abilities.size(), 3u);
    ASSERT_EQ(Kit.charges.size(), 3u);
    for (size_t Slot = 0; Slot < 3; ++Slot)
    {
        const AbilityDef& Base = Class.abilities[Slot];
        EXPECT_EQ(Kit.abilities[Slot].id, Base.id);
        EXPECT_EQ(Kit.abilities[Slot].cooldown_s, Base.cooldown_s);
        EXPECT_EQ(Kit.charges[Slot], static_cast<float>(Base.max_charges));
        EXPECT_EQ(Kit.Charges(Base.id), static_cast<int>(Base.max_charges));
        EXPECT_EQ(Kit.IndexOf(Base.id), Slot);
    }
}

TEST(AbilityKit, MultipliersApplyPerAbilityAndPerClass)
{
    using enum AbilityModifierKind;
    // Factors of one kind for one ability multiply together, and class-wide kinds ignore the
    // ability id. An entry with an unknown ability or kind must be skipped without touching the
    // others.
    const std::vector<AbilityModifier> Modifiers = {
        Modifier(cooldown_multiplier, 1, 0.5f), Modifier(cost_multiplier, 2, 0.5f),
        Modifier(cooldown_multiplier, 1, 0.8f), Modifier(resource_max, 3, 1.5f), // any ability id
        Modifier(resource_regen, 0, 0.5f),      Modifier(resource_max, 0, 2.0f),
        Modifier(cooldown_multiplier, 9, 0.1f),                                   // no such ability
        Modifier(static_cast<AbilityModifierKind>(7), 1, 0.1f),                   // unknown kind
    };
    const AbilityKit Kit = BuildAbilityKit(Bulwark(), Modifiers);
    // 0.5 * 0.8 = 0.4, so 10 s become 4 s. The 0.1 factors for ability 9 and for kind 7 would make
    // this far smaller if they leaked in.
    EXPECT_EQ(Kit.abilities[0].cooldown_s, 10.0f * (0.5f * 0.8f));
    EXPECT_EQ(Kit.abilities[0].cost, 30.0f);
    EXPECT_EQ(Kit.abilities[1].cooldown_s, 20.0f);
    EXPECT_EQ(Kit.abilities[1].cost, 35.0f);
    EXPECT_EQ(Kit.abilities[2].cooldown_s, 8.0f);
    // Both maximum modifiers count, the one naming ability 3 included: 100 * 1.5 * 2 = 300. The
    // pool then starts at this new maximum, not at the base 100.
    EXPECT_EQ(Kit.ResourceMax(), 300.0f);
    EXPECT_EQ(Kit.Resource(), 300.0f);
    EXPECT_EQ(Kit.RegenPerSecond(), 2.5f);
}

TEST(AbilityKit, ResourceMaximumIsNeverNegative)
{
    // A factor of -1 would give a maximum of -100, and NaN one that no comparison can bound. Both
    // have to end as an empty pool of 0.
    const float Cases[] = {-1.0f, NaN};
    for (const float Value : Cases)
    {
        const AbilityKit Kit = BuildAbilityKit(Bulwark(), {Modifier(AbilityModifierKind::resource_max, 0, Value)});
        EXPECT_EQ(Kit.ResourceMax(), 0.0f) << Value;
        EXPECT_EQ(Kit.Resource(), 0.0f) << Value;
    }
    // A negative regeneration is kept and drains the pool.
    AbilityKit Draining = BuildAbilityKit(Bulwark(), {Modifier(AbilityModifierKind::resource_regen, 0, -1.0f)});
    // Regeneration is 5 * -1 = -5 a second, so 30 s take 150 from the full 100. The pool is
    // bounded above but has no floor at 0.
    Draining.Tick(30.0f);
    EXPECT_EQ(Draining.Resource(), -50.0f);
}

TEST(AbilityKit, ExtraChargesRoundEachValueAndNeverRemove)
{
    struct Case
    {
        std::vector<float> Values;
        uint32_t ExpectedMax;
    };
    // Ability 1 starts with 2 charges. Two values of 0.5 give 2 + 1 + 1 = 4, where rounding their
    // sum would give 3. Negative values still offset positive ones, as 2 and -1 add 1 in total;
    // just a total below zero is dropped. In the last case each 3e9 fits 32 bits but their sum
    // does not.
    const Case Cases[] = {
        {{0.5f, 0.5f}, 4},                   // each rounds up before adding
        {{-3.0f}, 2},                        // charges are never removed
        {{1.4f}, 3},
        {{-0.5f}, 2},                        // halves round away from zero, to -1
        {{2.0f, -1.0f}, 3},
        {{NaN}, 2},                          // not a number adds nothing
        {{1e20f}, UINT32_MAX},               // clamped, never wrapped
        {{3e9f, 3e9f}, UINT32_MAX},
    };
    // Each case needs at least one value, because the failure messages print the first.
    for (const Case& Each : Cases)
    {
        std::vector<AbilityModifier> Modifiers;
        for (const float Value : Each.Values)
        {
            Modifiers.push_back(Modifier(AbilityModifierKind::extra_charge, 1, Value));
        }
        const AbilityKit Kit = BuildAbilityKit(Bulwark(), Modifiers);
        EXPECT_EQ(Kit.abilities[0].max_charges, Each.ExpectedMax) << Each.Values[0];
        EXPECT_EQ(Kit.charges[0], static_cast<float>(Each.ExpectedMax)) << Each.Values[0];
        EXPECT_EQ(Kit.abilities[1].max_charges, 1u);
    }
    const AbilityKit Huge = BuildAbilityKit(Bulwark(), {Modifier(AbilityModifierKind::extra_charge, 1, 1e20f)});
    // The stored charge is about 4.29e9, beyond the range of int. Converting such a float directly
    // is undefined behaviour, so the count must be clamped first.
    EXPECT_EQ(Huge.Charges(1), INT_MAX);
}

TEST(AbilityKit, ChargesRechargeOneAfterAnother)
{
    AbilityKit Kit = BuildAbilityKit(Bulwark(), {});
    // Two uses cost 60 and leave 40, still more than the 30 a third would need. The refusal below
    // therefore comes from the missing charge, not from the resource.
    ASSERT_TRUE(Kit.TryUse(1));
    ASSERT_TRUE(Kit.TryUse(1));
    EXPECT_FALSE(Kit.CanUse(1));
    EXPECT_FALSE(Kit.TryUse(1));
    EXPECT_EQ(Kit.Charges(1), 0);
    EXPECT_EQ(Kit.CooldownRemaining(1), 10.0f);

    // 5 s of a 10 s cooldown restore 0.5 charge, and the remaining time is (1 - 0.5) * 10 = 5 s.
    // Although two charges are missing, they share this one timer: 10 s bring back one, not two.
    Kit.Tick(5.0f);
    EXPECT_EQ(Kit.CooldownRemaining(1), 5.0f);
    EXPECT_EQ(Kit.Charges(1), 0);

    Kit.Tick(5.0f);
    EXPECT_EQ(Kit.Charges(1), 1);
    Kit.Tick(5.0f);
    // 1.5 of 2 charges: a whole charge is held, so nothing is reported as cooling down.
    EXPECT_EQ(Kit.charges[0], 1.5f);
    EXPECT_EQ(Kit.Charges(1), 1);
    EXPECT_EQ(Kit.CooldownRemaining(1), 0.0f);

    // 100 s are worth 10 charges; the surplus is discarded at the maximum of 2.
    Kit.Tick(100.0f);
    EXPECT_EQ(Kit.charges[0], 2.0f);
    EXPECT_EQ(Kit.Charges(1), 2);
}

TEST(AbilityKit, UseNeedsTheWholeCost)
{
    struct Case
    {
        float Cost;
        bool bUsed;
        float ResourceAfter;
        int ChargesAfter;
    };
    // The first use leaves 70 of 100; exactly the cost is enough, 0.01 short changes nothing.
    const Case Cases[] = {{70.0f, true, 0.0f, 0}, {70.01f, false, 70.0f, 1}};
    for (const Case& Each : Cases)
    {
        ClassDef Class = Bulwark();
        // Slot 1 holds ability 2. Its cost is changed in the definition before the build, so the
        // kit starts with it.
        Class.abilities[1].cost = Each.Cost;
        AbilityKit Kit = BuildAbilityKit(Class, {});
        ASSERT_TRUE(Kit.TryUse(1));
        ASSERT_EQ(Kit.Resource(), 70.0f);
        // A copy is needed because TryUse changes the kit in place. It shows that using ability 2,
        // or failing to, leaves the half of the state belonging to ability 1 alone.
        const std::vector<float> ChargesBefore = Kit.charges;

        // CanUse has to be asked before TryUse: once the use succeeds, the charge is gone and the
        // answer would be false.
        EXPECT_EQ(Kit.CanUse(2), Each.bUsed) << Each.Cost;
        EXPECT_EQ(Kit.TryUse(2), Each.bUsed) << Each.Cost;
        EXPECT_EQ(Kit.Resource(), Each.ResourceAfter) << Each.Cost;
        EXPECT_EQ(Kit.Charges(2), Each.ChargesAfter) << Each.Cost;
        EXPECT_EQ(Kit.charges[0], ChargesBefore[0]) << Each.Cost;
    }
}

TEST(AbilityKit, TickRegeneratesUpToTheMaximumAndIgnoresBadSteps)
{
    AbilityKit Kit = BuildAbilityKit(Bulwark(), {});
    ASSERT_TRUE(Kit.TryUse(2));
    EXPECT_EQ(Kit.Resource(), 30.0f);

    // The same kit takes each bad step in turn, so any effect would carry over. A step of -5 s
    // would remove 25 resource, and NaN would turn the pool into NaN for good.
    for (const float Bad : {-5.0f, NaN, -std::numeric_limits<float>::infinity()})
    {
        Kit.Tick(Bad);
        EXPECT_EQ(Kit.Resource(), 30.0f) << Bad;
        EXPECT_EQ(Kit.charges[1], 0.0f) << Bad;
    }

    // 2 s give 2 * 5 = 10 resource and 2 / 20 = 0.1 charge. The 1000 s step further down
    // overshoots both limits and must stop at 100 and 1.
    Kit.Tick(2.0f);
    EXPECT_EQ(Kit.Resource(), 40.0f);
    EXPECT_EQ(Kit.charges[1], 0.1f);
    Kit.Tick(1000.0f);
    EXPECT_EQ(Kit.Resource(), 100.0f);
    EXPECT_EQ(Kit.charges[1], 1.0f);
}

TEST(AbilityKit, AbilitiesWithoutCooldownOrChargesNeverRecharge)
{
    ClassDef Class = Bulwark();
    // A cooldown of 0, a negative cooldown and a maximum of 0 charges. Costs are 0, so a charge is
    // all that a use can lack.
    Class.abilities = {{1, 0.0f, 0.0f, 1}, {2, -4.0f, 0.0f, 1}, {3, 5.0f, 0.0f, 0}};
    AbilityKit Kit = BuildAbilityKit(Class, {});
    ASSERT_TRUE(Kit.TryUse(1));
    ASSERT_TRUE(Kit.TryUse(2));
    EXPECT_FALSE(Kit.CanUse(3));
    // With a cooldown of 0 or less there is no recharge rate to divide by, so a spent charge stays
    // spent instead of returning at once.
    Kit.Tick(1000.0f);
    EXPECT_EQ(Kit.charges, (std::vector<float>{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(Kit.CooldownRemaining(1), 0.0f);
    EXPECT_EQ(Kit.CooldownRemaining(2), 0.0f);
    // Held at 0 charges by its maximum, this ability reports the full (1 - 0) * 5 = 5 s however
    // long the kit ticks.
    EXPECT_EQ(Kit.CooldownRemaining(3), 5.0f);
}

TEST(AbilityKit, LookupsTakeTheFirstAbilityAndMissUnknownIds)
{
    ClassDef Class = Bulwark();
    // A second ability with id 1 but a single charge. Reading 2 charges below proves that the
    // first entry answered.
    Class.abilities.push_back({1, 4.0f, 0.0f, 1});
    AbilityKit Kit = BuildAbilityKit(Class, {});
    EXPECT_EQ(Kit.IndexOf(1), 0u);
    EXPECT_EQ(Kit.Charges(1), 2);

    // A miss returns the number of abilities, one past the last slot, so a caller must compare
    // before indexing with it.
    EXPECT_EQ(Kit.IndexOf(42), Kit.abilities.size());
    EXPECT_FALSE(Kit.CanUse(42));
    EXPECT_FALSE(Kit.TryUse(42));
    EXPECT_EQ(Kit.Charges(42), 0);
    EXPECT_EQ(Kit.CooldownRemaining(42), 0.0f);
    EXPECT_EQ(Kit.Resource(), 100.0f);
}

TEST(AbilityKit, ValidateClassDefReportsEveryProblemInOrder)
{
    struct Case
    {
        const char* Name;
        float ResourceMax;
        std::vector<AbilityDef> Abilities;
        std::vector<std::string> Expected;
    };
    // The resource maximum is reported first, then for one ability duplicate, cooldown, cost and
    // charges. An id used three times gives two messages, one per repeat. A cost or maximum of NaN
    // counts as too costly, so the check must fail unless cost <= maximum holds. Ids print as
    // unsigned, which turns -1 into 4294967295.
    const Case Cases[] = {
        {"valid", 100.0f, Bulwark().abilities, {}},
        {"no abilities", 100.0f, {}, {}},
        {"zero maximum", 0.0f, {{7, 10.0f, 10.0f, 1}},
         {"resource max must be positive", "cost above resource max: ability 7"}},
        {"maximum not a number", NaN, {{7, 10.0f, 0.0f, 1}},
         {"resource max must be positive", "cost above resource max: ability 7"}},
        {"cost not a number", 100.0f, {{7, 10.0f, NaN, 1}}, {"cost above resource max: ability 7"}},
        {"triple id", 100.0f, {{1, 10.0f, 0.0f, 1}, {1, 10.0f, 0.0f, 1}, {1, 10.0f, 0.0f, 1}},
         {"duplicate ability id 1", "duplicate ability id 1"}},
        {"short cooldown", 100.0f, {{3, 0.05f, 0.0f, 1}, {4, 0.1f, 0.0f, 1}}, {"cooldown below 0.1s: ability 3"}},
        {"zero charges", 100.0f, {{5, 1.0f, 0.0f, 0}}, {"zero charges: ability 5"}},
        {"cost equal to the maximum", 100.0f, {{5, 1.0f, 100.0f, 1}}, {}},
        {"negative id", 100.0f, {{-1, 1.0f, 0.0f, 0}}, {"zero charges: ability 4294967295"}},
        {"every problem of one ability", 100.0f, {{2, 1.0f, 0.0f, 1}, {2, 0.0f, 101.0f, 0}},
         {"duplicate ability id 2", "cooldown below 0.1s: ability 2", "cost above resource max: ability 2",
          "zero charges: ability 2"}},
    };
    for (const Case& Each : Cases)
    {
        ClassDef Class;
        Class.resource_max = Each.ResourceMax;
        Class.abilities = Each.Abilities;
        // Whole lists are compared, so a missing, extra or reordered message fails as well as a
        // changed text.
        EXPECT_EQ(ValidateClassDef(Class), Each.Expected) << Each.Name;
    }
}
