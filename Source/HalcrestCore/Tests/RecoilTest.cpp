// Recoil pattern order, pause reset, aiming scale, recovery and spread limits of RecoilState.
#include "HalcrestCore/Recoil.h"

#include <gtest/gtest.h>

#include <vector>

using namespace HalcrestCore;

namespace
{
RecoilTuning ThreeKickTuning()
{
    RecoilTuning Tuning;
    // Each kick is yaw, then pitch. The pitches 1, 2 and 3 differ, so the pitch alone tells which
    // kick a shot used.
    Tuning.kicks = {{0.1f, 1}, {0.2f, 2}, {0.3f, 3}};
    return Tuning;
}

class RecoilPattern : public testing::Test
{
protected:
    // The test framework builds a new fixture for each test, so each one starts at the first kick.
    RecoilState Recoil{ThreeKickTuning()};

    // Fires a real shot without aiming, so each call moves the pattern, offset and spread on. The
    // order and the times of the calls matter.
    float PitchOfShotAt(float NowS) { return Recoil.OnShot(false, NowS).pitch_deg; }
};
}

TEST(Recoil, ConstructionTakesTheTuningOver)
{
    RecoilTuning Tuning = ThreeKickTuning();
    Tuning.spread_base_deg = 1.25f;
    // Moving a vector into a new one leaves the source empty, which is how the next line can tell
    // a move from a copy.
    const RecoilState Recoil(std::move(Tuning));
    EXPECT_TRUE(Tuning.kicks.empty()) << "the caller's pattern is moved, not copied";
    EXPECT_EQ(Recoil.tuning.kicks.size(), 3u);
    EXPECT_EQ(Recoil.Spread(), 1.25f);
    EXPECT_EQ(Recoil.ShotIndex(), 0);
    EXPECT_FALSE(Recoil.fired);
    EXPECT_EQ(Recoil.ViewOffset().yaw_deg, 0);
    EXPECT_EQ(Recoil.ViewOffset().pitch_deg, 0);
}

TEST(Recoil, DefaultTuning)
{
    // Later tests calculate with these defaults, for example 0.5 + 0.2 = 0.7 for the spread after
    // one shot, so changing a default changes their expected values as well.
    const RecoilTuning Tuning;
    EXPECT_TRUE(Tuning.kicks.empty());
    EXPECT_EQ(Tuning.recovery_deg_per_s, 10);
    EXPECT_EQ(Tuning.reset_after_s, 0.5f);
    EXPECT_EQ(Tuning.spread_base_deg, 0.5f);
    EXPECT_EQ(Tuning.spread_per_shot_deg, 0.2f);
    EXPECT_EQ(Tuning.spread_max_deg, 3);
    EXPECT_EQ(Tuning.spread_recovery_deg_per_s, 4);
    EXPECT_EQ(Tuning.ads_multiplier, 0.6f);
}

TEST_F(RecoilPattern, LastKickRepeatsPastTheEnd)
{
    std::vector<float> Pitches;
    for (int Shot = 0; Shot < 5; ++Shot)
    {
        // Shots 0.1 s apart stay below the reset pause of 0.5 s, so the pattern runs on.
        Pitches.push_back(PitchOfShotAt(Shot * 0.1f));
    }
    EXPECT_EQ(Pitches, (std::vector<float>{1, 2, 3, 3, 3}));
    // The index keeps counting past the three kicks, so it cannot be used to look up a kick
    // without a limit.
    EXPECT_EQ(Recoil.ShotIndex(), 5);
    // Nothing recovers between the shots, so the offset is the plain sum 1 + 2 + 3 + 3 + 3 = 12.
    EXPECT_FLOAT_EQ(Recoil.ViewOffset().pitch_deg, 12);
    EXPECT_FLOAT_EQ(Recoil.ViewOffset().yaw_deg, 1.2f);
}

TEST_F(RecoilPattern, PauseLongerThanTheResetRestartsThePattern)
{
    EXPECT_EQ(PitchOfShotAt(1), 1);
    // These times are exact in a float, so the pause is exactly 0.5 s here and 0.5625 s on the
    // next line. The pause counts from the latest shot, not from the first.
    EXPECT_EQ(PitchOfShotAt(1.5f), 2) << "a pause of exactly reset_after_s continues";
    EXPECT_EQ(PitchOfShotAt(2.0625f), 1) << "a longer pause restarts";
}

TEST_F(RecoilPattern, FirstShotUsesTheFirstKickWhateverTheTime)
{
    EXPECT_EQ(PitchOfShotAt(0.2f), 1) << "last_shot_s starts at 0, but nothing has fired yet";
    PitchOfShotAt(0.3f);
    Recoil.Reset();
    EXPECT_EQ(Recoil.ShotIndex(), 0);
    EXPECT_FALSE(Recoil.fired);
    EXPECT_EQ(Recoil.Spread(), Recoil.tuning.spread_base_deg);
    EXPECT_EQ(Recoil.ViewOffset().pitch_deg, 0);
    // Only 0.05 s have passed since the last shot, so it is Reset and not a pause that brings the
    // first kick back.
    EXPECT_EQ(PitchOfShotAt(0.35f), 1);
}

TEST_F(RecoilPattern, AimingScalesKickAndSpreadGrowth)
{
    // Aiming multiplies by 0.6: the kick {0.1, 1} becomes {0.06, 0.6}, and the spread grows by
    // 0.12 instead of 0.2. The base spread is not scaled.
    const RecoilKick Kick = Recoil.OnShot(true, 0);
    EXPECT_FLOAT_EQ(Kick.yaw_deg, 0.06f);
    EXPECT_FLOAT_EQ(Kick.pitch_deg, 0.6f);
    EXPECT_FLOAT_EQ(Recoil.Spread(), 0.5f + 0.6f * 0.2f);
    EXPECT_FLOAT_EQ(Recoil.ViewOffset().pitch_deg, 0.6f);
}

