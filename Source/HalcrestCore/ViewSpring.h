// The first-person weapon's motion: a damped spring per axis kicked by shots, and timed reload poses.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace HalcrestCore
{
// One weapon's kick. Positions are x forward, y right, z up; rotations pitch, yaw, roll.
struct ViewSpringTuning
{
    std::array<float, 3> pos_kick_cm{0.0f, 0.0f, 0.0f};
    std::array<float, 3> rot_kick_deg{0.0f, 0.0f, 0.0f};
    // Spring constant k, 1/s^2.
    float stiffness = 400.0f;
    // The damping coefficient is 2 * damping_ratio * sqrt(k).
    float damping_ratio = 0.7f;
    // Per-axis bounds of the offsets after a kick; their absolute values are used.
    std::array<float, 3> max_pos_cm{6.0f, 6.0f, 6.0f};
    std::array<float, 3> max_rot_deg{12.0f, 12.0f, 12.0f};
};

// The moving spring; all zero at rest.
struct ViewSpringState
{
    std::array<float, 3> pos_cm{};
    std::array<float, 3> pos_vel_cm_per_s{};
    std::array<float, 3> rot_deg{};
    std::array<float, 3> rot_vel_deg_per_s{};

    // Displaces the offsets by Scale kicks, within the tuning's bounds; velocities are untouched.
    void Kick(const ViewSpringTuning& Tuning, float Scale);

    // Relaxes the spring over Dt seconds in sub-steps of at most 1/240 s; a step longer than a minute
    // (also an infinite one) moves the spring for one minute.
    void Step(const ViewSpringTuning& Tuning, float Dt);

    // True when every offset lies within its limit and every velocity within ten times it.
    bool WithinLimits(float PosLimit, float RotLimit) const;
};

// A sampled offset; the rest pose is all zero.
struct ViewPose
{
    std::array<float, 3> pos_cm{};
    std::array<float, 3> rot_deg{};
};

// One timed pose; at is the fraction of the curve's duration.
struct PoseKey
{
    float at = 0.0f;
    std::array<float, 3> pos_cm{};
    std::array<float, 3> rot_deg{};
};

// Parallel lists of times (fractions of the duration) and poses, from the rest pose at 0 to the rest pose at 1.
struct PoseControlPoints
{
    std::vector<float> times;
    std::vector<ViewPose> poses;
};

// Timed poses between two implicit rest poses at 0 and 1.
struct PoseCurve
{
    std::vector<PoseKey> keys;

    // The rest poses and every key that rises above the previous one and stays below 1.
    PoseControlPoints ControlPoints() const;

    // That key's time in seconds, or 0 for an index past the end.
    float KeyTime(uint32_t Index, float DurationS) const;

    // At most 8 keys whose times rise strictly and lie strictly between 0 and 1.
    bool IsValid() const;
};

// The pose at TimeS into a curve lasting DurationS, eased with smoothstep between control points.
ViewPose EvaluatePoseCurve(const PoseCurve& Curve, float TimeS, float DurationS);
}
