// Tests of loot drops: weighted picks, pity counters and floors over seeded rolls, and personal claims.
#include "HalcrestCore/Loot.h"

#include "CoreTestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

using namespace HalcrestCore;
using namespace HalcrestCoreTests;

namespace
{
// Sets only what the drop logic is tested on here; the slot keeps its default.
LootEntry Entry(uint32_t ItemId, uint32_t Rarity, float Weight)
{
    LootEntry Result;
    Result.item_id = ItemId;
    Result.rarity = Rarity;
    Result.weight = Weight;
    return Result;
}

// A common item three times as likely as a rare-plus one.
const std::vector<LootEntry> CommonAndEpic = {Entry(1, 0, 3.0f), Entry(2, 3, 1.0f)};
}

TEST(Loot, DefaultsOfTheRecords)
{
    const LootEntry Default;
    EXPECT_EQ(Default.slot, 5u);
    EXPECT_EQ(Default.weight, 1.0f);
    const DropResult Nothing;
    EXPECT_FALSE(Nothing.dropped);
    EXPECT_FALSE(Nothing.pity);
    EXPECT_EQ(PityCounters{}, (PityCounters{0, 0, 0, 0, 0}));
}

TEST(Loot, PickFollowsTheWeightsWithOneDrawPerRoll)
{
    // Seed 0's first float is 0.8833108; times the total weight 4 it passes A's running sum of 3.
    uint64_t State = 0;
    PityCounters Counters{};
    const DropResult First = RollDrop(CommonAndEpic, {}, Counters, State);
    EXPECT_TRUE(First.dropped);
    EXPECT_EQ(First.entry.item_id, 2u);
    EXPECT_FALSE(First.pity);
    // Each roll must use exactly one draw, or later rolls from the same seed would shift.
    EXPECT_EQ(State, StateAfterDraws(0, 1));

    constexpr int Rolls = 20000;
    int EpicDrops = 0;
    State = 12345;
    for (int Roll = 0; Roll < Rolls; ++Roll)
    {
        EpicDrops += RollDrop(CommonAndEpic, {}, Counters, State).entry.item_id == 2 ? 1 : 0;
    }
    EXPECT_EQ(State, StateAfterDraws(12345, Rolls));
    // Item 2 holds 1 of the total weight 4. Over 20000 rolls the standard error is about 0.003, so
    // 0.01 leaves a little over three of them, and the fixed seed makes the result repeatable.
    EXPECT_NEAR(static_cast<double>(EpicDrops) / Rolls, 0.25, 0.01);
}

TEST(Loot, CountersCountDropsWithoutEachRarity)
{
    struct Case
    {
        PityCounters Before;
        uint32_t PickedRarity;
        PityCounters After;
    };
    // A drop resets the counters from 0 up to its own rarity and adds one to those above. Rarity 2
    // turns {4, 5, 6, 7, 8} into {0, 0, 0, 8, 9}, so a better drop also satisfies the lower
    // rarities.
    const Case Cases[] = {
        {{0, 0, 0, 0, 0}, 0, {0, 1, 1, 1, 1}},
        {{4, 5, 6, 7, 8}, 0, {0, 6, 7, 8, 9}},
        {{4, 5, 6, 7, 8}, 3, {0, 0, 0, 0, 9}},
        {{4, 5, 6, 7, 8}, 4, {0, 0, 0, 0, 0}},
        {{4, 5, 6, 7, 8}, 2, {0, 0, 0, 8, 9}},
    };
    for (const Case& Each : Cases)
    {
        PityCounters Counters = Each.Before;
        uint64_t State = 7;
        // With a single entry the pick is certain, whatever the seed.
        const DropResult Drop = RollDrop({Entry(9, Each.PickedRarity, 1.0f)}, {}, Counters, State);
        ASSERT_TRUE(Drop.dropped);
        EXPECT_EQ(Counters, Each.After) << "rarity " << Each.PickedRarity;
    }
}

TEST(Loot, PityForcesTheThresholdthRollWithoutTheRarity)
{
    // The rare entry is so light that it never drops by chance.
    const std::vector<LootEntry> Entries = {Entry(1, 0, 1e6f), Entry(2, 3, 1e-6f)};
    // The rule names rarity 3 and the threshold 10: nine rolls without it, then the tenth is
    // forced.
    const std::vector<PityRule> Rules = {{3, 10}};
    PityCounters Counters{};
    uint64_t State = 99;
    // Repeating the cycle shows that the forced drop resets the counter and the count begins anew.
    for (int Cycle = 0; Cycle < 3; ++Cycle)
    {
        for (uint32_t Roll = 1; Roll < 10; ++Roll)
        {
            const DropResult Drop = RollDrop(Entries, Rules, Counters, State);
            EXPECT_EQ(Drop.entry.item_id, 1u) << "roll " << Roll;
            EXPECT_FALSE(Drop.pity) << "roll " << Roll;
            EXPECT_EQ(Counters[3], Roll);
        }
        const DropResult Forced = RollDrop(Entries, Rules, Counters, State);
        // The counter stands at 9 here, so the floor shuts out the common item and only item 2 is
        // left, however light it is.
        EXPECT_EQ(Forced.entry.item_id, 2u);
        EXPECT_TRUE(Forced.pity);
        EXPECT_EQ(Counters[3], 0u);
    }
    // A forced roll uses a draw as well: 3 cycles of 10 rolls make 30.
    EXPECT_EQ(State, StateAfterDraws(99, 30));
}

