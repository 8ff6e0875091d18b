// Tests of item rolls: budgets, stat and perk draws, the roll check, upgrade costs and upgrades.
#include "HalcrestCore/ItemRolls.h"

#include "HalcrestCore/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <numeric>
#include <set>

using namespace HalcrestCore;

namespace
{
// SplitMix64 adds this constant to its state on every draw, so after n draws the state is Seed + n
// * RandomIncrement modulo 2^64, whatever values came out. DrawsTaken depends on this to count
// draws without replaying them.
constexpr uint64_t RandomIncrement = 0x9E3779B97F4A7C15ull;
constexpr uint32_t MaxU32 = std::numeric_limits<uint32_t>::max();

// The fixed instance_id of 1 lets RollDrawsInTheFixedOrder see that RollItem carries the given
// item into its result.
ItemInstance ItemOf(uint32_t Level, uint32_t Rarity)
{
    ItemInstance Item;
    Item.instance_id = 1;
    Item.level = Level;
    Item.rarity = Rarity;
    return Item;
}

// The cast takes any number, so a test can also pass kinds beyond the named ones, such as 5, 6 and
// 7 in StatCountFollowsTheDistinctKinds.
std::vector<ItemStatKind> KindsOf(std::initializer_list<int32_t> Values)
{
    std::vector<ItemStatKind> Kinds;
    for (const int32_t Value : Values)
    {
        Kinds.push_back(static_cast<ItemStatKind>(Value));
    }
    return Kinds;
}

const std::vector<ItemStatKind> AllKinds = KindsOf({0, 1, 2, 3, 4});

// The number of draws taken from a state, read back from SplitMix64's additive state.
uint64_t DrawsTaken(uint64_t Seed, uint64_t State, uint64_t MostDraws)
{
    // The bound is inclusive, so both no draws and exactly MostDraws can be recognised.
    for (uint64_t Draws = 0; Draws <= MostDraws; ++Draws)
    {
        // Unsigned arithmetic wraps the same way as the generator's state, so a state that has
        // passed 2^64 still matches.
        if (Seed + Draws * RandomIncrement == State)
        {
            return Draws;
        }
    }
    // No count up to MostDraws fits. The largest 64-bit value cannot be mistaken for a real count,
    // so the caller's comparison fails.
    return std::numeric_limits<uint64_t>::max();
}

// A plain Fisher-Yates over the whole list 1 to PoolSize, the reference for the sparse draw.
std::vector<uint32_t> DensePick(uint32_t Count, uint32_t PoolSize, uint64_t& State)
{
    std::vector<uint32_t> Ids(PoolSize);
    std::iota(Ids.begin(), Ids.end(), 1u);
    std::vector<uint32_t> Picked;
    // Stopping at the smaller of the two keeps PoolSize - Index at 1 or more, so the modulo below
    // has no zero divisor.
    for (uint32_t Index = 0; Index < std::min(Count, PoolSize); ++Index)
    {
        // The pick falls between Index and PoolSize - 1, which leaves the ids already settled at
        // the front alone. With PoolSize 5 and Index 2, the draw modulo 3 is 0 to 2 and the pick
        // is 2 to 4.
        const uint64_t Pick = Index + NextRandomU64(State) % (PoolSize - Index);
        std::swap(Ids[Index], Ids[Pick]);
        Picked.push_back(Ids[Index]);
    }
    return Picked;
}

// Adds in list order and in single precision. The distribution test compares this sum with the
// budget without any upward tolerance, so changing the order or the type changes what that test
// demands.
float SumOf(const std::vector<ItemStat>& Stats)
{
    float Sum = 0.0f;
    for (const ItemStat& Stat : Stats)
    {
        Sum += Stat.value;
    }
    return Sum;
}

using Messages = std::vector<std::string>;
}

