// Top speeds, sprint direction, slide start and end thresholds and slide decay.
#include "HalcrestCore/Movement.h"

#include <gtest/gtest.h>

#include <limits>

using namespace HalcrestCore;

namespace
{
// A NaN compares false with any number, so the cases that pass it show which way each check falls:
// no sprint, no new slide, and an end to a running one.
const float NotANumber = std::numeric_limits<float>::quiet_NaN();
const MovementTuning Defaults;
}

TEST(Movement, MaxSpeedPerMode)
{
    EXPECT_EQ(MaxSpeedForMode(SpeedMode::Walk, Defaults), 450);
    EXPECT_EQ(MaxSpeedForMode(SpeedMode::Sprint, Defaults), 700);
    EXPECT_EQ(MaxSpeedForMode(SpeedMode::Crouch, Defaults), 220);
    EXPECT_EQ(MaxSpeedForMode(static_cast<SpeedMode>(7), Defaults), 450) << "an unknown mode walks";
    EXPECT_EQ(MaxSpeedForMode(static_cast<SpeedMode>(-1), Defaults), 450);
}

TEST(Movement, SprintNeedsToFaceTheAcceleration)
{
    // The limit itself counts as facing the right way: 0.5 passes and 0.49 does not.
    EXPECT_TRUE(SprintDirectionOk(0.5f, Defaults));
    EXPECT_TRUE(SprintDirectionOk(1, Defaults));
    EXPECT_FALSE(SprintDirectionOk(0.49f, Defaults));
    EXPECT_FALSE(SprintDirectionOk(0, Defaults)) << "straight sideways";
    EXPECT_FALSE(SprintDirectionOk(NotANumber, Defaults));
}

TEST(Movement, SlideStartsAtNinetyPercentOfSprintAfterTheCooldown)
{
    struct Case
    {
        bool on_ground;
        bool fast_enough;
        float speed;
        float since_slide_s;
        bool expected;
    };
    // The first row sits on both limits at once, 0.9 * 700 = 630 and 0.8 s. Each row that expects
    // false changes one input of it, so a failure points at a single condition.
    const Case Cases[] = {
        {true, true, 630, 0.8f, true},
        {true, true, 900, 5, true},
        {true, true, 629, 0.8f, false},
        {true, true, 630, 0.79f, false},
        {false, true, 630, 0.8f, false},
        {true, false, 630, 0.8f, false},
        {true, true, NotANumber, 0.8f, false},
        {true, true, 630, NotANumber, false},
    };
    for (const Case& Each : Cases)
    {
        EXPECT_EQ(CanStartSlide(Each.on_ground, Each.fast_enough, Each.speed, Each.since_slide_s, Defaults), Each.expected)
            << Each.on_ground << " " << Each.fast_enough << " " << Each.speed << " " << Each.since_slide_s;
    }
}

TEST(Movement, SlideEndsOffTheGroundOrBelowTheEndSpeed)
{
    // The end speed of 300 still slides; only a value below it ends the slide. Off the ground even
    // 800 ends it.
    EXPECT_FALSE(ShouldEndSlide(300, true, Defaults));
    EXPECT_FALSE(ShouldEndSlide(800, true, Defaults));
    EXPECT_TRUE(ShouldEndSlide(299.9f, true, Defaults));
    EXPECT_TRUE(ShouldEndSlide(800, false, Defaults));
    EXPECT_TRUE(ShouldEndSlide(NotANumber, true, Defaults));
}

TEST(Movement, SlideSpeedDecaysLinearlyAndNeverBelowZero)
{
    // One frame takes 520 / 60 = 8.667 from 850.
    EXPECT_EQ(DecaySlideSpeed(850, 1.0f / 60.0f, Defaults), 841.333313f);
    // A full second would take 520 from 10, so the result is held at 0 instead of turning
    // negative.
    EXPECT_EQ(DecaySlideSpeed(10, 1, Defaults), 0);

    // From 850 to 300 at 520 per second takes about 1.06 s.
    float Speed = 850;
    int Frames = 0;
    // The loop ends only because the decay really gets below the end speed: after 63 frames the
    // speed is about 304, after 64 about 295.3.
    while (!ShouldEndSlide(Speed, true, Defaults))
    {
        Speed = DecaySlideSpeed(Speed, 1.0f / 60.0f, Defaults);
        ++Frames;
    }
    EXPECT_EQ(Frames, 64); // 63.5 frames of 1/60 s, rounded up
}
