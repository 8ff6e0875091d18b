// FRandomStream: the seed recurrence bit for bit, integer ranges, unit vectors and the cone draw.
#include "Core/MathUtility.h"
#include "Core/RandomStream.h"
#include "Core/Vector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

namespace
{
// A fraction is the state's top 23 bits over 2^23, exactly representable as a float.
float FractionOf(uint32 State)
{
    return static_cast<float>(State >> 9) / 8388608.0f;
}

double AngleBetween(const FVector& A, const FVector& B)
{
    // atan2 of sine and cosine keeps small angles precise, unlike acos of a dot product near 1.
    return FMath::Atan2((A ^ B).Size(), A | B);
}
}

TEST(RandomStream, FirstDrawsFollowTheRecurrence)
{
    struct
    {
        int32 Seed;
        uint32 States[3];
    } const Cases[] = {
        // 0 × 196314165 + 907633515 = 907633515 = 0x3619636B; >> 9 = 1772721; / 2^23 = 0.21132481.
        {0, {907633515u, 2641306770u, 4111285669u}},
        // 17 × 196314165 = 3337340805; + 907633515 = 4244974320 = 0xFD052AF0 (no wrap); >> 9 = 8290965.
        {17, {4244974320u, 2552170267u, 3574646786u}},
        // 102 × 196314165 = 20024044830; + 907633515 = 20931678345; − 4 × 2^32 = 3751809161 = 0xDFA01089.
        {102, {3751809161u, 2106487752u, 891452371u}},
        // -1 is 2^32 − 1: −196314165 + 907633515 = 711319350 = 0x2A65DF36; >> 9 = 1389295.
        {-1, {711319350u, 3909775769u, 3637562392u}},
    };
    for (const auto& Case : Cases)
    {
        FRandomStream Stream(Case.Seed);
        EXPECT_EQ(Stream.GetInitialSeed(), Case.Seed);
        EXPECT_EQ(Stream.GetCurrentSeed(), Case.Seed);
        for (const uint32 State : Case.States)
        {
            EXPECT_EQ(Stream.GetFraction(), FractionOf(State)) << "seed " << Case.Seed;
            EXPECT_EQ(Stream.GetCurrentSeed(), static_cast<int32>(State)) << "seed " << Case.Seed;
        }
    }
    EXPECT_FLOAT_EQ(FRandomStream(0).GetFraction(), 0.21132481f);
    EXPECT_EQ(FRandomStream(17).GetUnsignedInt(), 4244974320u);
    // The default stream is seed 0.
    FRandomStream Default;
    EXPECT_EQ(Default.FRand(), FractionOf(907633515u));
}

TEST(RandomStream, FractionsStayBelowOne)
{
    // The largest possible state fills all 23 mantissa bits: (2^23 − 1) / 2^23, never 1. The seed before it is
    // (2^32 − 1 − 907633515) / 196314165 modulo 2^32, whose inverse factor is 592883229.
    FRandomStream Largest(static_cast<int32>((0xFFFFFFFFu - 907633515u) * 592883229u));
    EXPECT_EQ(Largest.GetFraction(), 8388607.0f / 8388608.0f);
    EXPECT_EQ(Largest.GetCurrentSeed(), -1);
    FRandomStream Stream(12345);
    for (int32 Draw = 0; Draw < 100000; ++Draw)
    {
        const float Fraction = Stream.GetFraction();
        ASSERT_GE(Fraction, 0.0f);
        ASSERT_LT(Fraction, 1.0f);
    }
}

TEST(RandomStream, ResetReplaysAndInitializeRestarts)
{
    FRandomStream Stream(4242);
    const float First = Stream.GetFraction();
    const float Second = Stream.GetFraction();
    Stream.Reset();
    EXPECT_EQ(Stream.GetCurrentSeed(), 4242);
    EXPECT_EQ(Stream.GetFraction(), First);
    EXPECT_EQ(Stream.GetFraction(), Second);
    Stream.Initialize(7);
    EXPECT_EQ(Stream.GetInitialSeed(), 7);
    EXPECT_EQ(Stream.GetFraction(), FRandomStream(7).GetFraction());
}

