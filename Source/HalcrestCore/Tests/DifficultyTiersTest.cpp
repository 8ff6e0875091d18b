// Tests of the difficulty-tier table check and of party scaling.
#include "HalcrestCore/DifficultyTiers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace HalcrestCore;

namespace
{
// One multiplier fills health, damage and reward alike, and aid is on exactly when its fraction is
// above 0. Tests that need these to disagree, such as aid off with a full fraction, change the
// fields afterwards.
DifficultyTier MakeTier(int32_t Id, float Mult, uint32_t Revives, float AidFraction)
{
    DifficultyTier Tier;
    Tier.id = Id;
    Tier.boss_health_mult = Mult;
    Tier.boss_damage_mult = Mult;
    Tier.revives_per_player = Revives;
    Tier.reward_mult = Mult;
    Tier.danger_aid = AidFraction > 0.0f;
    Tier.danger_aid_fraction = AidFraction;
    return Tier;
}

// Story to Apex: multipliers that never fall, revives that never grow, full aid on the two easiest tiers.
std::vector<DifficultyTier> ValidTiers()
{
    // Each tier's position equals its id, which the tests rely on when they index the table: 0 is
    // Story, 1 Standard, 2 Heroic and 3 Apex.
    return {MakeTier(0, 1.0f, 3, 1.0f), MakeTier(1, 1.5f, 2, 1.0f), MakeTier(2, 2.0f, 1, 0.5f),
        MakeTier(3, 3.0f, 0, 0.0f)};
}

using Messages = std::vector<std::string>;
}

TEST(DifficultyTiers, ValidTableHasNoMessages)
{
    EXPECT_EQ(ValidateTiers(ValidTiers()), Messages{});
}

TEST(DifficultyTiers, IdChecksComeFirstInInputOrderThenMissingIds)
{
    // The two entries after Story give the duplicate and unknown messages in input order; the
    // three ids that were never seen follow in id order. With a single tier kept there is no
    // neighbour to compare it with, so no message about falling or growing values appears.
    const std::vector<DifficultyTier> Tiers = {MakeTier(0, 1.0f, 3, 1.0f), MakeTier(0, 9.0f, 9, 0.0f),
        MakeTier(7, 1.0f, 0, 1.0f)};
    const Messages Expected = {"duplicate tier id: Story", "unknown tier id", "missing tier id: Standard",
        "missing tier id: Heroic", "missing tier id: Apex"};
    // Only the first Story is kept and checked; the duplicate's missing aid goes unreported.
    EXPECT_EQ(ValidateTiers(Tiers), Expected);
}