TEST(ItemRolls, BudgetCapPerkSlotsAndNames)
{
    struct Case
    {
        uint32_t Level, Rarity;
        float Budget, Cap;
    };
    // In these rows the budget is 10 per level times a rarity factor, and the cap is 0.6 of the
    // budget: level 10 at rarity 2 gives 10 * 10 * 1.5 = 150 and a cap of 90. Rarity 5 is expected
    // to give the same figures as rarity 0, and level 0 gives no budget at all.
    const Case Cases[] = {{10, 2, 150.0f, 90.0f}, {10, 0, 100.0f, 60.0f}, {10, 5, 100.0f, 60.0f}, {1, 4, 20.0f, 12.0f},
        {0, 3, 0.0f, 0.0f}};
    for (const Case& C : Cases)
    {
        EXPECT_EQ(StatBudget(C.Level, C.Rarity), C.Budget) << C.Level << "/" << C.Rarity;
        EXPECT_EQ(StatCap(C.Level, C.Rarity), C.Cap) << C.Level << "/" << C.Rarity;
    }

    // Rarities 5 and 6 lie past the last one with slots and must yield none.
    const uint32_t Slots[] = {0, 1, 1, 2, 3, 0, 0};
    for (uint32_t Rarity = 0; Rarity < std::size(Slots); ++Rarity)
    {
        EXPECT_EQ(PerkSlotsForRarity(Rarity), Slots[Rarity]) << Rarity;
    }

    const char* Names[] = {"damage", "health", "shield", "resist", "handling", "unknown"};
    for (int32_t Kind = 0; Kind < 6; ++Kind)
    {
        EXPECT_EQ(ItemStatName(static_cast<ItemStatKind>(Kind)), Names[Kind]);
    }
    EXPECT_EQ(ItemStatName(static_cast<ItemStatKind>(-1)), "unknown");
}

TEST(ItemRolls, StatCountFollowsTheDistinctKinds)
{
    struct Case
    {
        std::vector<ItemStatKind> Allowed;
        size_t Fewest, Most;
    };
    // Repeated kinds count once, so {0, 0, 1} always gives two stats. With three or more distinct
    // kinds the count varies from 2 up to the number of kinds, but stops at 5 even when eight are
    // allowed.
    const Case Cases[] = {
        {KindsOf({0, 0, 1}), 2, 2},
        {KindsOf({3}), 1, 1},
        {{}, 0, 0},
        {KindsOf({0, 1, 2, 3, 4, 5, 6, 7}), 2, 5},
    };
    for (const Case& C : Cases)
    {
        std::set<size_t> Seen;
        // The seeds are fixed, so the set of counts seen is the same on every run. There must be
        // enough of them for each count from Fewest to Most to turn up.
        for (uint64_t Seed = 0; Seed < 200; ++Seed)
        {
            uint64_t State = Seed;
            const RolledItem Rolled = RollItem(ItemOf(10, 1), C.Allowed, 4, State);
            Seen.insert(Rolled.stats.size());
            std::set<ItemStatKind> Kinds;
            for (const ItemStat& Stat : Rolled.stats)
            {
                EXPECT_NE(std::find(C.Allowed.begin(), C.Allowed.end(), Stat.stat), C.Allowed.end());
                Kinds.insert(Stat.stat);
            }
            EXPECT_EQ(Kinds.size(), Rolled.stats.size()) << "stats of one kind are rolled once";
        }
        EXPECT_EQ(*Seen.begin(), C.Fewest);
        EXPECT_EQ(*Seen.rbegin(), C.Most);
        // For the eight-kind case this is 5 - 2 + 1 = 4 different counts: 2, 3, 4 and 5.
        EXPECT_EQ(Seen.size(), C.Most - C.Fewest + 1) << "every count in between occurs";
    }
}