TEST(Loot, PityFloorTakesTheHighestDueReachableRule)
{
    const std::vector<LootEntry> Entries = {Entry(1, 0, 1.0f), Entry(2, 2, 1.0f), Entry(3, 3, 1.0f),
                                            Entry(4, 4, 0.0f)};
    struct Case
    {
        const char* Name;
        std::vector<PityRule> Rules;
        PityCounters Counters;
        bool bPity;
        uint32_t LowestRarity; // of what can drop
    };
    // A rule is due once its counter reaches the threshold minus one: threshold 5 is due at 4 but
    // not at 3, and threshold 1 is due at 0. Of the due rules the highest rarity wins, whatever
    // their order, provided an entry with weight can meet it.
    const Case Cases[] = {
        {"two rules due", {{2, 1}, {3, 1}}, {}, true, 3},
        {"the same, other order", {{3, 1}, {2, 1}}, {}, true, 3},
        {"only the lower rule due", {{2, 1}, {3, 5}}, {0, 0, 0, 3, 0}, true, 2},
        {"due at threshold minus one", {{3, 5}}, {0, 0, 0, 4, 0}, true, 3},
        {"a threshold of zero is never due", {{3, 0}}, {9, 9, 9, 9, 9}, false, 0},
        {"a rarity that only weightless entries hold", {{4, 1}}, {}, false, 0},
        {"a rarity outside the counters", {{5, 1}, {UINT32_MAX, 1}}, {}, false, 0},
    };
    for (const Case& Each : Cases)
    {
        bool bSawPity = false;
        // Starts at the highest rarity in the table, so the minimum can only come down to what
        // really dropped.
        uint32_t LowestRarity = 4;
        uint64_t State = 5;
        // The three weighted entries are equally likely, so in 200 rolls the lowest rarity allowed
        // is practically certain to show up.
        for (int Roll = 0; Roll < 200; ++Roll)
        {
            // The counters are set back for every roll, since a drop would change which rules are
            // due; only the random state moves on.
            PityCounters Counters = Each.Counters;
            const DropResult Drop = RollDrop(Entries, Each.Rules, Counters, State);
            ASSERT_TRUE(Drop.dropped) << Each.Name;
            bSawPity = bSawPity || Drop.pity;
            LowestRarity = std::min(LowestRarity, Drop.entry.rarity);
        }
        EXPECT_EQ(bSawPity, Each.bPity) << Each.Name;
        EXPECT_EQ(LowestRarity, Each.LowestRarity) << Each.Name;
    }
}

TEST(Loot, NothingDropsWithoutPositiveWeight)
{
    const std::vector<std::vector<LootEntry>> Tables = {
        {},
        {Entry(1, 0, 0.0f), Entry(2, 3, 0.0f)},
        {Entry(1, 0, -2.0f), Entry(2, 3, std::numeric_limits<float>::quiet_NaN())},
    };
    for (const std::vector<LootEntry>& Table : Tables)
    {
        // Distinct values that are not zero, so that a reset or an increment of any counter would
        // show.
        PityCounters Counters = {1, 2, 3, 4, 5};
        uint64_t State = 42;
        // The rule with threshold 1 is due, yet with nothing to pick no pity is reported. Zero,
        // negative and NaN weights all count as no weight.
        const DropResult Drop = RollDrop(Table, {{3, 1}}, Counters, State);
        EXPECT_FALSE(Drop.dropped);
        EXPECT_FALSE(Drop.pity);
        EXPECT_EQ(Drop.entry.slot, LootEntry{}.slot);
        EXPECT_EQ(Counters, (PityCounters{1, 2, 3, 4, 5}));
        // An empty roll uses no draw, so it does not disturb the rolls that follow.
        EXPECT_EQ(State, 42u);
    }
}

