// Item rolls: random stats sharing a level and rarity budget, perks by rarity, the roll check, and upgrades.
#include "HalcrestCore/ItemRolls.h"

#include "HalcrestCore/NumericRules.h"
#include "HalcrestCore/Random.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>

namespace HalcrestCore
{
namespace
{
// Rolls an item's stats and perks from its level and rarity, checks such a roll, and raises an
// item's level for a price. A roll picks distinct stat kinds, spreads the budget over them under a
// per-stat cap and then draws perk ids. The check recomputes budget and cap from the item's own
// level and rarity, and an upgrade rescales the values from the old budget to the new one. Nothing
// is kept between calls: the caller owns the random state, so the order and number of draws decide
// what a given state produces.
constexpr uint32_t RarityCount = 5;
constexpr uint32_t MaxStatsPerItem = 5;
constexpr uint32_t MinStatsPerItem = 2;
constexpr uint32_t MaxUpgradeSteps = 256;

// Rarity 4 gives 2.0 and rarity 5 wraps to 1.0, whereas PerkSlotsForRarity does not wrap and gives
// rarity 5 no perks.
float RarityFactor(uint32_t Rarity)
{
    return 1.0f + 0.25f * static_cast<float>(Rarity % RarityCount);
}

// Summed in stat order, the same way wherever a budget is compared.
float SumOfValues(const std::vector<ItemStat>& Stats)
{
    float Sum = 0.0f;
    for (const ItemStat& Stat : Stats)
    {
        Sum += Stat.value;
    }
    return Sum;
}

std::vector<ItemStatKind> DistinctKinds(const std::vector<ItemStatKind>& Kinds)
{
    std::vector<ItemStatKind> Distinct;
    for (const ItemStatKind Kind : Kinds)
    {
        if (std::find(Distinct.begin(), Distinct.end(), Kind) == Distinct.end())
        {
            Distinct.push_back(Kind);
        }
    }
    return Distinct;
}

// Gives the overflow to the stats with the most headroom below Cap (the first one on ties) until it is placed or
// every stat is full.
void PlaceOverflow(std::vector<ItemStat>& Stats, float Cap, float Overflow)
{
    while (Overflow > 0.0f)
    {
        ItemStat* Roomiest = nullptr;
        float MostHeadroom = 0.0f;
        for (ItemStat& Stat : Stats)
        {
            const float Headroom = Cap - Stat.value;
            if (Headroom > MostHeadroom)
            {
                Roomiest = &Stat;
                MostHeadroom = Headroom;
            }
        }
        // Every stat is at Cap, so the rest of the overflow is dropped and the sum stays below the
        // budget. A single stat at level 10 and rarity 0 ends at 60 of 100 this way.
        if (Roomiest == nullptr)
        {
            return;
        }
        const float Added = std::min(MostHeadroom, Overflow);
        Roomiest->value = std::min(Roomiest->value + Added, Cap);
        Overflow -= Added;
    }
}
}

uint64_t UpgradeRules::LevelCap(uint32_t Tier) const
{
    // The cast comes before the addition, so the highest 32-bit tier does not wrap to 0, and the
    // product still fits 64 bits.
    return (static_cast<uint64_t>(Tier) + 1) * level_cap_per_tier;
}

std::string ItemStatName(ItemStatKind Kind)
{
    static constexpr std::array<const char*, 5> Names = {"damage", "health", "shield", "resist", "handling"};
    const int32_t Index = static_cast<int32_t>(Kind);
    // Any int32_t can be cast to the enum, so both bounds are tested before indexing.
    return Index >= 0 && Index < static_cast<int32_t>(Names.size()) ? Names[Index] : "unknown";
}

float StatBudget(uint32_t Level, uint32_t Rarity)
{
    return RarityFactor(Rarity) * (static_cast<float>(Level) * 10.0f);
}

float StatCap(uint32_t Level, uint32_t Rarity)
{
    // The cap is 60 percent of the budget, so two stats can hold all of it but one cannot. Level
    // 10 at rarity 2 has a budget of 1.5 * 100 = 150 and a cap of 90.
    return RarityFactor(Rarity) * (static_cast<float>(Level) * 6.0f);
}

uint32_t PerkSlotsForRarity(uint32_t Rarity)
{
    switch (Rarity)
    {
    case 1:
    case 2:
        return 1;
    case 3:
        return 2;
    case 4:
        return 3;
    default:
        return 0;
    }
}

RolledItem RollItem(
    const ItemInstance& Base, const std::vector<ItemStatKind>& AllowedKinds, uint32_t PerkPoolSize, uint64_t& State)
{
    RolledItem Rolled;
    Rolled.item = Base;

    // A kind listed twice could otherwise be picked twice, which ValidateRolledItem reports as a
    // duplicate.
    std::vector<ItemStatKind> Kinds = DistinctKinds(AllowedKinds);
    const uint64_t KindCount = Kinds.size();
    const uint64_t MostStats = std::min<uint64_t>(KindCount, MaxStatsPerItem);
    uint64_t StatCount = std::min<uint64_t>(MostStats, MinStatsPerItem);
    // Five kinds give 2 plus a remainder of 0 to 3, so two to five stats. With two kinds or fewer
    // there is no choice and no draw, and one added here would shift all later results.
    if (StatCount < MostStats)
    {
        StatCount += NextRandomU64(State) % (MostStats - StatCount + 1);
    }

    // A partial shuffle picks the kinds.
    for (uint64_t Index = 0; Index < StatCount; ++Index)
    {
        // StatCount is at most KindCount, so the modulus is at least 1. Picking from Index onward
        // leaves the kinds already chosen in place.
        const uint64_t Pick = Index + NextRandomU64(State) % (KindCount - Index);
        std::swap(Kinds[Index], Kinds[Pick]);
        Rolled.stats.push_back({Kinds[Index], 0.0f});
    }

    // The budget and cap are the ones the roll is checked against, so a roll always passes its own check.
    DistributeStatBudget(Rolled.stats, StatBudget(Base.level, Base.rarity), StatCap(Base.level, Base.rarity), State);
    Rolled.perks = PickPerks(PerkSlotsForRarity(Base.rarity), PerkPoolSize, State);
    return Rolled;
}

void DistributeStatBudget(std::vector<ItemStat>& Stats, float Budget, float Cap, uint64_t& State)
{
    // The negated test also stops a budget that is not a number. Level 0 has a budget of 0, so its
    // stats keep the values they came with and no weights are drawn.
    if (Stats.empty() || !(Budget > 0.0f))
    {
        return;
    }

    std::vector<float> Weights;
    Weights.reserve(Stats.size());
    float WeightSum = 0.0f;
    for (size_t Index = 0; Index < Stats.size(); ++Index)
    {
        Weights.push_back(NextRandomFloat(State));
        WeightSum += Weights.back();
    }
    // Dividing by a sum of 0 would spoil every share; equal weights give three stats a third each.
    if (!(WeightSum > 0.0f))
    {
        std::fill(Weights.begin(), Weights.end(), 1.0f);
        WeightSum = static_cast<float>(Stats.size());
    }

    float Overflow = 0.0f;
    for (size_t Index = 0; Index < Stats.size(); ++Index)
    {
        const float Share = (1.0f / WeightSum) * Weights[Index] * Budget;
        // With a budget of 100 and a cap of 60, shares of 80, 15 and 5 become 60, 15 and 5 with 20
        // left over. PlaceOverflow gives the 20 to the last stat, which has the most headroom,
        // making it 25.
        if (Share > Cap)
        {
            Overflow += Share - Cap;
            Stats[Index].value = Cap;
        }
        else
        {
            Stats[Index].value = Share;
        }
    }
    PlaceOverflow(Stats, Cap, Overflow);

    // Rounding can leave the sum a little above the budget: the largest value gives back the excess and a margin.
    const float Sum = SumOfValues(Stats);
    if (Sum > Budget)
    {
        ItemStat* Largest = &Stats.front();
        for (ItemStat& Stat : Stats)
        {
            if (Stat.value > Largest->value)
            {
                Largest = &Stat;
            }
        }
        // The margin is a millionth of the budget, 0.0001 for 100; taking off the bare excess
        // could round back to a sum above the budget.
        Largest->value = std::max(Largest->value - (Sum - Budget + Budget * 0.000001f), 0.0f);
    }
}

std::vector<uint32_t> PickPerks(uint32_t Count, uint32_t PoolSize, uint64_t& State)
{
    // A Fisher-Yates draw over the ids 1 to PoolSize that keeps only the positions it has changed.
    struct ChangedPosition
    {
        uint64_t Position;
        uint32_t Id;
    };
    // A position without an entry holds its own number plus one, so memory grows with the picks
    // and not with the pool.
    std::vector<ChangedPosition> Changed;
    auto IdAt = [&Changed](uint64_t Position) {
        for (const ChangedPosition& Entry : Changed)
        {
            if (Entry.Position == Position)
            {
                return Entry.Id;
            }
        }
        return static_cast<uint32_t>(Position + 1);
    };
    auto SetIdAt = [&Changed](uint64_t Position, uint32_t Id) {
        for (ChangedPosition& Entry : Changed)
        {
            if (Entry.Position == Position)
            {
                Entry.Id = Id;
                return;
            }
        }
        Changed.push_back({Position, Id});
    };

    const uint32_t PickCount = std::min(Count, PoolSize);
    std::vector<uint32_t> Perks;
    Perks.reserve(PickCount);
    for (uint64_t Index = 0; Index < PickCount; ++Index)
    {
        // PickCount never exceeds PoolSize, so the modulus stays above 0.
        const uint64_t Pick = Index + NextRandomU64(State) % (PoolSize - Index);
        const uint32_t Picked = IdAt(Pick);
        Perks.push_back(Picked);
        // The id at Index moves into the drawn position, so no id can come up twice. In a pool of
        // 5, a first draw of position 3 picks id 4 and leaves id 1 there for later draws.
        SetIdAt(Pick, IdAt(Index));
        SetIdAt(Index, Picked);
    }
    return Perks;
}

std::vector<std::string> ValidateRolledItem(const RolledItem& Item)
{
    const float Budget = StatBudget(Item.item.level, Item.item.rarity);
    const float Cap = StatCap(Item.item.level, Item.item.rarity);
    std::vector<std::string> Messages;

    for (size_t Index = 0; Index < Item.stats.size(); ++Index)
    {
        const ItemStat& Stat = Item.stats[Index];
        const std::string Name = ItemStatName(Stat.stat);
        if (Stat.value < 0.0f)
        {
            Messages.push_back("negative stat value: " + Name);
        }
        // Written as a negation so that a value that is not a number is reported here, since it
        // passes the test for negative values.
        if (!(Stat.value <= Cap))
        {
            Messages.push_back("stat above cap: " + Name);
        }
        const auto Earlier = Item.stats.begin() + static_cast<std::ptrdiff_t>(Index);
        // Only earlier stats are compared, so a kind that occurs three times gives two messages.
        if (std::any_of(Item.stats.begin(), Earlier, [&Stat](const ItemStat& Other) { return Other.stat == Stat.stat; }))
        {
            Messages.push_back("duplicate stat: " + Name);
        }
    }
    // The tolerance allows for small rounding errors, such as those from the rescaling in
    // UpgradeItem, which does not trim the sum afterwards.
    if (SumOfValues(Item.stats) > Budget + 0.01f)
    {
        Messages.push_back("stats above budget");
    }
    if (Item.perks.size() > PerkSlotsForRarity(Item.item.rarity))
    {
        Messages.push_back("more perks than slots");
    }
    for (size_t Index = 0; Index < Item.perks.size(); ++Index)
    {
        const auto Earlier = Item.perks.begin() + static_cast<std::ptrdiff_t>(Index);
        if (std::find(Item.perks.begin(), Earlier, Item.perks[Index]) != Earlier)
        {
            Messages.push_back("duplicate perk id " + IdText(Item.perks[Index]));
        }
    }
    return Messages;
}

uint32_t UpgradeCost(const UpgradeRules& Rules, const RolledItem& Item)
{
    const uint32_t Level = Item.item.level;
    // A step of 0 counts as 1 to avoid dividing by zero; UpgradeItem refuses such rules before it
    // asks for a cost.
    const uint32_t Step = Rules.levels_per_upgrade == 0 ? 1 : Rules.levels_per_upgrade;
    // Level 0 is handled apart because Level - 1 would wrap. With 5 levels per upgrade, levels 1
    // to 5 give 0 steps and level 11 gives 2, so a base cost of 100 with growth 1.5 becomes 225.
    // The limit on steps bounds the loop when the growth is too small to reach 2^32.
    const uint32_t Steps = Level == 0 ? 0 : std::min((Level - 1) / Step, MaxUpgradeSteps);

    constexpr double Limit = 4294967296.0; // 2^32
    // The growth ends as soon as the cost reaches 2^32, which then saturates.
    double Cost = Rules.base_cost;
    for (uint32_t Index = 0; Index < Steps && Cost < Limit; ++Index)
    {
        Cost *= Rules.cost_growth;
    }
    // A cost of 2^32 or more saturates; a negative one (or one that is not a number) from negative rules is free.
    return ClampToCount<uint32_t>(std::floor(Cost + 0.5));
}

uint32_t UpgradeItem(const UpgradeRules& Rules, uint32_t Tier, RolledItem& Item, uint32_t& Currency)
{
    if (Rules.levels_per_upgrade == 0)
    {
        return 1;
    }
    // Counted in 64 bits: a level that would wrap past the 32-bit range is refused like one past the tier's cap.
    const uint64_t NewLevel = static_cast<uint64_t>(Item.item.level) + Rules.levels_per_upgrade;
    // The level after the upgrade is compared, so with a cap of 50 and 5 levels per upgrade an
    // item at level 48 is refused.
    if (Rules.LevelCap(Tier) < NewLevel || NewLevel > std::numeric_limits<uint32_t>::max())
    {
        return 1;
    }
    // The price depends on the level before the upgrade, so it is taken before the level changes.
    // All refusals lie above the first write, which keeps the item and the currency untouched on
    // failure.
    const uint32_t Cost = UpgradeCost(Rules, Item);
    if (Currency < Cost)
    {
        return 2;
    }

    const float OldBudget = StatBudget(Item.item.level, Item.item.rarity);
    Item.item.level = static_cast<uint32_t>(NewLevel);
    const float NewBudget = StatBudget(Item.item.level, Item.item.rarity);
    const float NewCap = StatCap(Item.item.level, Item.item.rarity);
    // An item at level 0 has no budget to scale from, so its stats keep their values instead of
    // being divided by zero.
    if (OldBudget > 0.0f)
    {
        for (ItemStat& Stat : Item.stats)
        {
            // Going from level 10 to 15 at rarity 0 moves the budget from 100 to 150, so a value
            // of 40 becomes 60. The cap grows by the same ratio, so a value within the old cap is
            // limited here only by rounding.
            Stat.value = std::min(Stat.value * NewBudget / OldBudget, NewCap);
        }
    }
    Currency -= Cost;
    return 0;
}
}
