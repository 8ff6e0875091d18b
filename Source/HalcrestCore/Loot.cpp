// Loot drops: the pity floor, the weighted pick, counter updates and personal claims.
#include "HalcrestCore/Loot.h"

#include "HalcrestCore/Random.h"

#include <algorithm>

namespace HalcrestCore
{
namespace
{
// The weight test is what keeps zero, negative and not-a-number weights out of both the total and
// the pick.
bool IsEligible(const LootEntry& Entry, uint32_t Floor)
{
    return Entry.weight > 0.0f && Entry.rarity >= Floor;
}

bool AnyEligible(const std::vector<LootEntry>& Entries, uint32_t Floor)
{
    return std::any_of(Entries.begin(), Entries.end(),
                       [Floor](const LootEntry& Entry) { return IsEligible(Entry, Floor); });
}
}

// Fixes a rarity floor from the due pity rules, sums the weights at or above it, then walks the
// same entries until the running sum passes a random point. Early returns come before the draw, so
// they leave Counters and RandomState untouched.
DropResult RollDrop(const std::vector<LootEntry>& Entries, const std::vector<PityRule>& Rules, PityCounters& Counters,
                    uint64_t& RandomState)
{
    DropResult Result;
    if (Entries.empty())
    {
        return Result;
    }

    uint32_t Floor = 0;
    for (const PityRule& Rule : Rules)
    {
        // Unsigned on purpose: a threshold of 0 is never due and a threshold of 1 always is.
        const bool bDue = Rule.rarity < PityRarityCount && Counters[Rule.rarity] >= Rule.threshold - 1u;
        // A due rule that no entry can satisfy is passed over; taking its floor would leave
        // nothing to drop. With a threshold of 10, a rule falls due at a counter of 9, so the
        // tenth drop is the forced one.
        if (bDue && AnyEligible(Entries, Rule.rarity))
        {
            Result.pity = true;
            // When several rules are due, the highest rarity wins.
            Floor = std::max(Floor, Rule.rarity);
        }
    }

    float TotalWeight = 0.0f;
    const LootEntry* LastEligible = nullptr;
    for (const LootEntry& Entry : Entries)
    {
        if (IsEligible(Entry, Floor))
        {
            TotalWeight += Entry.weight;
            LastEligible = &Entry;
        }
    }
    if (!(TotalWeight > 0.0f))
    {
        return Result;
    }

    const float Pick = NextRandomFloat(RandomState) * TotalWeight;
    // The fallback covers rounding that leaves no running sum above Pick.
    const LootEntry* Picked = LastEligible;
    float RunningWeight = 0.0f;
    for (const LootEntry& Entry : Entries)
    {
        if (IsEligible(Entry, Floor))
        {
            RunningWeight += Entry.weight;
            // Weights 1 and 3 with a draw of 0.5 give a Pick of 2: the sum 1 does not pass it, 4
            // does, so the second entry drops.
            if (RunningWeight > Pick)
            {
                Picked = &Entry;
                break;
            }
        }
    }

    Result.dropped = true;
    Result.entry = *Picked;
    Counters[0] = 0;
    for (uint32_t Rarity = 1; Rarity < PityRarityCount; ++Rarity)
    {
        // A drop of rarity 3 clears counters 1 to 3 and raises counter 4.
        Counters[Rarity] = Picked->rarity >= Rarity ? 0 : Counters[Rarity] + 1;
    }
    return Result;
}

std::vector<DropResult> RollDrops(const std::vector<LootEntry>& Entries, const std::vector<PityRule>& Rules,
                                  std::vector<PityCounters>& Counters, uint64_t& RandomState)
{
    std::vector<DropResult> Results;
    Results.reserve(Counters.size());
    for (PityCounters& PlayerCounters : Counters)
    {
        // Result i belongs to counters element i, and reordering the players changes who gets
        // which draw.
        Results.push_back(RollDrop(Entries, Rules, PlayerCounters, RandomState));
    }
    return Results;
}

bool PersonalLootLedger::HasClaimed(int32_t PlayerId, const void* Source) const
{
    return std::any_of(claims.begin(), claims.end(), [PlayerId, Source](const PersonalLootClaim& Claim) {
        return Claim.player_id == PlayerId && Claim.source == Source;
    });
}

uint32_t PersonalLootLedger::Claim(int32_t PlayerId, const void* Source, const ItemInstance& Item, Bag& Inventory)
{
    if (HasClaimed(PlayerId, Source))
    {
        return 1;
    }
    if (!Inventory.Add(Item))
    {
        return 2;
    }
    // Recorded only once the bag has taken the item, so a refused player can claim again later.
    claims.push_back({PlayerId, Source});
    return 0;
}
}
