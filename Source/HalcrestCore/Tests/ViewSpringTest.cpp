// Tests of the view-model spring and the pose curves.
#include "HalcrestCore/ViewSpring.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace HalcrestCore;

namespace
{
// Checks the spring that moves a view model after a kick, and the curves that ease it through key
// poses. The spring tests displace a ViewSpringState, change it with Kick or Step and compare
// offsets and velocities, often against a second state that took another path to the same result.
// The curve tests build keys with Key and read them back through EvaluatePoseCurve, ControlPoints,
// IsValid and KeyTime.
ViewSpringState DisplacedBy(float PosCm)
{
    ViewSpringState State;
    State.pos_cm = {PosCm, -PosCm, PosCm};
    State.rot_deg = {PosCm, PosCm, -PosCm};
    return State;
}

// Compares floats exactly, so it fits states that went through the same arithmetic in the same
// order, not ones that are merely close.
void ExpectSameState(const ViewSpringState& A, const ViewSpringState& B)
{
    EXPECT_EQ(A.pos_cm, B.pos_cm);
    EXPECT_EQ(A.pos_vel_cm_per_s, B.pos_vel_cm_per_s);
    EXPECT_EQ(A.rot_deg, B.rot_deg);
    EXPECT_EQ(A.rot_vel_deg_per_s, B.rot_vel_deg_per_s);
}

PoseKey Key(float At, float PosZ)
{
    PoseKey Key;
    Key.at = At;
    Key.pos_cm[2] = PosZ;
    return Key;
}
}

TEST(ViewSpring, KicksAddUpToTheirBoundsAndLeaveVelocities)
{
    ViewSpringTuning Tuning;
    Tuning.pos_kick_cm = {0.0f, 0.0f, -1.5f};
    Tuning.rot_kick_deg = {5.0f, -5.0f, 0.0f};
    Tuning.max_rot_deg = {-12.0f, 12.0f, 12.0f}; // the absolute value bounds
    ViewSpringState State;
    State.pos_vel_cm_per_s = {1.0f, 2.0f, 3.0f};
    for (int Shot = 0; Shot < 5; ++Shot)
    {
        State.Kick(Tuning, 1.0f);
    }
    // Five kicks of -1.5 would reach -7.5, but the default position bound stops them at -6.
    EXPECT_EQ(State.pos_cm, (std::array<float, 3>{0.0f, 0.0f, -6.0f}));
    // Five kicks of 5 would reach 25 and are held at 12. The negative bound on the first axis
    // works like a positive one.
    EXPECT_EQ(State.rot_deg, (std::array<float, 3>{12.0f, -12.0f, 0.0f}));
    EXPECT_EQ(State.pos_vel_cm_per_s, (std::array<float, 3>{1.0f, 2.0f, 3.0f}));

    ViewSpringState Scaled;
    Scaled.Kick(Tuning, 0.5f);
    // The second argument scales the kick: -1.5 * 0.5.
    EXPECT_EQ(Scaled.pos_cm[2], -0.75f);
}

TEST(ViewSpring, OneShortStepIsSemiImplicitEuler)
{
    ViewSpringState State;
    State.pos_cm[0] = 1.0f;
    State.Step(ViewSpringTuning{}, 0.004f);
    // Damping 2 * 0.7 * 20 = 28: v = -(1 * 400 + 0 * 28) * 0.004, then x moves with the new v.
    EXPECT_FLOAT_EQ(State.pos_vel_cm_per_s[0], -1.6f);
    // The new velocity moves the position within the same step, to 0.9936. Using the old velocity
    // of 0 would leave it at 1.
    EXPECT_FLOAT_EQ(State.pos_cm[0], 1.0f - 1.6f * 0.004f);
}

TEST(ViewSpring, LongStepsAreCutIntoSubStepsOfAt240thOfASecond)
{
    const ViewSpringTuning Tuning;
    const float SubStep = 0.004166667f;
    ViewSpringState Whole = DisplacedBy(1.0f);
    Whole.Step(Tuning, 0.01f);
    ViewSpringState Pieces = DisplacedBy(1.0f);
    Pieces.Step(Tuning, SubStep);
    Pieces.Step(Tuning, SubStep);
    // 0.01 s is two full sub-steps and a rest of about 0.00167 s. The rest is found by subtracting
    // twice, since a product could round differently and break the exact comparison.
    Pieces.Step(Tuning, 0.01f - SubStep - SubStep);
    ExpectSameState(Whole, Pieces);
}

