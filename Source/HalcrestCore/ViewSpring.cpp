// View-model spring stepping and pose-curve sampling.
#include "HalcrestCore/ViewSpring.h"

#include <algorithm>
#include <cmath>

namespace HalcrestCore
{
namespace
{
// Simulates the weapon's recoil spring and samples its timed poses, two parts that share no state.
// A shot calls Kick, which shifts the offsets at once, and Step then pulls them back to zero
// through the velocities. For poses, EvaluatePoseCurve asks ControlPoints for a cleaned list of
// times, finds the segment around the requested time and blends its two ends.
constexpr float SpringSubStepS = 0.004166667f;

// The longest stretch of time one Step simulates. Far beyond any frame and any spring's settling time, it
// keeps the sub-step loop finite: above 131072 s a float step no longer shrinks by one sub-step.
constexpr float MaxSpringStepS = 60.0f;

constexpr size_t PoseCurveMaxKeys = 8;

// The clamp acts on the sum, so repeated kicks pile up no further than the bound: 5 plus a kick of
// 2 with bound 6 gives 6.
void KickAxes(std::array<float, 3>& Offsets, const std::array<float, 3>& Kick, const std::array<float, 3>& Bounds,
              float Scale)
{
    for (size_t Axis = 0; Axis < 3; ++Axis)
    {
        // Without the absolute value, a negative bound would turn the clamp interval inside out.
        const float Bound = std::fabs(Bounds[Axis]);
        Offsets[Axis] = std::min(std::max(Offsets[Axis] + Scale * Kick[Axis], -Bound), Bound);
    }
}

void StepAxes(std::array<float, 3>& Offsets, std::array<float, 3>& Velocities, float Stiffness, float Damping, float H)
{
    for (size_t Axis = 0; Axis < 3; ++Axis)
    {
        // Velocity goes first and the offset uses the new value; the reverse order adds energy and
        // can make stiff springs grow. From offset 1 at rest with stiffness 400, one sub-step
        // gives velocity -1.667 and offset 0.993.
        Velocities[Axis] -= (Offsets[Axis] * Stiffness + Velocities[Axis] * Damping) * H;
        Offsets[Axis] += Velocities[Axis] * H;
    }
}

bool AxesWithin(const std::array<float, 3>& Values, float Limit)
{
    // NaN fails this comparison, so a broken spring reports as outside its limits.
    return std::all_of(Values.begin(), Values.end(), [Limit](float Value) { return std::fabs(Value) <= Limit; });
}
}

void ViewSpringState::Kick(const ViewSpringTuning& Tuning, float Scale)
{
    KickAxes(pos_cm, Tuning.pos_kick_cm, Tuning.max_pos_cm, Scale);
    KickAxes(rot_deg, Tuning.rot_kick_deg, Tuning.max_rot_deg, Scale);
}

void ViewSpringState::Step(const ViewSpringTuning& Tuning, float Dt)
{
    // Written as a negation so that NaN returns here too.
    if (!(Dt > 0.0f))
    {
        return;
    }
    float Remaining = std::min(Dt, MaxSpringStepS);
    const float Damping = std::sqrt(Tuning.stiffness) * (2.0f * Tuning.damping_ratio);
    while (Remaining > 0.0f)
    {
        // The last sub-step takes what is left, so Remaining ends at exactly 0: 0.01 s runs as two
        // full sub-steps and one of about 0.00167 s.
        const float H = std::min(Remaining, SpringSubStepS);
        StepAxes(pos_cm, pos_vel_cm_per_s, Tuning.stiffness, Damping, H);
        StepAxes(rot_deg, rot_vel_deg_per_s, Tuning.stiffness, Damping, H);
        Remaining -= H;
    }
}

bool ViewSpringState::WithinLimits(float PosLimit, float RotLimit) const
{
    return AxesWithin(pos_cm, PosLimit) && AxesWithin(pos_vel_cm_per_s, 10.0f * PosLimit) &&
           AxesWithin(rot_deg, RotLimit) && AxesWithin(rot_vel_deg_per_s, 10.0f * RotLimit);
}

PoseControlPoints PoseCurve::ControlPoints() const
{
    PoseControlPoints Points;
    Points.times.push_back(0.0f);
    Points.poses.push_back(ViewPose{});
    for (const PoseKey& Key : keys)
    {
        // Keys at 0.5, 0.3 and 0.8 give the times 0, 0.5, 0.8 and 1. Strictly rising times keep
        // every segment longer than zero, which EvaluatePoseCurve needs for its division.
        if (Key.at > Points.times.back() && Key.at < 1.0f)
        {
            Points.times.push_back(Key.at);
            Points.poses.push_back({Key.pos_cm, Key.rot_deg});
        }
    }
    Points.times.push_back(1.0f);
    Points.poses.push_back(ViewPose{});
    return Points;
}

float PoseCurve::KeyTime(uint32_t Index, float DurationS) const
{
    // Index counts the raw keys, including those that ControlPoints skips.
    return Index < keys.size() ? keys[Index].at * DurationS : 0.0f;
}

bool PoseCurve::IsValid() const
{
    if (keys.size() > PoseCurveMaxKeys)
    {
        return false;
    }
    float Previous = 0.0f;
    for (const PoseKey& Key : keys)
    {
        // Previous starts at 0, so a first key at 0 is rejected, as is NaN.
        if (!(Key.at > Previous) || Key.at >= 1.0f)
        {
            return false;
        }
        Previous = Key.at;
    }
    return true;
}

ViewPose EvaluatePoseCurve(const PoseCurve& Curve, float TimeS, float DurationS)
{
    if (!(DurationS > 0.0f))
    {
        return ViewPose{};
    }
    float U = TimeS / DurationS;
    if (U > 1.0f)
    {
        U = 1.0f;
    }
    else if (!(U >= 0.0f))
    {
        U = 0.0f;
    }

    const PoseControlPoints Points = Curve.ControlPoints();
    size_t Segment = 0;
    // U is at most 1 and the last time is 1, so the search stops inside the list.
    while (U > Points.times[Segment + 1])
    {
        ++Segment;
    }
    const float Start = Points.times[Segment];
    float S = (U - Start) / (Points.times[Segment + 1] - Start);
    // Smoothstep flattens both ends of a segment: 0.25 becomes 0.15625, while 0.5 stays.
    S = S * S * (3.0f - 2.0f * S);

    const ViewPose& From = Points.poses[Segment];
    const ViewPose& To = Points.poses[Segment + 1];
    ViewPose Pose;
    for (size_t Axis = 0; Axis < 3; ++Axis)
    {
        Pose.pos_cm[Axis] = From.pos_cm[Axis] + (To.pos_cm[Axis] - From.pos_cm[Axis]) * S;
        Pose.rot_deg[Axis] = From.rot_deg[Axis] + (To.rot_deg[Axis] - From.rot_deg[Axis]) * S;
    }
    return Pose;
}
}
