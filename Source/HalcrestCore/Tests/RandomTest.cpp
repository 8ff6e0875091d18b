// Tests of the random source: published SplitMix64 outputs, the float draw's range and mixed draws.
#include "HalcrestCore/Random.h"

#include <gtest/gtest.h>

using namespace HalcrestCore;

namespace
{
// The inverse of x -> x ^ (x >> Shift).
uint64_t UndoXorShift(uint64_t Value, int Shift)
{
    uint64_t Result = Value;
    for (int Done = Shift; Done < 64; Done += Shift)
    {
        Result = Value ^ (Result >> Shift);
    }
    return Result;
}

// The multiplicative inverse of an odd number modulo 2^64 (Newton's iteration doubles the good bits each time).
uint64_t InverseOf(uint64_t Odd)
{
    uint64_t Inverse = Odd;
    for (int Step = 0; Step < 6; ++Step)
    {
        Inverse *= 2 - Odd * Inverse;
    }
    return Inverse;
}

// The state from which the next draw gives Value: SplitMix64's steps undone one by one.
uint64_t StateBeforeValue(uint64_t Value)
{
    uint64_t Z = UndoXorShift(Value, 31);
    Z = UndoXorShift(Z * InverseOf(0x94D049BB133111EBull), 27);
    Z = UndoXorShift(Z * InverseOf(0xBF58476D1CE4E5B9ull), 30);
    return Z - 0x9E3779B97F4A7C15ull;
}
}

TEST(Random, SeedZeroGivesThePublishedFirstOutput)
{
    uint64_t State = 0;
    EXPECT_EQ(NextRandomU64(State), 0xE220A8397B1DCDAFull);
    EXPECT_EQ(State, 0x9E3779B97F4A7C15ull);
    EXPECT_EQ(NextRandomU64(State), 0x6E789E6AA1B965F4ull);
}

TEST(Random, FloatIsTheTop24BitsAndNeverOne)
{
    uint64_t State = 0;
    EXPECT_EQ(NextRandomFloat(State), static_cast<float>(0xE220A8397B1DCDAFull >> 40) / 16777216.0f);
    // The largest possible draw, from the state whose next value is all ones: (2^24 - 1) / 2^24, below 1.
    uint64_t AllOnes = StateBeforeValue(~0ull);
    uint64_t Check = AllOnes;
    ASSERT_EQ(NextRandomU64(Check), ~0ull);
    EXPECT_EQ(NextRandomFloat(AllOnes), 16777215.0f / 16777216.0f);
    for (uint64_t Seed = 0; Seed < 1000; ++Seed)
    {
        uint64_t Draw = Seed;
        const float Value = NextRandomFloat(Draw);
        EXPECT_GE(Value, 0.0f);
        EXPECT_LT(Value, 1.0f);
    }
}

TEST(Random, MixedDrawsAdvanceTheStateAlike)
{
    uint64_t A = 42;
    uint64_t B = 42;
    NextRandomFloat(A);
    NextRandomU64(B);
    EXPECT_EQ(A, B);
    EXPECT_EQ(NextRandomU64(A), NextRandomU64(B));
}