TEST(ViewSpring, SettlesAndIgnoresStepsThatAreNotPositive)
{
    ViewSpringState State = DisplacedBy(1.0f);
    // With the default damping of 28 the swing shrinks by about e^(-14 t), which after 0.5 s is
    // near 0.001 and well under the 0.01 allowed.
    State.Step(ViewSpringTuning{}, 0.5f);
    for (size_t Axis = 0; Axis < 3; ++Axis)
    {
        EXPECT_LT(std::fabs(State.pos_cm[Axis]), 0.01f) << Axis;
        EXPECT_LT(std::fabs(State.rot_deg[Axis]), 0.01f) << Axis;
    }

    for (float Dt : {0.0f, -1.0f, -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()})
    {
        ViewSpringState Still = DisplacedBy(1.0f);
        // A displaced state with some velocity would change in any real step, so equality proves
        // that nothing ran.
        Still.pos_vel_cm_per_s[1] = 3.0f;
        ViewSpringState Expected = Still;
        Still.Step(ViewSpringTuning{}, Dt);
        ExpectSameState(Still, Expected);
    }
}

TEST(ViewSpring, HugeAndInfiniteStepsEndAsAMinuteOfMotion)
{
    // A soft spring still moving after a minute shows where the step was cut.
    ViewSpringTuning Soft;
    // The natural rate is sqrt(0.001), about 0.03 rad/s, so one swing takes over three minutes and
    // a minute ends in mid-motion.
    Soft.stiffness = 0.001f;
    Soft.damping_ratio = 0.01f;
    ViewSpringState Minute = DisplacedBy(1.0f);
    Minute.Step(Soft, 60.0f);
    ViewSpringState Shorter = DisplacedBy(1.0f);
    Shorter.Step(Soft, 59.0f);
    // If 59 s and 60 s ended alike, the comparisons below could not tell where the step was cut.
    EXPECT_NE(Minute.pos_cm, Shorter.pos_cm);

    // Above 131072 s a float step no longer shrinks by one sub-step.
    ASSERT_EQ(131073.0f - 0.004166667f, 131073.0f);
    // Subtracting a sub-step from these values returns the same value, so a countdown without the
    // one-minute cut would never end.
    for (float Dt : {131073.0f, 1e30f, std::numeric_limits<float>::infinity()})
    {
        ViewSpringState Huge = DisplacedBy(1.0f);
        Huge.Step(Soft, Dt);
        ExpectSameState(Huge, Minute);
    }
}

TEST(ViewSpring, WithinLimitsBoundsOffsetsAndTenfoldVelocities)
{
    struct Case
    {
        const char* Name;
        ViewSpringState State;
        bool bWithin;
    };
    ViewSpringState OnBounds;
    // With limits of 0.5 and 0.1 the velocity bounds are 5 and 1. Values exactly on a bound, of
    // either sign, count as within.
    OnBounds.pos_cm = {-0.5f, 0.5f, 0.0f};
    OnBounds.pos_vel_cm_per_s = {5.0f, -5.0f, 0.0f};
    OnBounds.rot_deg = {0.1f, 0.0f, -0.1f};
    OnBounds.rot_vel_deg_per_s = {0.0f, -1.0f, 1.0f};
    // Each failing state changes a single value of OnBounds, so only that check can reject it.
    ViewSpringState FastPos = OnBounds;
    FastPos.pos_vel_cm_per_s[2] = 5.001f;
    ViewSpringState FarRot = OnBounds;
    FarRot.rot_deg[1] = -0.11f;
    ViewSpringState FastRot = OnBounds;
    FastRot.rot_vel_deg_per_s[0] = 1.01f;
    ViewSpringState NotANumber = OnBounds;
    // NaN must count as outside, so the check has to ask whether a value is within its bound, not
    // whether it exceeds it.
    NotANumber.pos_cm[0] = std::numeric_limits<float>::quiet_NaN();
    const Case Cases[] = {
        {"rest", ViewSpringState{}, true}, {"on the bounds", OnBounds, true}, {"fast position", FastPos, false},
        {"far rotation", FarRot, false},   {"fast rotation", FastRot, false}, {"not a number", NotANumber, false},
    };
    for (const Case& Each : Cases)
    {
        EXPECT_EQ(Each.State.WithinLimits(0.5f, 0.1f), Each.bWithin) << Each.Name;
    }
}

