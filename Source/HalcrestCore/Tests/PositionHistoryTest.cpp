// Recording, window trimming and interpolated look-up of PositionHistory.
#include "HalcrestCore/PositionHistory.h"

#include <gtest/gtest.h>

#include <limits>

using namespace HalcrestCore;

namespace
{
constexpr float Frame = 1.0f / 60.0f;
const float NotANumber = std::numeric_limits<float>::quiet_NaN();
const float Infinity = std::numeric_limits<float>::infinity();

// Two samples a second apart moving 100 cm along x.
class PositionHistoryTwoSamples : public testing::Test
{
protected:
    // A window of 5 s is far longer than the times used here, so trimming does not remove either
    // sample.
    PositionHistory History{5};

    void SetUp() override
    {
        // Each axis moves differently (x by 100, y not at all, z by 20), so a mix-up of axes shows
        // in the results.
        History.Record(1, {0, 10, 20});
        History.Record(2, {100, 10, 40});
    }
};
}

TEST(PositionHistory, EmptyHistoryAnswersInvalid)
{
    const PositionHistory History(0.6f);
    for (const float Time : {0.0f, 1.0f, -1.0f, NotANumber})
    {
        EXPECT_FALSE(History.SampleAt(Time).valid) << Time;
    }
    EXPECT_EQ(History.Count(), 0u);
    // Both times read 0 when nothing is stored, which looks the same as a sample taken at 0. Count
    // or the valid flag has to tell the two apart.
    EXPECT_EQ(History.NewestTime(), 0);
    EXPECT_EQ(History.OldestTime(), 0);
}

TEST(PositionHistory, SingleSampleIsHeldForATenthOfASecond)
{
    PositionHistory History(0.6f);
    History.Record(3, {1, 2, 3});
    struct Case
    {
        float time;
        bool expected_valid;
    };
    // With one sample there is nothing to interpolate, so its position is held forward for 0.1 s
    // and not backward at all. The literal 3.1f is stored slightly below 3.1, which keeps it
    // within the limit.
    const Case Cases[] = {{3, true}, {3.05f, true}, {3.1f, true}, {3.11f, false}, {2.99f, false}};
    for (const Case& Each : Cases)
    {
        const SampledPosition At = History.SampleAt(Each.time);
        ASSERT_EQ(At.valid, Each.expected_valid) << Each.time;
        if (At.valid)
        {
            EXPECT_EQ(At.x, 1);
            EXPECT_EQ(At.y, 2);
            EXPECT_EQ(At.z, 3);
        }
    }
}

TEST_F(PositionHistoryTwoSamples, InterpolatesBetweenSamples)
{
    // A quarter of the way from time 1 to time 2: x = 0 + 0.25 * 100 = 25 and z = 20 + 0.25 * 20 =
    // 25.
    const SampledPosition Middle = History.SampleAt(1.25f);
    ASSERT_TRUE(Middle.valid);
    EXPECT_EQ(Middle.x, 25);
    EXPECT_EQ(Middle.y, 10);
    EXPECT_EQ(Middle.z, 25);

    // Both ends of the recorded range are valid query times and give the stored samples.
    const SampledPosition AtOldest = History.SampleAt(1);
    ASSERT_TRUE(AtOldest.valid);
    EXPECT_EQ(AtOldest.x, 0);
    const SampledPosition AtNewest = History.SampleAt(2);
    ASSERT_TRUE(AtNewest.valid);
    EXPECT_EQ(AtNewest.x, 100);
    EXPECT_EQ(AtNewest.z, 40);
}

TEST(PositionHistory, QueryAtASampleTimeReturnsThatSampleExactly)
{
    // 1e8 - (1e8 - 0.3) * 1 does not round back to 0.3.
    PositionHistory History(5);
    History.Record(1, {1e8f, 0, 0});
    // Floats near 1e8 are 8 apart, so the difference of the two x values rounds to 1e8 and
    // blending with a weight of 1 would give 0 instead of 0.3.
    History.Record(2, {0.3f, 0, 0});
    // The third sample makes time 2 an inner sample, so the query is not simply one for the
    // newest.
    History.Record(3, {0, 0, 0});
    const SampledPosition At = History.SampleAt(2);
    ASSERT_TRUE(At.valid);
    EXPECT_EQ(At.x, 0.3f);
}