TEST(DifficultyTiers, EachFaultGivesItsMessage)
{
    struct Case
    {
        const char* What;
        // Takes the table by reference and spoils it in place, starting from a valid one.
        std::function<void(std::vector<DifficultyTier>&)> Break;
        Messages Expected;
    };
    const float NaN = std::numeric_limits<float>::quiet_NaN();
    // The values are chosen so that a change sets off only the listed messages. Zero and negative
    // multipliers sit on Story because the step up to Standard still rises, which keeps the
    // decrease message out. NaN compares false with everything, so it must fail the positive and
    // range checks without counting as a decrease. Apex has its aid off, yet its fraction is still
    // range checked. A negative fraction on Standard is both out of range and not full, hence two
    // messages.
    const Case Cases[] = {
        {"health falls", [](auto& T) { T[0].boss_health_mult = 1.5f; T[1].boss_health_mult = 1.2f; },
            {"boss health mult decreases from Story to Standard"}},
        {"damage falls", [](auto& T) { T[2].boss_damage_mult = 1.0f; },
            {"boss damage mult decreases from Standard to Heroic"}},
        {"reward falls", [](auto& T) { T[3].reward_mult = 1.9f; }, {"reward mult decreases from Heroic to Apex"}},
        {"revives grow", [](auto& T) { T[3].revives_per_player = 2; },
            {"revives per player increase from Heroic to Apex"}},
        {"zero health on Story", [](auto& T) { T[0].boss_health_mult = 0.0f; },
            {"non-positive boss health mult: Story"}},
        {"negative damage on Story", [](auto& T) { T[0].boss_damage_mult = -1.0f; },
            {"non-positive boss damage mult: Story"}},
        {"zero reward on Story", [](auto& T) { T[0].reward_mult = 0.0f; }, {"non-positive reward mult: Story"}},
        {"NaN health on Apex", [NaN](auto& T) { T[3].boss_health_mult = NaN; },
            {"non-positive boss health mult: Apex"}},
        {"aid above 1 on Heroic", [](auto& T) { T[2].danger_aid_fraction = 1.5f; },
            {"danger aid fraction out of range: Heroic"}},
        {"NaN aid on Apex", [NaN](auto& T) { T[3].danger_aid_fraction = NaN; },
            {"danger aid fraction out of range: Apex"}},
        {"aid off on Story", [](auto& T) { T[0].danger_aid = false; }, {"danger aid must be full below Heroic: Story"}},
        {"partial aid on Standard", [](auto& T) { T[1].danger_aid_fraction = 0.9f; },
            {"danger aid must be full below Heroic: Standard"}},
        {"negative aid on Standard", [](auto& T) { T[1].danger_aid_fraction = -0.5f; },
            {"danger aid fraction out of range: Standard", "danger aid must be full below Heroic: Standard"}},
    };
    for (const Case& C : Cases)
    {
        // Each case needs its own fresh table, or the faults of earlier cases would add their
        // messages.
        std::vector<DifficultyTier> Tiers = ValidTiers();
        C.Break(Tiers);
        EXPECT_EQ(ValidateTiers(Tiers), C.Expected) << C.What;
    }
}

TEST(DifficultyTiers, TiersAreCheckedInIdOrderWhateverTheInputOrder)
{
    std::vector<DifficultyTier> Tiers = ValidTiers();
    Tiers[3].reward_mult = 0.0f;
    Tiers[0].danger_aid = false;
    // The faulty Apex now comes first and the faulty Story last, yet Story is reported first. For
    // Apex, its own fault comes before the comparison with Heroic, in which a reward of 0 is also
    // below 2.
    std::swap(Tiers[0], Tiers[3]);
    const Messages Expected = {"danger aid must be full below Heroic: Story", "non-positive reward mult: Apex",
        "reward mult decreases from Heroic to Apex"};
    EXPECT_EQ(ValidateTiers(Tiers), Expected);
}

TEST(DifficultyTiers, MissingTierJoinsItsNeighbours)
{
    std::vector<DifficultyTier> Tiers = ValidTiers();
    Tiers[3].boss_damage_mult = 1.2f; // below Standard's 1.5
    // With Heroic gone, Standard and Apex become neighbours, so the fall from 1.5 to 1.2 is still
    // found and the message names those two.
    Tiers.erase(Tiers.begin() + 2);
    const Messages Expected = {"missing tier id: Heroic", "boss damage mult decreases from Standard to Apex"};
    EXPECT_EQ(ValidateTiers(Tiers), Expected);
}

TEST(DifficultyTiers, FindTierTakesTheFirstWithTheIdAndScalesTheBoss)
{
    std::vector<DifficultyTier> Tiers = ValidTiers();
    // This second tier with id 2 must be added before FindTier is called: the result points into
    // the vector, and growing the vector could leave that pointer dangling.
    Tiers.push_back(MakeTier(2, 9.0f, 0, 0.0f));
    const DifficultyTier* Heroic = FindTier(Tiers, 2);
    ASSERT_EQ(Heroic, &Tiers[2]);
    EXPECT_EQ(FindTier(Tiers, 4), nullptr);

    // The change is visible through Heroic because it points at this element. Health and damage
    // now have different multipliers, 2 and 0.5, so swapping them would show.
    Tiers[2].boss_damage_mult = 0.5f;
    const auto [Health, Damage] = Heroic->ScaleBoss(1000.0f, 40.0f);
    EXPECT_FLOAT_EQ(Health, 2000.0f);
    EXPECT_FLOAT_EQ(Damage, 20.0f);
}

