// Tests of talent effects: ability modifiers per rank, summed stat modifiers, applying them and the effects check.
#include "HalcrestCore/TalentEffects.h"

#include "CoreTestHelpers.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

using namespace HalcrestCore;
using namespace HalcrestCoreTests;

namespace
{
// Checks how effects attached to talent nodes become ability modifiers and stat sums, depending on
// the ranks a TalentState holds. TreeOf builds plain trees without prerequisites, StateWithRanks
// turns a list of ranks into a state, and the state then goes with the effects into
// SumStatModifiers or CollectAbilityModifiers. StatModifiers::Apply is tested on sums filled in by
// hand, and ValidateTalentEffects compares a list of effects with a tree and returns its messages
// in order.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// The order of Ids matters: the rank lists given to StateWithRanks are matched to the nodes by
// position.
TalentTree TreeOf(std::vector<int32_t> Ids)
{
    TalentTree Tree;
    for (const int32_t Id : Ids)
    {
        TalentNode Node;
        Node.id = Id;
        Node.max_rank = 3;
        Tree.nodes.push_back(Node);
    }
    return Tree;
}

// Node 101 adds 40 maximum health; node 106 shortens ability 3's cooldown.
std::vector<TalentEffect> SampleEffects()
{
    TalentEffect Health;
    Health.node_id = 101;
    // The two numbers are the amount added and the factor. A factor of 1 keeps the product neutral
    // at any rank.
    Health.stats = {{TalentStatKind::max_health, 40.0f, 1.0f}};
    TalentEffect Cooldown;
    Cooldown.node_id = 106;
    Cooldown.ability = {{AbilityModifierKind::cooldown_multiplier, 3, 0.92f}};
    return {Health, Cooldown};
}
}

TEST(TalentEffects, RanksSelectTheEffects)
{
    const TalentTree Tree = TreeOf({101, 106});
    const std::vector<TalentEffect> Effects = SampleEffects();

    // Node 101 gets rank 2 and node 106 rank 1.
    const TalentState Both = StateWithRanks(Tree, {2, 1});
    const StatModifiers Stats = SumStatModifiers(Effects, Both);
    // Slot 0 is maximum health: 2 ranks * 40 = 80, with the factor still 1 * 1.
    EXPECT_EQ(Stats.add[0], 80.0f);
    EXPECT_EQ(Stats.mul[0], 1.0f);
    const std::vector<AbilityModifier> Modifiers = CollectAbilityModifiers(Effects, Both);
    ASSERT_EQ(Modifiers.size(), 1u);
    EXPECT_EQ(Modifiers[0].kind, AbilityModifierKind::cooldown_multiplier);
    EXPECT_EQ(Modifiers[0].ability_id, 3);
    EXPECT_EQ(Modifiers[0].value, 0.92f);

    // At rank 0 node 106 contributes nothing, whatever node 101 holds.
    EXPECT_TRUE(CollectAbilityModifiers(Effects, StateWithRanks(Tree, {2, 0})).empty());
    // Node 106 has three ranks here but carries no stats, so the sums must equal a newly made
    // StatModifiers.
    const StatModifiers Neutral = SumStatModifiers(Effects, StateWithRanks(Tree, {0, 3}));
    EXPECT_EQ(Neutral.add, StatModifiers{}.add);
    EXPECT_EQ(Neutral.mul, StatModifiers{}.mul);
}

TEST(TalentEffects, AbilityListRepeatsWholePerRank)
{
    TalentEffect Effect;
    Effect.node_id = 7;
    Effect.ability = {{AbilityModifierKind::cost_multiplier, 1, 0.5f}, {AbilityModifierKind::extra_charge, 2, 1.0f}};
    TalentEffect Unknown;
    Unknown.node_id = 99; // not in the tree: rank 0
    Unknown.ability = Effect.ability;
    // Two ranks of a two-entry list give 4 modifiers. A fifth would mean that the effect of the
    // missing node had been counted.
    const std::vector<AbilityModifier> Modifiers =
        CollectAbilityModifiers({Effect, Unknown}, StateWithRanks(TreeOf({7}), {2}));
    ASSERT_EQ(Modifiers.size(), 4u);
    // The whole list is repeated for each rank, so the kinds alternate instead of standing in
    // groups.
    const AbilityModifierKind Expected[] = {AbilityModifierKind::cost_multiplier, AbilityModifierKind::extra_charge,
                                            AbilityModifierKind::cost_multiplier, AbilityModifierKind::extra_charge};
    for (size_t Index = 0; Index < 4; ++Index)
    {
        EXPECT_EQ(Modifiers[Index].kind, Expected[Index]) << Index;
    }
}

