// Tests of the boss mechanics: pulse, add waves, ring, mark picking and explosion.
#include "HalcrestCore/BossMechanics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace HalcrestCore;

namespace
{
// Checks the formulas behind the boss's attacks: who is hurt by a pulse or explosion, how many
// adds a wave brings, where ring points lie and which players are marked. The functions work on
// plain lists and keep no state between calls. Damage functions return one value per target in
// input order, dead ones included with 0, so results match targets by position. PickTargets
// instead returns ids and leaves the dead out.
MechanicTarget Living(uint32_t Id, float X, float Y, bool bInCover = false)
{
    return {Id, X, Y, bInCover, true};
}
}

TEST(BossMechanics, PulseHurtsByCoverAndDistance)
{
    struct Case
    {
        MechanicTarget Target;
        float Expected;
    };
    // Full damage is 100; cover multiplies it by 0.25 and distance beyond 3000 cm by 0.5. Both
    // together give 100 * 0.25 * 0.5 = 12.5. The point (1800, 2400) is exactly 3000 cm away, and
    // one more centimetre in y halves the damage.
    const Case Cases[] = {
        {Living(0, 1000.0f, 0.0f, true), 25.0f},
        {Living(1, 4000.0f, 0.0f, true), 12.5f},
        {Living(2, 4000.0f, 0.0f), 50.0f},
        // Exactly at the safe distance counts as near, also off the axes.
        {Living(3, 3000.0f, 0.0f), 100.0f},
        {Living(4, 1800.0f, 2400.0f), 100.0f},
        {Living(5, 1800.0f, 2401.0f), 50.0f},
        {MechanicTarget{6, 0.0f, 0.0f, false, false}, 0.0f},
    };
    std::vector<MechanicTarget> Targets;
    for (const Case& Each : Cases)
    {
        Targets.push_back(Each.Target);
    }
    const std::vector<float> Damage = PulseDamage(PulseDef{}, 0.0f, 0.0f, Targets);
    ASSERT_EQ(Damage.size(), Targets.size());
    for (size_t Index = 0; Index < Targets.size(); ++Index)
    {
        EXPECT_EQ(Damage[Index], Cases[Index].Expected) << "target " << Index;
    }
}

TEST(BossMechanics, PulseMeasuresFromItsCentre)
{
    // The target is 5000 cm from the pulse but stands on the origin; measuring from the origin
    // would give 100 instead of 50.
    const std::vector<float> Damage = PulseDamage(PulseDef{}, 5000.0f, 0.0f, {Living(0, 0.0f, 0.0f)});
    EXPECT_EQ(Damage[0], 50.0f);
}

TEST(BossMechanics, AddWaveCountRoundsAwayFromZeroAndStaysWithinBounds)
{
    struct Case
    {
        AddWaveDef Def;
        uint32_t Players;
        uint32_t Wave;
        uint32_t Expected;
    };
    // The count is (base + per player * players) * (1 + growth * wave), then rounded and capped.
    // Three players give 4 + 3 = 7, and wave 2 gives 7 * 1.5 = 10.5, so 11. A growth of -0.5 at
    // wave 5 gives 7 * -1.5, which ends as 0 instead of wrapping to a huge unsigned number. NaN
    // counts as 0 and infinity as the cap.
    const Case Cases[] = {
        {AddWaveDef{}, 3, 0, 7},
        {AddWaveDef{}, 3, 1, 9},  // 8.75
        {AddWaveDef{}, 3, 2, 11}, // 10.5
        {AddWaveDef{0, 1.0f, 20, 0.25f}, 0, 0, 0},
        {AddWaveDef{0, 0.4f, 20, 0.0f}, 1, 0, 0},  // 0.4 rounds to 0
        {AddWaveDef{0, 0.5f, 20, 0.0f}, 1, 0, 1},  // 0.5 rounds up
        {AddWaveDef{}, 30, 0, 20},
        {AddWaveDef{}, 3, 1000, 20},
        {AddWaveDef{4, 1.0f, 20, -0.5f}, 3, 2, 0},
        {AddWaveDef{4, 1.0f, 20, -0.5f}, 3, 5, 0}, // a negative product
        {AddWaveDef{3, 1.0f, 20, 0.0f}, 3, 0, 6},
        {AddWaveDef{4, std::numeric_limits<float>::quiet_NaN(), 20, 0.25f}, 3, 0, 0},
        {AddWaveDef{4, std::numeric_limits<float>::infinity(), 20, 0.25f}, 3, 0, 20},
        {AddWaveDef{4, 1e30f, 0xFFFFFFFFu, 0.25f}, 3, 0, 0xFFFFFFFFu},
    };
    for (const Case& Each : Cases)
    {
        EXPECT_EQ(AddWaveCount(Each.Def, Each.Players, Each.Wave), Each.Expected)
            << "players " << Each.Players << " wave " << Each.Wave << " per player " << Each.Def.adds_per_player;
    }
}

