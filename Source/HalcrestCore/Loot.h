// Loot drops: weighted picks with per-rarity pity counters, and a ledger of personal claims.
#pragma once

#include "HalcrestCore/Items.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace HalcrestCore
{
inline constexpr size_t PityRarityCount = 5;

struct LootEntry
{
    uint32_t item_id = 0;
    uint32_t rarity = 0; // 0-4
    uint32_t slot = 5;   // 0-7
    float weight = 1.0f;
};

// The threshold-th drop in a row without this rarity or better is forced to it. A rule whose rarity
// lies outside 0-4 names no counter and is never due.
struct PityRule
{
    uint32_t rarity = 0;
    uint32_t threshold = 0;
};

// Per rarity, the player's drops since the last drop of that rarity or better.
using PityCounters = std::array<uint32_t, PityRarityCount>;

struct DropResult
{
    bool dropped = false;
    LootEntry entry;    // the default entry when nothing dropped
    bool pity = false;  // a pity rule raised the floor of this roll
};

// One roll for one player: one random draw when something can drop, none otherwise.
DropResult RollDrop(const std::vector<LootEntry>& Entries, const std::vector<PityRule>& Rules, PityCounters& Counters,
                    uint64_t& RandomState);

// One roll per counters element, in order, on the shared random state.
std::vector<DropResult> RollDrops(const std::vector<LootEntry>& Entries, const std::vector<PityRule>& Rules,
                                  std::vector<PityCounters>& Counters, uint64_t& RandomState);

// `source` is an opaque handle of the loot source, compared by identity.
struct PersonalLootClaim
{
    int32_t player_id = 0;
    const void* source = nullptr;
};

struct PersonalLootLedger
{
    std::vector<PersonalLootClaim> claims;

    // 0 claimed and added to the bag, 1 already claimed, 2 the bag refused the item (nothing recorded).
    uint32_t Claim(int32_t PlayerId, const void* Source, const ItemInstance& Item, Bag& Inventory);
    bool HasClaimed(int32_t PlayerId, const void* Source) const;
    size_t ClaimCount() const { return claims.size(); }
};
}