TEST(RandomStream, IntegerRangesIncludeBothEnds)
{
    FRandomStream Stream(99);
    std::set<int32> Seen;
    for (int32 Draw = 0; Draw < 1000; ++Draw)
    {
        const int32 Value = Stream.RandRange(1, 6);
        ASSERT_GE(Value, 1);
        ASSERT_LE(Value, 6);
        Seen.insert(Value);
        ASSERT_EQ(Stream.RandHelper(1), 0);
        const float Real = Stream.FRandRange(10.0f, 20.0f);
        ASSERT_GE(Real, 10.0f);
        ASSERT_LT(Real, 20.0f);
    }
    EXPECT_EQ(Seen.size(), 6u);

    // The first fraction of seed 0 is 0.2113…: 2 of 0 to 9, and 0.2113 × 3 → 0 of RandHelper(3).
    EXPECT_EQ(FRandomStream(0).RandRange(0, 9), 2);
    EXPECT_EQ(FRandomStream(0).RandHelper(3), 0);

    // The whole int32 range neither overflows nor sticks to one sign.
    bool bNegative = false;
    bool bPositive = false;
    for (int32 Draw = 0; Draw < 100; ++Draw)
    {
        const int32 Value = Stream.RandRange(std::numeric_limits<int32>::min(), std::numeric_limits<int32>::max());
        bNegative |= Value < 0;
        bPositive |= Value > 0;
    }
    EXPECT_TRUE(bNegative && bPositive);
}

TEST(RandomStream, EmptyRangesDrawNothing)
{
    FRandomStream Stream(5);
    EXPECT_EQ(Stream.RandHelper(0), 0);
    EXPECT_EQ(Stream.RandHelper(-3), 0);
    EXPECT_EQ(Stream.RandRange(5, 3), 5);
    EXPECT_EQ(Stream.GetCurrentSeed(), 5);
    EXPECT_EQ(Stream.RandRange(8, 8), 8);
    EXPECT_NE(Stream.GetCurrentSeed(), 5);
}

TEST(RandomStream, UnitVectorsCoverTheSphere)
{
    FRandomStream Stream(31);
    FVector Sum = FVector::ZeroVector;
    constexpr int32 Draws = 20000;
    for (int32 Draw = 0; Draw < Draws; ++Draw)
    {
        const FVector Direction = Stream.VRand();
        ASSERT_NEAR(Direction.Size(), 1.0, 1e-12);
        Sum += Direction;
    }
    // Each component of a uniform direction has mean 0 and deviation 1/√3; the mean of 20000 is within 0.02.
    EXPECT_TRUE((Sum / Draws).IsNearlyZero(0.02)) << *(Sum / Draws).ToString();

    FRandomStream Twice(31);
    Twice.GetFraction();
    Twice.GetFraction();
    FRandomStream Once(31);
    Once.GetUnitVector();
    EXPECT_EQ(Once.GetCurrentSeed(), Twice.GetCurrentSeed());
}

TEST(RandomStreamCone, StaysInsideItsCone)
{
    const FVector Axes[] = {{1, 0, 0}, {0, 0, 1}, {0, 0, -3}, {-2, 5, 1}, {0.3, -0.2, -0.9}, {0, 1e-9, 1}};
    const double HalfAngles[] = {0.4 * 0.017453292, 0.001, 0.1, 1.0, UE_DOUBLE_HALF_PI, 3.0, UE_DOUBLE_PI};
    for (const FVector& Axis : Axes)
    {
        for (const double HalfAngle : HalfAngles)
        {
            FRandomStream Stream(7919 * 3 + 17);
            double Widest = 0.0;
            for (int32 Draw = 0; Draw < 2000; ++Draw)
            {
                const FVector Direction = Stream.VRandCone(Axis, HalfAngle);
                ASSERT_NEAR(Direction.Size(), 1.0, 1e-12);
                const double Angle = AngleBetween(Direction, Axis);
                ASSERT_LE(Angle, HalfAngle + 1e-9) << *Axis.ToString() << " half angle " << HalfAngle;
                Widest = FMath::Max(Widest, Angle);
            }
            // The draws reach out toward the rim too.
            EXPECT_GT(Widest, 0.9 * HalfAngle) << *Axis.ToString() << " half angle " << HalfAngle;
        }
    }
}