TEST(PartyScaling, MissingPlayerFactor)
{
    struct Case
    {
        uint32_t Expected;
        uint32_t Present;
        float Step;
        float Floor;
        float Factor;
    };
    // The factor is 1 minus the step for each missing player: with 3 of 5 present, 1 - 2 * 0.1 =
    // 0.8. With nobody present the count is taken as 1, so four are missing and not five. More
    // players than expected must not lift the factor, nor may the unsigned difference 5 - 9 wrap
    // to a huge count.
    const Case Cases[] = {
        {5, 3, 0.1f, 0.0f, 0.8f},
        {5, 3, 0.1f, 0.85f, 0.85f}, // held at the floor
        {5, 0, 0.1f, 0.0f, 0.6f},   // nobody present counts as one
        {5, 5, 0.1f, 0.0f, 1.0f},
        {5, 9, 0.1f, 0.0f, 1.0f},
        {0, 0, 0.1f, 0.0f, 1.0f},   // no expected party counts as one
        {5, 3, -0.1f, 0.0f, 1.0f},  // a negative step never lifts the factor above 1
    };
    for (const Case& C : Cases)
    {
        PartyScaling Scaling;
        Scaling.expected_players = C.Expected;
        Scaling.missing_player_step = C.Step;
        Scaling.floor = C.Floor;
        EXPECT_FLOAT_EQ(Scaling.MissingPlayerFactor(C.Present), C.Factor)
            << C.Present << " of " << C.Expected << " with step " << C.Step;
    }
}

TEST(PartyScaling, PerPlayerRatio)
{
    PartyScaling Scaling;
    Scaling.per_player_growth = 0.5f;
    Scaling.expected_players = 5;
    // Each player after the first adds 0.5 to a base of 1. Three players weigh 2 and the expected
    // five weigh 3, so the ratio is 2/3.
    EXPECT_FLOAT_EQ(Scaling.PerPlayerRatio(3), 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(Scaling.PerPlayerRatio(5), 1.0f);
    EXPECT_FLOAT_EQ(Scaling.PerPlayerRatio(0), 1.0f / 3.0f); // no one present counts as one
    Scaling.expected_players = 0;
    // An expected party of 0 counts as one player with weight 1, which leaves the 2 of the three
    // present.
    EXPECT_FLOAT_EQ(Scaling.PerPlayerRatio(3), 2.0f);
}

TEST(PartyScaling, ScaleCountRoundsHalfUpNeverBelowOneAndSaturates)
{
    constexpr uint32_t Max = std::numeric_limits<uint32_t>::max();
    struct Case
    {
        uint32_t X, Y, Z, Result;
    };
    // X * Y / Z is rounded with halves going up, then held between 1 and the largest 32-bit value.
    // Max * 2 / 4 is 2147483647.5 and so becomes 2147483648. The product of two 32-bit values
    // still fits in 64 bits, but leaves no room to double it for the rounding.
    const Case Cases[] = {
        {3, 5, 4, 4}, // 3.75
        {1, 1, 3, 1}, // 0.33 rounds to 0, raised to 1
        {5, 1, 2, 3}, // 2.5 rounds up
        {0, 9, 4, 1},
        {7, 3, 0, 21}, // a divisor of 0 counts as 1
        {Max, 2, 4, 2147483648u},
        // Doubling this product would wrap 64 bits (and give 2147483646).
        {Max, Max, Max, Max},
        // 2^40 does not fit the result (and would be cut to 0).
        {1u << 20, 1u << 20, 1, Max},
        {Max, Max, 1, Max},
    };
    for (const Case& C : Cases)
    {
        EXPECT_EQ(ScaleCount(C.X, C.Y, C.Z), C.Result) << C.X << " * " << C.Y << " / " << C.Z;
    }
}