TEST(ItemRolls, RollDrawsInTheFixedOrder)
{
    const uint64_t Seed = 12345;
    uint64_t State = Seed;
    const RolledItem Rolled = RollItem(ItemOf(10, 3), KindsOf({4, 2, 0}), 6, State);

    // The reference draws: the count, then one per stat for the kinds, the shares, then the perks.
    uint64_t Reference = Seed;
    // Three distinct kinds allow two or three stats, hence 2 plus a draw modulo 2.
    const uint64_t Count = 2 + NextRandomU64(Reference) % 2;
    std::vector<ItemStatKind> Kinds = KindsOf({4, 2, 0});
    std::vector<ItemStat> Expected;
    for (uint64_t Index = 0; Index < Count; ++Index)
    {
        // A partial shuffle: position Index swaps with itself or a later one, so a kind already
        // chosen cannot come up again. The 3 is the size of the kind list.
        std::swap(Kinds[Index], Kinds[Index + NextRandomU64(Reference) % (3 - Index)]);
        Expected.push_back({Kinds[Index], 0.0f});
    }
    // The shares continue on the same state, so they must be drawn after all the kinds and before
    // the perks. Any other order would give different values from the same seed.
    DistributeStatBudget(Expected, StatBudget(10, 3), StatCap(10, 3), Reference);
    // Rarity 3 has two perk slots, and 6 is the pool size passed to RollItem above.
    const std::vector<uint32_t> Perks = PickPerks(2, 6, Reference);

    ASSERT_EQ(Rolled.stats.size(), Expected.size());
    for (size_t Index = 0; Index < Expected.size(); ++Index)
    {
        EXPECT_EQ(Rolled.stats[Index].stat, Expected[Index].stat);
        EXPECT_EQ(Rolled.stats[Index].value, Expected[Index].value);
    }
    EXPECT_EQ(Rolled.perks, Perks);
    // Equal end states show that RollItem made no draw beyond the reference ones, which comparing
    // the results alone would not reveal.
    EXPECT_EQ(State, Reference);
    EXPECT_EQ(Rolled.item.instance_id, 1u);
    EXPECT_EQ(Rolled.item.level, 10u);
}

TEST(ItemRolls, RollTakesOneDrawPerStepAndNoCountDrawForTwoKinds)
{
    struct Case
    {
        std::vector<ItemStatKind> Allowed;
        uint32_t Rarity;
        uint32_t PoolSize;
        bool CountDrawn;
    };
    const Case Cases[] = {
        {KindsOf({0, 1}), 0, 8, false},
        {KindsOf({0, 1, 2}), 4, 8, true},
        {KindsOf({1}), 4, 2, false}, // three slots, two perks in the pool
        {{}, 2, 0, false},
    };
    for (const Case& C : Cases)
    {
        const uint64_t Seed = 99;
        uint64_t State = Seed;
        const RolledItem Rolled = RollItem(ItemOf(20, C.Rarity), C.Allowed, C.PoolSize, State);
        // A stat costs two draws, one for its kind and one for its share, and a perk costs one.
        // Two kinds at rarity 0 take 0 + 2 * 2 + 0 = 4 draws; three kinds at rarity 4 take 1 + 2 *
        // 2 + 3 = 8 or 1 + 2 * 3 + 3 = 10.
        const uint64_t Expected = (C.CountDrawn ? 1 : 0) + 2 * Rolled.stats.size() + Rolled.perks.size();
        EXPECT_EQ(DrawsTaken(Seed, State, 32), Expected);
        EXPECT_EQ(Rolled.perks.size(), std::min(PerkSlotsForRarity(C.Rarity), C.PoolSize));
    }
}