TEST(RandomStreamCone, AConeWorkedOutOnceDrawsAsTheDirectionAndAngleDoEveryTime)
{
    // A cone kept over many draws holds nothing a draw changes: its draws are those of the per-call form, bit for bit.
    const struct
    {
        FVector Axis;
        double HalfAngle;
    } Cases[] = {{FVector(1, 2, -2), 0.4}, {FVector(0, 0, -5), 0.3}, {FVector(3, 0, 0), 4.0},
                 {FVector(1, 1, 0), 0.0}, {FVector::ZeroVector, 0.2}, {FVector(0, 1, 0), std::nan("")}};
    for (const auto& Case : Cases)
    {
        const FRandomCone Cone(Case.Axis, Case.HalfAngle);
        FRandomStream Kept(311);
        FRandomStream PerCall(311);
        for (int32 Draw = 0; Draw < 20; ++Draw)
        {
            ASSERT_EQ(Kept.VRandCone(Cone), PerCall.VRandCone(Case.Axis, Case.HalfAngle))
                << *Case.Axis.ToString() << " half angle " << Case.HalfAngle << " draw " << Draw;
        }
        EXPECT_EQ(Kept.GetCurrentSeed(), PerCall.GetCurrentSeed());
    }
}

TEST(RandomStreamCone, IsUniformOverTheCap)
{
    // Uniform over the cap, cos(angle) is uniform on [cos h, 1] with mean (1 + cos h) / 2 = 0.7702 for h = 1;
    // uniform angles instead would give sin(h) / h = 0.8415. Around the axis the directions balance out.
    const FVector Axis = FVector(1, 2, -2) / 3.0;
    const double HalfAngle = 1.0;
    FRandomStream Stream(2024);
    FVector Sum = FVector::ZeroVector;
    constexpr int32 Draws = 100000;
    for (int32 Draw = 0; Draw < Draws; ++Draw)
    {
        Sum += Stream.VRandCone(Axis, HalfAngle);
    }
    const FVector Mean = Sum / Draws;
    EXPECT_NEAR(Mean | Axis, (1.0 + FMath::Cos(HalfAngle)) / 2.0, 0.003);
    EXPECT_LT((Mean - Axis * (Mean | Axis)).Size(), 0.01) << *Mean.ToString();
}

TEST(RandomStreamCone, SameSeedSameDirections)
{
    const FVector Aim(0.2, 0.9, 0.1);
    const int32 ShotIndex = 41;
    FRandomStream First(ShotIndex * 7919 + 17);
    FRandomStream Second(ShotIndex * 7919 + 17);
    FRandomStream Other((ShotIndex + 1) * 7919 + 17);
    bool bOtherDiffers = false;
    for (int32 Draw = 0; Draw < 50; ++Draw)
    {
        const FVector Direction = First.VRandCone(Aim, 0.05);
        EXPECT_EQ(Direction, Second.VRandCone(Aim, 0.05));
        bOtherDiffers |= Direction != Other.VRandCone(Aim, 0.05);
    }
    EXPECT_TRUE(bOtherDiffers);

    // Exactly two draws per cone direction, whatever the direction.
    FRandomStream Cone(77);
    FRandomStream Fractions(77);
    Cone.VRandCone(Aim, 0.3);
    Cone.VRandCone(FVector::ZeroVector, 0.3);
    for (int32 Draw = 0; Draw < 4; ++Draw)
    {
        Fractions.GetFraction();
    }
    EXPECT_EQ(Cone.GetCurrentSeed(), Fractions.GetCurrentSeed());
}

TEST(RandomStreamCone, NonPositiveHalfAngleReturnsTheDirectionWithoutDrawing)
{
    const double HalfAngles[] = {0.0, -0.5, -0.0, std::numeric_limits<double>::quiet_NaN()};
    for (const double HalfAngle : HalfAngles)
    {
        FRandomStream Stream(1234);
        EXPECT_TRUE(Stream.VRandCone(FVector(0, 3, 4), HalfAngle).Equals(FVector(0, 0.6, 0.8), 1e-12));
        EXPECT_EQ(Stream.VRandCone(FVector::ZeroVector, HalfAngle), FVector::ZeroVector);
        EXPECT_EQ(Stream.GetCurrentSeed(), 1234) << "half angle " << HalfAngle;
    }
    // With a positive half angle a zero direction has no cone: zero, not a made-up direction.
    FRandomStream Stream(1234);
    EXPECT_EQ(Stream.VRandCone(FVector::ZeroVector, 0.2), FVector::ZeroVector);
}
