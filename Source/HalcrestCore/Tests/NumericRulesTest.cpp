// Tests of the shared number rules: saturating sums and narrowing, clamped float-to-count conversion, id text.
#include "HalcrestCore/NumericRules.h"

#include <gtest/gtest.h>

#include <limits>

using namespace HalcrestCore;

namespace
{
constexpr uint32_t U32Max = std::numeric_limits<uint32_t>::max();
constexpr uint64_t U64Max = std::numeric_limits<uint64_t>::max();
}

TEST(NumericRules, SumsAndNarrowingSaturate)
{
    // The first sum lands exactly on the limit without overflowing. The second is one more and
    // would wrap round to 0 in plain unsigned arithmetic.
    EXPECT_EQ(AddSaturated<uint32_t>(U32Max - 2, 2), U32Max);
    EXPECT_EQ(AddSaturated<uint32_t>(U32Max - 2, 3), U32Max);
    EXPECT_EQ(AddSaturated<uint32_t>(7, 5), 12u);
    // There is no wider standard type to add two 64-bit values in, so this overflow has to be
    // noticed without widening.
    EXPECT_EQ(AddSaturated<uint64_t>(U64Max, U64Max), U64Max);
    EXPECT_EQ(NarrowSaturated(uint64_t{U32Max}), U32Max);
    // A plain cast of 2^32 would keep the low 32 bits and give 0.
    EXPECT_EQ(NarrowSaturated(uint64_t{U32Max} + 1), U32Max);
    EXPECT_EQ(NarrowSaturated(41), 41u);
}

TEST(NumericRules, FloatsBecomeCountsWithinTheirRange)
{
    struct Case
    {
        double Value;
        uint32_t Max;
        uint32_t Expected;
    };
    const double Inf = std::numeric_limits<double>::infinity();
    // NaN and negatives become 0, fractions are cut off rather than rounded, and a value above Max
    // becomes Max. Converting a double outside the target's range is undefined in C++, so the
    // limits have to be applied before the cast.
    const Case Cases[] = {
        {std::numeric_limits<double>::quiet_NaN(), U32Max, 0},
        {-Inf, U32Max, 0},
        {-3.0, U32Max, 0},
        {0.99, U32Max, 0},
        {41.9, U32Max, 41},
        {4294967294.5, U32Max, 4294967294u},
        {4294967296.0, U32Max, U32Max},
        {Inf, U32Max, U32Max},
        {9.0, 8, 8},
        {7.5, 8, 7},
        {5.0, 0, 0},
    };
    for (const Case& Each : Cases)
    {
        EXPECT_EQ(ClampToCount(Each.Value, Each.Max), Each.Expected) << Each.Value << " at most " << Each.Max;
    }
    EXPECT_EQ(ClampToCount<uint64_t>(1e30), U64Max);
    EXPECT_EQ(ClampToCount<uint64_t>(9007199254740992.0), 9007199254740992ull);
}

TEST(NumericRules, IdsAreWrittenAsUnsignedDecimals)
{
    // The 32 bits of -1 read as unsigned are 2^32 - 1, so the text carries no minus sign.
    EXPECT_EQ(IdText(int32_t{-1}), "4294967295");
    EXPECT_EQ(IdText(int32_t{0}), "0");
    EXPECT_EQ(IdText(uint32_t{1234}), "1234");
}