TEST(ItemRolls, EveryRollPassesItsOwnCheckAtEveryLevelAndRarity)
{
    // With the cap taken as budget * 0.6 in single precision, 61% of level-10 common rolls failed here.
    for (uint64_t Seed = 0; Seed < 2000; ++Seed)
    {
        uint64_t State = Seed;
        const RolledItem Rolled = RollItem(ItemOf(10, 0), KindsOf({0, 1}), 5, State);
        ASSERT_EQ(ValidateRolledItem(Rolled), Messages{}) << "seed " << Seed;
    }

    // One state runs through all levels and rarities, so a failing roll depends on every roll
    // before it and cannot be reproduced from its level and rarity alone.
    uint64_t State = 7;
    for (uint32_t Level = 1; Level <= 5000; ++Level)
    {
        // Runs past rarity 4 on purpose, so that rarities without figures of their own are rolled
        // and checked too.
        for (uint32_t Rarity = 0; Rarity < 7; ++Rarity)
        {
            const RolledItem Rolled = RollItem(ItemOf(Level, Rarity), Level % 2 ? AllKinds : KindsOf({2, 3}), 5, State);
            ASSERT_EQ(ValidateRolledItem(Rolled), Messages{}) << "level " << Level << " rarity " << Rarity;
        }
    }

    // Levels where the two written forms of the budget round apart, and the ends of the range.
    const uint32_t HighLevels[] = {3355445, 16777217, 123456789, 1u << 31, MaxU32 - 1, MaxU32};
    for (const uint32_t Level : HighLevels)
    {
        for (uint32_t Rarity = 0; Rarity < 5; ++Rarity)
        {
            for (uint64_t Seed = 0; Seed < 200; ++Seed)
            {
                uint64_t Draws = Seed;
                const RolledItem Rolled = RollItem(ItemOf(Level, Rarity), AllKinds, 5, Draws);
                ASSERT_EQ(ValidateRolledItem(Rolled), Messages{}) << "level " << Level << " rarity " << Rarity;
            }
        }
    }
}

TEST(ItemRolls, DistributionStaysWithinCapAndBudgetAndPlacesTheOverflow)
{
    struct Case
    {
        size_t StatCount;
        float Budget, Cap;
        bool Filled; // the caps leave room for the whole budget
    };
    // Filled holds when StatCount * Cap reaches the budget: 5 * 300 = 1500 covers 1234.5, but 3 *
    // 20 = 60 does not cover 100, so there each stat ends at its cap and 40 stays unplaced.
    const Case Cases[] = {
        {2, 100.0f, 60.0f, true},
        {5, 137.5f, 137.5f, true},
        {5, 1234.5f, 300.0f, true},
        {3, 99999.0f, 1e9f, true},
        {3, 100.0f, 20.0f, false},
        {1, 100.0f, 60.0f, false},
    };
    for (const Case& C : Cases)
    {
        for (uint64_t Seed = 0; Seed < 1000; ++Seed)
        {
            std::vector<ItemStat> Stats(C.StatCount);
            uint64_t State = Seed;
            DistributeStatBudget(Stats, C.Budget, C.Cap, State);
            // Moving overflow from capped stats to others must not draw again, or the perks rolled
            // afterwards would change with the caps.
            EXPECT_EQ(DrawsTaken(Seed, State, 8), C.StatCount);
            for (const ItemStat& Stat : Stats)
            {
                EXPECT_GE(Stat.value, 0.0f);
                EXPECT_LE(Stat.value, C.Cap);
            }
            const float Sum = SumOf(Stats);
            // The sum may not pass the budget by even one rounding step, while the check below
            // lets it fall short by a relative 2e-6, about 0.0002 for a budget of 100.
            EXPECT_LE(Sum, C.Budget) << C.Budget << " seed " << Seed;
            const float Expected = C.Filled ? C.Budget : C.Cap * static_cast<float>(C.StatCount);
            EXPECT_NEAR(Sum, Expected, Expected * 2e-6f) << C.Budget << " seed " << Seed;
        }
    }
}

