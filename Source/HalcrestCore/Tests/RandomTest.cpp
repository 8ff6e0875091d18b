// Tests of the random source: published SplitMix64 outputs, the float draw's range and mixed draws.
#include "HalcrestCore/Random.h"

#include <gtest/gtest.h>

using namespace HalcrestCore;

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
    // The largest possible draw (an all-ones result) stays below 1.
    EXPECT_LT(static_cast<float>(0xFFFFFFFFFFFFFFFFull >> 40) * 5.9604645e-8f, 1.0f);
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
