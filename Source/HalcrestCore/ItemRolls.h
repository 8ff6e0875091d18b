// Item rolls: random stats sharing a level and rarity budget, perks by rarity, the roll check, and upgrades.
#pragma once

#include "HalcrestCore/Items.h"

#include <cstdint>
#include <string>
#include <vector>

namespace HalcrestCore
{
enum class ItemStatKind : int32_t
{
    Damage = 0,
    Health = 1,
    Shield = 2,
    Resist = 3,
    Handling = 4,
};

struct ItemStat
{
    ItemStatKind stat = ItemStatKind::Damage;
    float value = 0.0f;
};

struct RolledItem
{
    ItemInstance item;
    std::vector<ItemStat> stats; // in roll order
    std::vector<uint32_t> perks; // in draw order
};

struct UpgradeRules
{
    uint32_t levels_per_upgrade = 0;
    float base_cost = 0.0f;   // cost of the first upgrade step
    float cost_growth = 0.0f; // factor per step
    uint32_t level_cap_per_tier = 0;

    // The highest level that the tier allows: (Tier + 1) * level_cap_per_tier, without wrapping.
    uint64_t LevelCap(uint32_t Tier) const;
};

// "damage", "health", "shield", "resist", "handling", or "unknown" for any other kind.
std::string ItemStatName(ItemStatKind Kind);

// The sum that an item's stats may hold, and the most one stat may hold; the rarity counts modulo 5.
float StatBudget(uint32_t Level, uint32_t Rarity);
float StatCap(uint32_t Level, uint32_t Rarity);

// 1 for rarities 1 and 2, 2 for rarity 3, 3 for rarity 4, else 0.
uint32_t PerkSlotsForRarity(uint32_t Rarity);

// Copies the base item and gives it two to five distinct stats of the allowed kinds that share its budget, and
// its rarity's perks from ids 1 to PerkPoolSize. Draws: the stat count (only with more than two kinds), one per
// stat for the kinds, one per stat for the shares, one per perk.
RolledItem RollItem(
    const ItemInstance& Base, const std::vector<ItemStatKind>& AllowedKinds, uint32_t PerkPoolSize, uint64_t& State);

// Shares Budget among the stats by random weights, each stat at most Cap, the sum at most Budget.
void DistributeStatBudget(std::vector<ItemStat>& Stats, float Budget, float Cap, uint64_t& State);

// min(Count, PoolSize) distinct ids from 1 to PoolSize, in draw order.
std::vector<uint32_t> PickPerks(uint32_t Count, uint32_t PoolSize, uint64_t& State);

// Every problem of a rolled item, in check order; empty when valid.
std::vector<std::string> ValidateRolledItem(const RolledItem& Item);

// The cost of the item's next upgrade, growing with every levels_per_upgrade levels; 0xFFFFFFFF when it does not
// fit 32 bits.
uint32_t UpgradeCost(const UpgradeRules& Rules, const RolledItem& Item);

// Raises the level by levels_per_upgrade, rescales the stats to the new budget and takes the cost.
// Returns 0 when done, 1 when the tier (or the level's range) does not allow it, 2 when the currency is short;
// a refusal changes nothing.
uint32_t UpgradeItem(const UpgradeRules& Rules, uint32_t Tier, RolledItem& Item, uint32_t& Currency);
}