TEST(ItemRolls, DistributionSkipsEmptyInputAndSharesEvenlyWithoutWeight)
{
    // NaN compares false with everything, so a plain test for "zero or less" would let it through
    // and spoil the values.
    for (const float Budget : {0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN()})
    {
        std::vector<ItemStat> Stats(2, ItemStat{ItemStatKind::Damage, 3.0f});
        uint64_t State = 1;
        DistributeStatBudget(Stats, Budget, 60.0f, State);
        EXPECT_EQ(State, 1u);
        EXPECT_EQ(Stats[0].value, 3.0f);
    }
    std::vector<ItemStat> None;
    uint64_t State = 1;
    DistributeStatBudget(None, 100.0f, 60.0f, State);
    EXPECT_EQ(State, 1u);

    // This seed's first draw is exactly 0: the weights fall back to 1 each instead of sharing out 0 / 0.
    uint64_t ZeroDraw = 5618432;
    std::vector<ItemStat> One(1);
    // The cap equals the budget so that a single stat can take all 100; a cap of 60 would hide the
    // full share.
    DistributeStatBudget(One, 100.0f, 100.0f, ZeroDraw);
    EXPECT_EQ(One[0].value, 100.0f);
}

TEST(ItemRolls, PickPerksDrawsDistinctIdsLikeAFullShuffle)
{
    uint64_t State = 3;
    // Three perks from a pool of two yield both ids in the order drawn, so they are sorted before
    // the comparison.
    std::vector<uint32_t> Both = PickPerks(3, 2, State);
    std::sort(Both.begin(), Both.end());
    EXPECT_EQ(Both, (std::vector<uint32_t>{1, 2}));

    for (const auto& [Count, PoolSize] : {std::pair{0u, 5u}, std::pair{3u, 0u}})
    {
        uint64_t Untouched = 3;
        EXPECT_TRUE(PickPerks(Count, PoolSize, Untouched).empty());
        EXPECT_EQ(Untouched, 3u);
    }

    for (uint32_t PoolSize = 1; PoolSize <= 12; ++PoolSize)
    {
        // Counts 1, 4, 7, 10 and 13 include one above the largest pool, so every pool size is also
        // asked for more than it holds.
        for (uint32_t Count = 1; Count <= 13; Count += 3)
        {
            for (uint64_t Seed = 0; Seed < 50; ++Seed)
            {
                uint64_t Sparse = Seed;
                uint64_t Dense = Seed;
                // The vectors must agree in order as well as content, so the sparse draw has to
                // follow the swaps of the full shuffle exactly.
                EXPECT_EQ(PickPerks(Count, PoolSize, Sparse), DensePick(Count, PoolSize, Dense));
                EXPECT_EQ(Sparse, Dense);
            }
        }
    }
}

TEST(ItemRolls, ValidatorReportsEveryProblemInCheckOrder)
{
    struct Case
    {
        const char* What;
        uint32_t Rarity;
        std::vector<ItemStat> Stats;
        std::vector<uint32_t> Perks;
        Messages Expected;
    };
    using K = ItemStatKind;
    const float NaN = std::numeric_limits<float>::quiet_NaN();
    // At level 10 and rarity 0 the budget is 100 and the cap 60. The budget check has some
    // tolerance, as 60 + 40.01 = 100.01 passes, but the cap has none that would admit 60.001. NaN
    // is reported as above the cap and not as above the budget. In the last row the second
    // handling stat gives a cap message and then a duplicate message, and the sum -2 + 70 + 61 +
    // 60 = 189 breaks the budget.
    const Case Cases[] = {
        {"valid", 1, {{K::Damage, 60.0f}, {K::Health, 15.0f}}, {4}, {}},
        {"at the cap and the budget's tolerance", 0, {{K::Damage, 60.0f}, {K::Health, 40.01f}}, {}, {}},
        {"perk on a common item", 0, {}, {1}, {"more perks than slots"}},
        {"negative value", 0, {{K::Shield, -1.0f}}, {}, {"negative stat value: shield"}},
        {"above the cap", 0, {{K::Health, 60.001f}}, {}, {"stat above cap: health"}},
        {"not a number", 0, {{K::Resist, NaN}}, {}, {"stat above cap: resist"}},
        {"two damage stats", 0, {{K::Damage, 10.0f}, {K::Damage, 10.0f}}, {}, {"duplicate stat: damage"}},
        {"above the budget", 0, {{K::Damage, 55.0f}, {K::Health, 55.0f}}, {}, {"stats above budget"}},
        {"duplicate perk", 4, {}, {7, 3, 7}, {"duplicate perk id 7"}},
        {"everything at once", 0,
            {{K::Handling, -2.0f}, {static_cast<K>(9), 70.0f}, {K::Handling, 61.0f}, {K::Damage, 60.0f}}, {5, 5},
            {"negative stat value: handling", "stat above cap: unknown", "stat above cap: handling",
                "duplicate stat: handling", "stats above budget", "more perks than slots", "duplicate perk id 5"}},
    };
    for (const Case& C : Cases)
    {
        RolledItem Item;
        Item.item = ItemOf(10, C.Rarity);
        Item.stats = C.Stats;
        Item.perks = C.Perks;
        EXPECT_EQ(ValidateRolledItem(Item), C.Expected) << C.What;
    }
}