TEST(Loot, RollDropsRollsEachPlayerInOrderOnOneState)
{
    const std::vector<PityRule> Rules = {{3, 4}};
    // One set of counters per player. With threshold 4 on rarity 3 the first player is not due,
    // while the second, at 3, and the third, at 5, are.
    const std::vector<PityCounters> Start = {{0, 0, 0, 0, 0}, {0, 1, 2, 3, 0}, {5, 5, 5, 5, 5}};

    std::vector<PityCounters> Counters = Start;
    uint64_t State = 2024;
    // The number of players is taken from the counters, which are updated in place; the result has
    // one drop for each, in the same order.
    const std::vector<DropResult> Drops = RollDrops(CommonAndEpic, Rules, Counters, State);
    ASSERT_EQ(Drops.size(), 3u);

    std::vector<PityCounters> Again = Start;
    uint64_t SameSeed = 2024;
    const std::vector<DropResult> Repeated = RollDrops(CommonAndEpic, Rules, Again, SameSeed);
    EXPECT_EQ(Again, Counters);
    EXPECT_EQ(SameSeed, State);

    // Rolling the players singly on one shared state must give the same drops, counters and final
    // state as the joint call.
    uint64_t OneByOne = 2024;
    for (size_t Player = 0; Player < Start.size(); ++Player)
    {
        PityCounters Own = Start[Player];
        const DropResult Drop = RollDrop(CommonAndEpic, Rules, Own, OneByOne);
        EXPECT_EQ(Drops[Player].entry.item_id, Drop.entry.item_id) << Player;
        EXPECT_EQ(Drops[Player].pity, Drop.pity) << Player;
        EXPECT_EQ(Repeated[Player].entry.item_id, Drop.entry.item_id) << Player;
        EXPECT_EQ(Counters[Player], Own) << Player;
    }
    EXPECT_EQ(OneByOne, State);
    EXPECT_TRUE(Drops[1].pity);
    EXPECT_EQ(Drops[1].entry.item_id, 2u);

    std::vector<PityCounters> Nobody;
    uint64_t Untouched = 1;
    // Without players there are no results and no draws.
    EXPECT_TRUE(RollDrops(CommonAndEpic, Rules, Nobody, Untouched).empty());
    EXPECT_EQ(Untouched, 1u);
}

TEST(Loot, ClaimsOncePerPlayerAndSource)
{
    // The two sources hold equal values and differ only in their address, which is what the ledger
    // tells them apart by.
    const int BossA = 0;
    const int BossB = 0;
    PersonalLootLedger Ledger;
    Bag Inventory;
    ItemInstance Item;
    Item.instance_id = 1;

    // Claim answers 0 when the item was handed over, 1 when this player already claimed from the
    // source, and 2 when the bag refused it.
    EXPECT_EQ(Ledger.Claim(7, &BossA, Item, Inventory), 0u);
    // The bag would refuse this item too, since its id is already there. The answer 1 shows that
    // the earlier claim is checked first.
    EXPECT_EQ(Ledger.Claim(7, &BossA, Item, Inventory), 1u);
    EXPECT_TRUE(Ledger.HasClaimed(7, &BossA));
    EXPECT_FALSE(Ledger.HasClaimed(7, &BossB));
    EXPECT_FALSE(Ledger.HasClaimed(8, &BossA));
    EXPECT_EQ(Inventory.Carried().size(), 1u);

    // The same instance id again is refused by the bag: nothing is recorded, and a retry may succeed.
    EXPECT_EQ(Ledger.Claim(8, &BossA, Item, Inventory), 2u);
    EXPECT_FALSE(Ledger.HasClaimed(8, &BossA));
    EXPECT_EQ(Ledger.ClaimCount(), 1u);
    Item.instance_id = 2;
    EXPECT_EQ(Ledger.Claim(8, &BossA, Item, Inventory), 0u);
    EXPECT_EQ(Ledger.ClaimCount(), 2u);
}

TEST(Loot, AFullBagRefusesTheClaimUntilThereIsRoom)
{
    const int Boss = 0;
    PersonalLootLedger Ledger;
    Bag Inventory;
    for (uint32_t Id = 1; Id <= BagCapacity; ++Id)
    {
        ItemInstance Filler;
        Filler.instance_id = Id;
        ASSERT_TRUE(Inventory.Add(Filler));
    }
    // Its id lies beyond those of the fillers, so the refusal can only come from the lack of room.
    ItemInstance Prize;
    Prize.instance_id = 100;
    EXPECT_EQ(Ledger.Claim(3, &Boss, Prize, Inventory), 2u);
    EXPECT_EQ(Ledger.ClaimCount(), 0u);
    ASSERT_TRUE(Inventory.Remove(1));
    // The refused attempt recorded no claim, so the same call succeeds once a place is free.
    EXPECT_EQ(Ledger.Claim(3, &Boss, Prize, Inventory), 0u);
    EXPECT_EQ(Inventory.Carried().back().instance_id, 100u);
}