TEST(BossMechanics, RingPointsStartAtTheStartAngleAndGoCounterClockwise)
{
    // Four points lie 90 degrees apart. Sine and cosine of these angles are not exactly 0 in
    // floating point, hence the tolerance.
    const std::vector<PlanePoint> Square = RingPoints(4, 0.0f, 0.0f, 1400.0f, 0.0f);
    const PlanePoint Expected[] = {{1400.0f, 0.0f}, {0.0f, 1400.0f}, {-1400.0f, 0.0f}, {0.0f, -1400.0f}};
    ASSERT_EQ(Square.size(), 4u);
    for (size_t Index = 0; Index < 4; ++Index)
    {
        EXPECT_NEAR(Square[Index].x, Expected[Index].x, 0.001f) << Index;
        EXPECT_NEAR(Square[Index].y, Expected[Index].y, 0.001f) << Index;
    }

    // A start angle of 90 degrees puts the first point straight above the centre, at -50 + 10 =
    // -40.
    const std::vector<PlanePoint> Turned = RingPoints(3, 100.0f, -50.0f, 10.0f, 90.0f);
    ASSERT_EQ(Turned.size(), 3u);
    EXPECT_NEAR(Turned[0].x, 100.0f, 1e-4f);
    EXPECT_NEAR(Turned[0].y, -40.0f, 1e-4f);

    EXPECT_TRUE(RingPoints(0, 0.0f, 0.0f, 1400.0f, 0.0f).empty());
}

TEST(BossMechanics, PickTargetsSortsLivingByDistanceWithLowerIdOnTies)
{
    const std::vector<MechanicTarget> Targets = {
        Living(4, 300.0f, 0.0f),
        Living(2, 0.0f, 300.0f), // as far as id 4
        MechanicTarget{9, 5000.0f, 0.0f, false, false},
        Living(7, 1000.0f, 0.0f),
        Living(1, 100.0f, 0.0f),
    };
    // Farthest first gives 7, then ids 2 and 4 tie at 300 and the lower one wins. Ties favour the
    // lower id in both directions, so the far order is not simply the near order reversed. Asking
    // for more than the four living returns just those four.
    EXPECT_EQ(PickTargets(Targets, 0.0f, 0.0f, 2, false), (std::vector<uint32_t>{7, 2}));
    EXPECT_EQ(PickTargets(Targets, 0.0f, 0.0f, 3, true), (std::vector<uint32_t>{1, 2, 4}));
    EXPECT_EQ(PickTargets(Targets, 0.0f, 0.0f, 10, false), (std::vector<uint32_t>{7, 2, 4, 1}));
    EXPECT_TRUE(PickTargets(Targets, 0.0f, 0.0f, 0, true).empty());
    // Measured from the origin, not from (0, 0).
    EXPECT_EQ(PickTargets(Targets, 1000.0f, 0.0f, 1, true), (std::vector<uint32_t>{7}));
}

TEST(BossMechanics, PickTargetsOrdersUnmeasurableDistancesLastWhateverTheInputOrder)
{
    const float Nan = std::numeric_limits<float>::quiet_NaN();
    // Listed by rising id, because next_permutation starts from here and stops after the last
    // order; from this start the loop covers all 120.
    std::vector<MechanicTarget> Targets = {
        Living(1, 4.0f, 0.0f), Living(2, Nan, 0.0f), Living(3, 1.0f, 0.0f), Living(4, 2.0f, 0.0f),
        Living(5, 0.0f, Nan),
    };
    const auto ById = [](const MechanicTarget& A, const MechanicTarget& B) { return A.id < B.id; };
    do
    {
        // A plain comparison with NaN is always false and breaks the consistent ordering that
        // sorting relies on. Such targets are therefore placed last in both directions, and among
        // themselves by id.
        EXPECT_EQ(PickTargets(Targets, 0.0f, 0.0f, 5, true), (std::vector<uint32_t>{3, 4, 1, 2, 5}));
        EXPECT_EQ(PickTargets(Targets, 0.0f, 0.0f, 5, false), (std::vector<uint32_t>{1, 4, 3, 2, 5}));
    } while (std::next_permutation(Targets.begin(), Targets.end(), ById));
}

TEST(BossMechanics, ExplosionFallsLinearlyToItsEdge)
{
    const std::vector<MechanicTarget> Targets = {
        Living(0, 0.0f, 0.0f),   Living(1, 300.0f, 0.0f), Living(2, 0.0f, 600.0f),
        Living(3, 601.0f, 0.0f), MechanicTarget{4, 0.0f, 0.0f, false, false},
    };
    // Damage falls from 300 at the centre to a fifth of that at 600 cm. Halfway it is 300 * (1 -
    // 0.5 * 0.8) = 180, at the edge 60, and one centimetre further it drops straight to 0.
    const std::vector<float> Damage = ExplosionDamage(ExplosionDef{}, 0.0f, 0.0f, Targets);
    ASSERT_EQ(Damage.size(), Targets.size());
    EXPECT_FLOAT_EQ(Damage[0], 300.0f);
    EXPECT_FLOAT_EQ(Damage[1], 180.0f);
    EXPECT_FLOAT_EQ(Damage[2], 60.0f);
    EXPECT_EQ(Damage[3], 0.0f);
    EXPECT_EQ(Damage[4], 0.0f);

    // With a radius of 0, the target on the centre would lead to 0 / 0; the result must be 0 for
    // it as for the others.
    const std::vector<float> NoRadius = ExplosionDamage(ExplosionDef{0.0f, 300.0f, 0.2f}, 0.0f, 0.0f, Targets);
    EXPECT_TRUE(std::all_of(NoRadius.begin(), NoRadius.end(), [](float Value) { return Value == 0.0f; }));
}
