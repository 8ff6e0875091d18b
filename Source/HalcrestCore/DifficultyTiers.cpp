// Difficulty tiers with their table check, and scaling of encounter numbers to the party present.
#include "HalcrestCore/DifficultyTiers.h"

#include "HalcrestCore/NumericRules.h"

#include <algorithm>
#include <array>

namespace HalcrestCore
{
namespace
{
// Checks a table of difficulty tiers, applies a tier's multipliers to a boss and fits numbers to
// the players present. ValidateTiers first sorts the table into one slot per id, then runs
// CheckTier on each filled slot and CheckNeighbours on consecutive ones, all appending to one
// message list. The scaling functions do not call that check and work on whatever values they are
// given.
constexpr int32_t TierCount = 4;

std::string TierName(int32_t Id)
{
    // The array size follows TierCount. Raising the count without adding a name would leave a null
    // entry, which cannot be turned into a std::string.
    static constexpr std::array<const char*, TierCount> Names = {"Story", "Standard", "Heroic", "Apex"};
    return Id >= 0 && Id < TierCount ? Names[Id] : "unknown";
}

// A multiplier that is not above 0 (NaN included) is refused.
bool IsPositive(float Value)
{
    return Value > 0.0f;
}

void CheckTier(const DifficultyTier& Tier, std::vector<std::string>& Messages)
{
    const std::string Name = TierName(Tier.id);
    if (!IsPositive(Tier.boss_health_mult))
    {
        Messages.push_back("non-positive boss health mult: " + Name);
    }
    if (!IsPositive(Tier.boss_damage_mult))
    {
        Messages.push_back("non-positive boss damage mult: " + Name);
    }
    if (!IsPositive(Tier.reward_mult))
    {
        Messages.push_back("non-positive reward mult: " + Name);
    }
    // Written as a negated range so that NaN is reported as well.
    if (!(Tier.danger_aid_fraction >= 0.0f && Tier.danger_aid_fraction <= 1.0f))
    {
        Messages.push_back("danger aid fraction out of range: " + Name);
    }
    // Covers ids 0 and 1. A fraction of -0.5 there gives two messages, this one and the range one.
    if (Tier.id <= 1 && (!Tier.danger_aid || Tier.danger_aid_fraction < 1.0f))
    {
        Messages.push_back("danger aid must be full below Heroic: " + Name);
    }
}

void CheckNeighbours(const DifficultyTier& Easier, const DifficultyTier& Harder, std::vector<std::string>& Messages)
{
    const std::string Pair = TierName(Easier.id) + " to " + TierName(Harder.id);
    // Equal values pass. NaN passes as well, but CheckTier has already reported it.
    if (Easier.boss_health_mult > Harder.boss_health_mult)
    {
        Messages.push_back("boss health mult decreases from " + Pair);
    }
    if (Easier.boss_damage_mult > Harder.boss_damage_mult)
    {
        Messages.push_back("boss damage mult decreases from " + Pair);
    }
    if (Easier.reward_mult > Harder.reward_mult)
    {
        Messages.push_back("reward mult decreases from " + Pair);
    }
    // Revives run the other way from the multipliers: a harder tier may give as many or fewer.
    if (Harder.revives_per_player > Easier.revives_per_player)
    {
        Messages.push_back("revives per player increase from " + Pair);
    }
}
}

std::pair<float, float> DifficultyTier::ScaleBoss(float Health, float Damage) const
{
    return {Health * boss_health_mult, Damage * boss_damage_mult};
}

const DifficultyTier* FindTier(const std::vector<DifficultyTier>& Tiers, int32_t Id)
{
    for (const DifficultyTier& Tier : Tiers)
    {
        if (Tier.id == Id)
        {
            // Points into the caller's vector, so it is valid only while that vector is neither
            // resized nor destroyed.
            return &Tier;
        }
    }
    return nullptr;
}

std::vector<std::string> ValidateTiers(const std::vector<DifficultyTier>& Tiers)
{
    std::vector<std::string> Messages;

    // The first tier with each id is kept; later ones are duplicates.
    std::array<const DifficultyTier*, TierCount> Kept = {};
    for (const DifficultyTier& Tier : Tiers)
    {
        // This test has to come first, because the id is used as an index into Kept right after
        // it.
        if (Tier.id < 0 || Tier.id >= TierCount)
        {
            Messages.push_back("unknown tier id");
        }
        else if (Kept[Tier.id] != nullptr)
        {
            Messages.push_back("duplicate tier id: " + TierName(Tier.id));
        }
        else
        {
            Kept[Tier.id] = &Tier;
        }
    }
    for (int32_t Id = 0; Id < TierCount; ++Id)
    {
        if (Kept[Id] == nullptr)
        {
            Messages.push_back("missing tier id: " + TierName(Id));
        }
    }

    // Only kept tiers are checked, so bad values in a duplicate row give no message beyond the
    // duplicate one.
    for (const DifficultyTier* Tier : Kept)
    {
        if (Tier != nullptr)
        {
            CheckTier(*Tier, Messages);
        }
    }

    // Consecutive kept tiers in id order; a missing id joins the tiers on either side of it.
    const DifficultyTier* Easier = nullptr;
    for (const DifficultyTier* Tier : Kept)
    {
        if (Tier == nullptr)
        {
            continue;
        }
        if (Easier != nullptr)
        {
            CheckNeighbours(*Easier, *Tier, Messages);
        }
        // With id 2 missing, Easier still holds tier 1 when tier 3 arrives, so those two are
        // compared.
        Easier = Tier;
    }
    return Messages;
}

float PartyScaling::MissingPlayerFactor(uint32_t PresentPlayers) const
{
    const uint32_t Present = std::max(PresentPlayers, 1u);
    const uint32_t Expected = std::max(expected_players, 1u);
    if (Present >= Expected)
    {
        return 1.0f;
    }
    // Present is below Expected here, so the unsigned subtraction cannot wrap. With 4 expected, 2
    // present and a step of 0.15 the factor is 0.7; a floor of 0.75 would raise it to 0.75.
    const float Factor = 1.0f - static_cast<float>(Expected - Present) * missing_player_step;
    // Reached only with a negative step.
    if (Factor > 1.0f)
    {
        return 1.0f;
    }
    if (Factor < floor)
    {
        return floor;
    }
    return Factor;
}

float PartyScaling::PerPlayerRatio(uint32_t PresentPlayers) const
{
    // The test for 0 keeps the unsigned subtraction from wrapping to a huge count.
    const float PresentBeyondFirst = PresentPlayers > 0 ? static_cast<float>(PresentPlayers - 1) : 0.0f;
    const float ExpectedBeyondFirst = expected_players > 0 ? static_cast<float>(expected_players - 1) : 0.0f;
    // With growth 0.5, 2 present and 4 expected this is 1.5 / 2.5 = 0.6. A party larger than
    // expected gives more than 1 when growth is positive.
    return (PresentBeyondFirst * per_player_growth + 1.0f) / (ExpectedBeyondFirst * per_player_growth + 1.0f);
}

uint32_t ScaleCount(uint32_t X, uint32_t Y, uint32_t Z)
{
    // X * Y always fits 64 bits; rounding from the remainder avoids doubling the product, which could overflow.
    const uint64_t Divisor = std::max(Z, 1u);
    const uint64_t Product = static_cast<uint64_t>(X) * Y;
    const uint64_t Remainder = Product % Divisor;
    // For 5 * 3 / 2 the quotient is 7 and the remainder 1; twice 1 reaches the divisor 2, so the
    // result is 8.
    const uint64_t Rounded = Product / Divisor + (2 * Remainder >= Divisor ? 1 : 0);
    // Applies even when X or Y is 0, so a scaled count does not vanish.
    if (Rounded == 0)
    {
        return 1;
    }
    return NarrowSaturated(Rounded);
}
}