TEST(ItemRolls, UpgradeCostGrowsPerStepAndSaturates)
{
    struct Case
    {
        uint32_t LevelsPerUpgrade;
        float BaseCost, Growth;
        uint32_t Level;
        uint32_t Cost;
    };
    // The cost is the base times the growth once per completed step, with (Level - 1) /
    // LevelsPerUpgrade steps: level 20 gives 19 / 10 = 1 step and 150, level 21 gives 2 steps and
    // 225. Level 0 counts as no steps instead of wrapping below zero. A base of 8e9 stays
    // saturated although half of it would fit, and a negative cost becomes 0.
    const Case Cases[] = {
        {10, 100.0f, 1.5f, 1, 100},
        {10, 100.0f, 1.5f, 10, 100},
        {10, 100.0f, 1.5f, 11, 150},
        {10, 100.0f, 1.5f, 20, 150},
        {10, 100.0f, 1.5f, 21, 225},
        {10, 100.0f, 1.5f, 0, 100},
        {0, 100.0f, 1.5f, 3, 225},           // a step of 0 counts as 1
        {1, 2.5f, 1.0f, 1, 3},               // rounded half up
        {10, 100.0f, 1000.0f, 31, MaxU32},   // 1e11 does not fit
        {1, 5e9f, 0.5f, 1, MaxU32},          // nor does the base cost alone
        {1, 8e9f, 0.5f, 2, MaxU32},          // reaching 2^32 ends the growth
        {1, 1e9f, 8.0f, 3, MaxU32},
        {1, 3e9f, 0.5f, 2, 1500000000},
        {1, 100.0f, 1.01f, 1000, 1277},      // at most 256 steps
        {1, -50.0f, 1.0f, 1, 0},
    };
    for (const Case& C : Cases)
    {
        UpgradeRules Rules;
        Rules.levels_per_upgrade = C.LevelsPerUpgrade;
        Rules.base_cost = C.BaseCost;
        Rules.cost_growth = C.Growth;
        RolledItem Item;
        Item.item = ItemOf(C.Level, 0);
        EXPECT_EQ(UpgradeCost(Rules, Item), C.Cost) << C.BaseCost << " * " << C.Growth << " at level " << C.Level;
    }
}