TEST(TalentEffects, StatModifiersMultiplyPerRankAndSkipUnknownKinds)
{
    TalentEffect Effect;
    Effect.node_id = 7;
    // Kinds 5 and -1 lie just outside the slots on either side. Used as an index unchecked, they
    // would reach past the arrays.
    Effect.stats = {{TalentStatKind::move_speed, 0.0f, 1.1f},
                    {TalentStatKind::resist, 0.05f, 1.0f},
                    {static_cast<TalentStatKind>(5), 100.0f, 3.0f},
                    {static_cast<TalentStatKind>(-1), 100.0f, 3.0f}};
    const StatModifiers Stats = SumStatModifiers({Effect}, StateWithRanks(TreeOf({7}), {2}));
    // Exact equality holds because the factor is multiplied in once per rank, starting from 1.
    // Another way of raising it to a power might round differently.
    EXPECT_EQ(Stats.mul[4], 1.1f * 1.1f);
    EXPECT_FLOAT_EQ(Stats.mul[4], 1.21f);
    EXPECT_EQ(Stats.add[3], 0.05f + 0.05f);
    // The amounts of 100 and factors of 3 must not end up in the first slot either.
    EXPECT_EQ(Stats.add[0], 0.0f);
    EXPECT_EQ(Stats.mul[0], 1.0f);
}

TEST(TalentEffects, RanksCountUpToTheLimit)
{
    // A tree whose budget and maximum rank allow billions of ranks adopts them; they count up to the limit.
    TalentTree Tree = TreeOf({5});
    // Both limits have to be raised, since a rank must fit the node's maximum and its cost must
    // fit the budget.
    Tree.point_budget = std::numeric_limits<uint32_t>::max();
    Tree.nodes[0].max_rank = std::numeric_limits<uint32_t>::max();
    TalentEffect Effect;
    Effect.node_id = 5;
    Effect.ability = {{AbilityModifierKind::extra_charge, 3, 1.0f}, {AbilityModifierKind::cost_multiplier, 3, 0.5f}};
    Effect.stats = {{TalentStatKind::max_shield, 1.0f, 1.0f}};

    struct Case
    {
        uint32_t Rank;
        uint32_t Counted;
    };
    // The cases sit below the limit, on it, one above it and at the largest 32-bit value.
    const Case Cases[] = {
        {3, 3},
        {MaxRanksApplied, MaxRanksApplied},
        {MaxRanksApplied + 1, MaxRanksApplied},
        {std::numeric_limits<uint32_t>::max(), MaxRanksApplied},
    };
    for (const Case& Each : Cases)
    {
        TalentState State(Tree);
        // Adopting the rank in one call avoids billions of single rank-ups. The state accepts the
        // full rank, and the limit takes effect later, when modifiers are counted.
        ASSERT_TRUE(State.ApplyAllocations({{5, Each.Rank}})) << Each.Rank;
        // Each counted rank adds exactly 1, so the sum reads directly as the number of ranks
        // counted.
        EXPECT_EQ(SumStatModifiers({Effect}, State).add[1], static_cast<float>(Each.Counted)) << Each.Rank;
        // The effect has two ability modifiers, hence twice the counted ranks.
        EXPECT_EQ(CollectAbilityModifiers({Effect}, State).size(), 2 * size_t{Each.Counted}) << Each.Rank;
    }
}