TEST(Recoil, EmptyPatternKicksNothingButWidensTheSpread)
{
    RecoilState Recoil{RecoilTuning{}};
    // With no kicks there is no last one to repeat, so the shot must give zero without reading the
    // list.
    const RecoilKick Kick = Recoil.OnShot(false, 0);
    EXPECT_EQ(Kick.yaw_deg, 0);
    EXPECT_EQ(Kick.pitch_deg, 0);
    EXPECT_FLOAT_EQ(Recoil.Spread(), 0.7f);
}

TEST(Recoil, SpreadStaysBetweenBaseAndMaximum)
{
    RecoilTuning Tuning;
    Tuning.spread_max_deg = 1;
    RecoilState Recoil(std::move(Tuning));
    for (int Shot = 0; Shot < 10; ++Shot)
    {
        // From 0.5 the spread grows by 0.2 a shot and would pass 1 at the third, where it is held.
        Recoil.OnShot(false, Shot * 0.1f);
    }
    EXPECT_EQ(Recoil.Spread(), 1);

    Recoil.Recover(10);
    EXPECT_EQ(Recoil.Spread(), 0.5f);

    // A spread below its base rises back to it without passing it.
    Recoil.spread_deg = 0.1f;
    // At 4 degrees per second, 0.05 s moves the spread by 0.2, from 0.1 to 0.3. The following call
    // could move it by 40 degrees but stops at the base.
    EXPECT_EQ(Recoil.Recover(0.05f), 0.3f);
    EXPECT_EQ(Recoil.Recover(10), 0.5f);
}

TEST(Recoil, RecoveryDrainsTheOffsetWithoutChangingSign)
{
    RecoilTuning Tuning;
    // Opposite signs and different sizes let one axis reach 0 while the other is still draining.
    Tuning.kicks = {{-2, 3}};
    RecoilState Recoil(std::move(Tuning));
    Recoil.OnShot(false, 0);

    // Taken as it is, a negative time would push the offset further out and widen the spread.
    Recoil.Recover(-1);
    EXPECT_EQ(Recoil.ViewOffset().yaw_deg, -2) << "a negative step recovers nothing";
    EXPECT_EQ(Recoil.ViewOffset().pitch_deg, 3);
    EXPECT_FLOAT_EQ(Recoil.Spread(), 0.7f);

    Recoil.Recover(0.1f); // 1 degree at 10 per second
    EXPECT_FLOAT_EQ(Recoil.ViewOffset().yaw_deg, -1);
    EXPECT_FLOAT_EQ(Recoil.ViewOffset().pitch_deg, 2);

    // Each axis drains by itself: yaw has only 1 degree left and stops at 0, while pitch goes from
    // 2 to 0.5.
    Recoil.Recover(0.15f); // 1.5 degrees: yaw stops at 0
    EXPECT_EQ(Recoil.ViewOffset().yaw_deg, 0);
    EXPECT_FLOAT_EQ(Recoil.ViewOffset().pitch_deg, 0.5f);
    Recoil.Recover(1);
    EXPECT_EQ(Recoil.ViewOffset().pitch_deg, 0);
}

// The weapon's own use: fire at 600 rpm while recovering every frame, then let it settle.
TEST(Recoil, SustainedFireLiftsTheViewAndRecoveryBringsItBack)
{
    RecoilTuning Tuning;
    // One degree every 0.1 s lifts the view by about 10 degrees per second against a recovery of
    // 5, so it climbs while firing.
    Tuning.kicks = {{0, 1}};
    Tuning.recovery_deg_per_s = 5;
    Tuning.spread_base_deg = 0;
    Tuning.spread_per_shot_deg = 0.3f;
    Tuning.spread_max_deg = 3;
    Tuning.spread_recovery_deg_per_s = 1;
    RecoilState Recoil(std::move(Tuning));

    constexpr float Frame = 1.0f / 60.0f;
    float Now = 0;
    float NextShot = 0;
    float ViewPitch = 0;
    auto Tick = [&](bool bFiring)
    {
        // Must be read before Recover, because the view is moved by the change in the offset and
        // not by the offset itself. Kicks are added separately from what OnShot returns.
        const float Before = Recoil.ViewOffset().pitch_deg;
        Recoil.Recover(Frame);
        ViewPitch += Recoil.ViewOffset().pitch_deg - Before;
        if (bFiring && Now >= NextShot)
        {
            NextShot = Now + 0.1f;
            ViewPitch += Recoil.OnShot(false, Now).pitch_deg;
        }
        Now += Frame;
    };
    for (int Step = 0; Step < 31; ++Step)
    {
        Tick(true);
    }
    // Half a second holds five or six shots, depending on how the summed times round. Less about
    // 2.5 degrees of recovery, that leaves 2.5 to 3.5.
    EXPECT_GT(ViewPitch, 2);
    EXPECT_LT(ViewPitch, 5);
    EXPECT_GT(Recoil.Spread(), 0.5f);

    // Four seconds can recover 20 degrees of offset and 4 of spread, more than either has
    // gathered. The view ends near 0 only if Recover gives back what the kicks added.
    for (int Step = 0; Step < 240; ++Step)
    {
        Tick(false);
    }
    EXPECT_NEAR(ViewPitch, 0, 0.5f);
    EXPECT_NEAR(Recoil.Spread(), 0, 0.05f);
}