TEST(ItemRolls, UpgradeRaisesTheLevelRescalesAndPays)
{
    UpgradeRules Rules;
    Rules.levels_per_upgrade = 10;
    Rules.base_cost = 100.0f;
    Rules.cost_growth = 1.5f;
    // Tier 0 caps the level at (0 + 1) * 20, so going from 10 to 20 lands exactly on the cap and
    // is allowed.
    Rules.level_cap_per_tier = 20;

    RolledItem Item;
    Item.item = ItemOf(10, 0);
    // The 70 already exceeds the level-10 cap of 60, and the upgrade accepts it: the item is not
    // validated first, and only the new cap limits the result.
    Item.stats = {{ItemStatKind::Damage, 45.0f}, {ItemStatKind::Health, 70.0f}};
    Item.perks = {2};
    uint32_t Currency = 130;
    // Level 10 has no completed step, so the price is the base cost of 100 and 30 of the 130
    // remain.
    EXPECT_EQ(UpgradeItem(Rules, 0, Item, Currency), 0u);
    EXPECT_EQ(Item.item.level, 20u);
    EXPECT_EQ(Currency, 30u);
    EXPECT_FLOAT_EQ(Item.stats[0].value, 90.0f);  // twice the budget
    EXPECT_FLOAT_EQ(Item.stats[1].value, 120.0f); // 140 held at the new cap
    EXPECT_EQ(Item.perks, (std::vector<uint32_t>{2}));

    // An item without a budget keeps its stats.
    RolledItem Unlevelled;
    Unlevelled.item = ItemOf(0, 0);
    Unlevelled.stats = {{ItemStatKind::Damage, 5.0f}};
    Currency = 100;
    // The old budget is 0 here, so there is no ratio of new to old budget to scale by. The
    // currency equals the cost exactly, which is enough.
    EXPECT_EQ(UpgradeItem(Rules, 0, Unlevelled, Currency), 0u);
    EXPECT_EQ(Unlevelled.item.level, 10u);
    EXPECT_EQ(Unlevelled.stats[0].value, 5.0f);
}

TEST(ItemRolls, RefusedUpgradesChangeNothing)
{
    struct Case
    {
        const char* What;
        uint32_t LevelsPerUpgrade, CapPerTier, Tier, Level, Currency, Code;
    };
    // Code 1 means the level step is refused and code 2 that the currency falls short. Where 2 is
    // expected, the level checks have therefore passed: at tier 1 the cap is 40, level 21 is
    // allowed, and 149 is one short of 150. The row past the level range holds MaxU32 currency,
    // enough even for a saturated cost, so the refusal can come from the level alone.
    const Case Cases[] = {
        {"no levels per upgrade", 0, 100, 0, 10, 1000, 1},
        {"past the tier's cap", 10, 20, 0, 11, 1000, 1},
        {"short of the cost", 10, 20, 0, 10, 99, 2},
        {"a higher tier allows it", 10, 20, 1, 11, 149, 2},
        // The level would wrap past 32 bits (to 84 if counted there) although the cap allows it.
        {"past the level range", 100, MaxU32, 1, MaxU32 - 15, MaxU32, 1},
        // (Tier + 1) wraps to 0 in 32 bits; the cap is 2^32 levels, not 0.
        {"the highest tier", 10, 1, MaxU32, 10, 99, 2},
    };
    for (const Case& C : Cases)
    {
        UpgradeRules Rules;
        Rules.levels_per_upgrade = C.LevelsPerUpgrade;
        Rules.base_cost = 100.0f;
        Rules.cost_growth = 1.5f;
        Rules.level_cap_per_tier = C.CapPerTier;
        RolledItem Item;
        Item.item = ItemOf(C.Level, 0);
        Item.stats = {{ItemStatKind::Damage, 30.0f}};
        // UpgradeItem changes its argument in place, so it gets a copy and C.Currency stays
        // available for the comparison.
        uint32_t Currency = C.Currency;
        EXPECT_EQ(UpgradeItem(Rules, C.Tier, Item, Currency), C.Code) << C.What;
        EXPECT_EQ(Item.item.level, C.Level) << C.What;
        EXPECT_EQ(Item.stats[0].value, 30.0f) << C.What;
        EXPECT_EQ(Currency, C.Currency) << C.What;
    }

    UpgradeRules Rules;
    Rules.level_cap_per_tier = MaxU32;
    EXPECT_EQ(Rules.LevelCap(1), 2ull * MaxU32);
    // The product is 2^64 - 2^32, which still fits in 64 bits, so even the largest tier and cap
    // together do not overflow.
    EXPECT_EQ(Rules.LevelCap(MaxU32), (1ull << 32) * MaxU32);
}