TEST(TalentEffects, ApplyAddsThenMultiplies)
{
    StatModifiers Stats;
    Stats.add[0] = 80.0f;
    Stats.mul[0] = 0.5f;
    Stats.mul[2] = 1.25f;
    struct Case
    {
        int Kind;
        float Base;
        float Expected;
    };
    // For kind 0, (100 + 80) * 0.5 = 90, while multiplying first would give 130. Kind 2 has a
    // factor alone, 40 * 1.25 = 50, and kind 1 was left neutral. Kinds without a slot return the
    // base value unchanged.
    const Case Cases[] = {{0, 100.0f, 90.0f}, {2, 40.0f, 50.0f}, {1, 50.0f, 50.0f},
                          {7, 100.0f, 100.0f}, {5, 100.0f, 100.0f}, {-1, 100.0f, 100.0f}};
    for (const Case& Each : Cases)
    {
        EXPECT_EQ(Stats.Apply(Each.Kind, Each.Base), Each.Expected) << "kind " << Each.Kind;
    }
}

TEST(TalentEffects, ValidateTalentEffectsReportsEveryProblemInOrder)
{
    using enum AbilityModifierKind;
    const auto Effect = [](int32_t NodeId, std::vector<AbilityModifier> Ability, std::vector<StatModifier> Stats) {
        return TalentEffect{NodeId, std::move(Ability), std::move(Stats)};
    };
    struct Case
    {
        const char* Name;
        std::vector<TalentEffect> Effects;
        std::vector<std::string> Expected;
    };
    // A repeated node is reported from its second entry on, and an unknown node once per entry, so
    // two effects for node 8 give three messages. Extra charges are added, not multiplied, so a
    // negative value passes. NaN passes because it does not compare as zero or less. The negative
    // stat case has a negative amount as well, but its one message concerns the factor.
    const Case Cases[] = {
        {"valid", SampleEffects(), {}},
        {"unknown node", {Effect(999, {}, {})}, {"effect for unknown node id 999"}},
        {"duplicate node", {Effect(5, {}, {}), Effect(5, {}, {})}, {"duplicate effect for node 5"}},
        {"zero cost multiplier", {Effect(5, {{cost_multiplier, 1, 0.0f}}, {})}, {"non-positive multiplier: node 5"}},
        {"each multiplying kind",
         {Effect(5, {{cooldown_multiplier, 1, -1.0f}, {resource_max, 0, 0.0f}, {resource_regen, 0, -2.0f}}, {})},
         {"non-positive multiplier: node 5", "non-positive multiplier: node 5", "non-positive multiplier: node 5"}},
        {"extra charges and unknown kinds pass",
         {Effect(5, {{extra_charge, 1, -1.0f}, {static_cast<AbilityModifierKind>(9), 1, -1.0f}}, {})},
         {}},
        {"negative stat factor", {Effect(5, {}, {{TalentStatKind::max_health, -100.0f, -2.0f}})},
         {"non-positive stat multiplier: node 5"}},
        {"not a number passes", {Effect(5, {{cost_multiplier, 1, NaN}}, {{TalentStatKind::resist, 0.0f, NaN}})}, {}},
        {"every problem of one effect",
         {Effect(5, {}, {}), Effect(5, {{cost_multiplier, 1, 0.0f}}, {{}, {TalentStatKind::resist, 0.0f, 0.0f}})},
         {"duplicate effect for node 5", "non-positive multiplier: node 5", "non-positive stat multiplier: node 5"}},
        {"unknown and duplicate", {Effect(8, {}, {}), Effect(8, {}, {})},
         {"effect for unknown node id 8", "effect for unknown node id 8", "duplicate effect for node 8"}},
    };
    // Nodes 101 and 106 make the sample effects valid, node 5 serves the other cases, and 8 and
    // 999 are left out on purpose.
    const TalentTree Tree = TreeOf({5, 101, 106});
    for (const Case& Each : Cases)
    {
        // Comparing whole vectors checks the number and order of the messages as well as their
        // text.
        EXPECT_EQ(ValidateTalentEffects(Each.Effects, Tree), Each.Expected) << Each.Name;
    }
}