TEST_F(PositionHistoryTwoSamples, SameOrEarlierTimesAreIgnored)
{
    // Recorded times must strictly rise: an equal time does not overwrite its sample, and an
    // earlier one is not inserted between the others. The look-ups at 2 and 1.5 would return 999
    // or a blend with it otherwise.
    History.Record(2, {999, 999, 999});
    History.Record(1.5f, {999, 999, 999});
    EXPECT_EQ(History.Count(), 2u);
    EXPECT_EQ(History.SampleAt(2).x, 100);
    EXPECT_EQ(History.SampleAt(1.5f).x, 50);
}

TEST_F(PositionHistoryTwoSamples, TimeThatIsNotANumberFindsNoSample)
{
    EXPECT_FALSE(History.SampleAt(NotANumber).valid);
}

TEST_F(PositionHistoryTwoSamples, NonFiniteTimesAreNotRecorded)
{
    History.Record(NotANumber, {999, 999, 999});
    // If an infinite time were stored, no finite time could be later, and the history would refuse
    // all further samples.
    History.Record(Infinity, {999, 999, 999});
    EXPECT_EQ(History.Count(), 2u);
    EXPECT_EQ(History.NewestTime(), 2);

    History.Record(3, {200, 10, 60});
    EXPECT_EQ(History.Count(), 3u) << "later samples are still taken";

    PositionHistory Empty(0.6f);
    // An empty history has no previous time to compare with, so the rule of rising times alone
    // could not reject this NaN.
    Empty.Record(NotANumber, {1, 1, 1});
    Empty.Record(0.5f, {2, 2, 2});
    EXPECT_EQ(Empty.Count(), 1u);
    EXPECT_EQ(Empty.OldestTime(), 0.5f);
}

TEST(PositionHistory, WindowKeepsASampleExactlyItsLengthOld)
{
    PositionHistory History(0.5f);
    for (int Index = 0; Index <= 8; ++Index)
    {
        // Multiples of 1/8 are exact in a float, so the window's edge falls precisely on 1 - 0.5 =
        // 0.5. The samples at 0.5, 0.625, 0.75, 0.875 and 1 remain, five in all.
        History.Record(Index * 0.125f, {static_cast<float>(Index), 0, 0});
    }
    EXPECT_EQ(History.NewestTime(), 1);
    EXPECT_EQ(History.OldestTime(), 0.5f);
    EXPECT_EQ(History.Count(), 5u);
}

TEST(PositionHistory, SixtyHertzRecordingOverTheGameWindow)
{
    PositionHistory History(0.6f);
    for (int Index = 0; Index <= 100; ++Index)
    {
        // Each time is computed from the index rather than by repeated addition, so rounding
        // errors do not build up. The window reaches back from sample 100 to sample 64, which has
        // to survive the rounding at the edge.
        History.Record(static_cast<float>(Index) / 60.0f, {static_cast<float>(Index), 0, 0});
    }
    const float Newest = History.NewestTime();
    EXPECT_EQ(History.Count(), 37u) << "0.6 s back at 1/60 s is 36 frames, plus the newest";
    EXPECT_GE(History.OldestTime(), Newest - 0.6f);
    EXPECT_TRUE(History.SampleAt(History.OldestTime()).valid);
    // Neither side is extrapolated: one time lies before the window, the other too far after the
    // newest sample.
    EXPECT_FALSE(History.SampleAt(Newest - 5).valid);
    EXPECT_FALSE(History.SampleAt(Newest + 2).valid);
}

// The rewind check: a player stepped 10 cm sideways on each of 30 frames.
TEST(PositionHistory, RewoundPositionOfAMovingPlayer)
{
    PositionHistory History(0.6f);
    float Now = 0;
    float Y = 0;
    History.Record(Now, {0, Y, 90});
    const float MoveStart = Now;
    for (int Step = 0; Step < 30; ++Step)
    {
        // The 30 steps cover 0.5 s, less than the 0.6 s window, so the starting sample is still
        // there for the last look-up.
        Now += Frame;
        Y += 10;
        History.Record(Now, {0, Y, 90});
    }
    const SampledPosition Rewound = History.SampleAt(Now - 0.25f);
    ASSERT_TRUE(Rewound.valid);
    // A quarter of a second is 15 frames, so Y is 300 - 15 * 10 = 150. The tolerance of one and a
    // half steps absorbs the rounding of the summed times.
    EXPECT_NEAR(Rewound.y, 150, 15);
    const SampledPosition AtStart = History.SampleAt(MoveStart);
    ASSERT_TRUE(AtStart.valid);
    EXPECT_NEAR(AtStart.y, 0, 15);
}