TEST(PoseCurve, OneKeyEasesInAndOutOfRest)
{
    PoseCurve Curve;
    Curve.keys = {Key(0.5f, -4.0f)};
    Curve.keys[0].rot_deg = {2.0f, 0.0f, 0.0f};
    struct Case
    {
        float TimeS;
        float PosZ;
        float Pitch;
    };
    const float Nan = std::numeric_limits<float>::quiet_NaN();
    // The key at half of 2 s peaks at 1 s, and 0.5 s is halfway up, where smoothstep gives exactly
    // one half. Times at or past the end, before the start or NaN give the rest pose.
    const Case Cases[] = {
        {0.0f, 0.0f, 0.0f}, {0.5f, -2.0f, 1.0f}, {1.0f, -4.0f, 2.0f}, {2.0f, 0.0f, 0.0f},
        {5.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, {Nan, 0.0f, 0.0f},
    };
    for (const Case& Each : Cases)
    {
        const ViewPose Pose = EvaluatePoseCurve(Curve, Each.TimeS, 2.0f);
        EXPECT_FLOAT_EQ(Pose.pos_cm[2], Each.PosZ) << Each.TimeS;
        EXPECT_FLOAT_EQ(Pose.rot_deg[0], Each.Pitch) << Each.TimeS;
        EXPECT_EQ(Pose.pos_cm[0], 0.0f) << Each.TimeS;
    }
    // Smoothstep: a quarter into the rise gives 0.15625 of the way.
    EXPECT_FLOAT_EQ(EvaluatePoseCurve(Curve, 0.25f, 2.0f).pos_cm[2], -4.0f * 0.15625f);

    // A duration that is not positive would make the time fraction meaningless, so the result is
    // the rest pose.
    for (float Duration : {0.0f, -1.0f, Nan})
    {
        const ViewPose Rest = EvaluatePoseCurve(Curve, 1.0f, Duration);
        EXPECT_EQ(Rest.pos_cm[2], 0.0f) << Duration;
        EXPECT_EQ(Rest.rot_deg[0], 0.0f) << Duration;
    }
}

TEST(PoseCurve, ValidityAndEvaluationOfDisorderedKeys)
{
    struct Case
    {
        const char* Name;
        std::vector<float> Times;
        bool bValid;
    };
    // Valid times rise strictly between 0 and 1, both ends excluded, with at most eight keys. A
    // curve without keys is valid.
    const Case Cases[] = {
        {"empty", {}, true},
        {"rising", {0.2f, 0.4f, 0.6f}, true},
        {"falling", {0.4f, 0.3f}, false},
        {"repeated", {0.4f, 0.4f}, false},
        {"at zero", {0.0f}, false},
        {"at one", {0.5f, 1.0f}, false},
        {"not a number", {std::numeric_limits<float>::quiet_NaN()}, false},
        {"eight", {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f}, true},
        {"nine", {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f}, false},
    };
    for (const Case& Each : Cases)
    {
        PoseCurve Curve;
        for (float Time : Each.Times)
        {
            Curve.keys.push_back(Key(Time, 1.0f));
        }
        EXPECT_EQ(Curve.IsValid(), Each.bValid) << Each.Name;
    }

    // Keys that do not rise or reach 1 are skipped by the evaluation.
    PoseCurve Disordered;
    // 0.3 does not rise above 0.4, and 1.0 is where the closing rest pose stands, so just the
    // first key remains.
    Disordered.keys = {Key(0.4f, -4.0f), Key(0.3f, 8.0f), Key(1.0f, 8.0f)};
    const PoseControlPoints Points = Disordered.ControlPoints();
    EXPECT_EQ(Points.times, (std::vector<float>{0.0f, 0.4f, 1.0f}));
    ASSERT_EQ(Points.poses.size(), 3u);
    EXPECT_EQ(Points.poses[1].pos_cm[2], -4.0f);
    // The closing point is the rest pose, not the value 8 from the skipped key.
    EXPECT_EQ(Points.poses[2].pos_cm[2], 0.0f);
    // 0.3 is three quarters of the way to 0.4, and smoothstep gives 3 * 0.5625 - 2 * 0.421875 =
    // 0.84375. The next check lies halfway between 0.4 and 1, hence half of -4.
    EXPECT_FLOAT_EQ(EvaluatePoseCurve(Disordered, 0.3f, 1.0f).pos_cm[2], -4.0f * 0.84375f);
    EXPECT_FLOAT_EQ(EvaluatePoseCurve(Disordered, 0.7f, 1.0f).pos_cm[2], -2.0f);

    // Nine rising keys are invalid but all evaluated.
    PoseCurve Nine;
    for (int Index = 1; Index <= 9; ++Index)
    {
        Nine.keys.push_back(Key(static_cast<float>(Index) / 10.0f, static_cast<float>(Index)));
    }
    EXPECT_FALSE(Nine.IsValid());
    // Nine keys plus the rest poses at both ends.
    EXPECT_EQ(Nine.ControlPoints().times.size(), 11u);
    EXPECT_FLOAT_EQ(EvaluatePoseCurve(Nine, 0.9f, 1.0f).pos_cm[2], 9.0f);
}

TEST(PoseCurve, KeyTimeScalesStoredKeys)
{
    PoseCurve Curve;
    Curve.keys = {Key(0.25f, 0.0f), Key(0.1f, 0.0f)};
    EXPECT_EQ(Curve.KeyTime(0, 2.0f), 0.5f);
    // The stored time is scaled by the duration as it is, 0.1 * 2 = 0.2, even though this key
    // comes after a later one. An index past the last key gives 0.
    EXPECT_EQ(Curve.KeyTime(1, 2.0f), 0.2f);
    EXPECT_EQ(Curve.KeyTime(2, 2.0f), 0.0f);
}
