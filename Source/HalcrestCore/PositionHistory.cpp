// Recording and interpolated look-up of a PositionHistory.
#include "HalcrestCore/PositionHistory.h"

#include <algorithm>
#include <cmath>

namespace HalcrestCore
{
namespace
{
// How long after the newest sample its position is still given; nothing is extrapolated.
constexpr float HoldAfterNewestS = 0.1f;
}

PositionHistory::PositionHistory(float WindowS)
    : window_s(WindowS)
{
}

void PositionHistory::Record(float Time, const Vector3& Position)
{
    // A non-finite time would become a newest sample that refuses every later one.
    if (!std::isfinite(Time) || (!samples.empty() && !(Time > samples.back().time)))
    {
        return;
    }
    samples.push_back({Time, Position.x, Position.y, Position.z});

    const float Cutoff = Time - window_s;
    const auto FirstKept = std::find_if(samples.begin(), samples.end(),
                                        [Cutoff](const PositionSample& Sample) { return !(Sample.time < Cutoff); });
    samples.erase(samples.begin(), FirstKept);
}

SampledPosition PositionHistory::SampleAt(float Time) const
{
    // A time that is not a number matches no sample and must not reach the interpolation.
    if (samples.empty() || std::isnan(Time) || Time < samples.front().time)
    {
        return {};
    }
    const PositionSample& Newest = samples.back();
    if (Time > Newest.time + HoldAfterNewestS)
    {
        return {};
    }
    if (Time >= Newest.time)
    {
        return {Newest.x, Newest.y, Newest.z, true};
    }

    const auto After = std::lower_bound(samples.begin() + 1, samples.end(), Time,
                                        [](const PositionSample& Sample, float T) { return Sample.time < T; });
    const PositionSample& P1 = *After;
    if (P1.time == Time)
    {
        return {P1.x, P1.y, P1.z, true}; // exactly, where interpolating to the end could round
    }
    const PositionSample& P0 = *(After - 1);
    const float F = (Time - P0.time) / (P1.time - P0.time);
    return {P0.x + (P1.x - P0.x) * F, P0.y + (P1.y - P0.y) * F, P0.z + (P1.z - P0.z) * F, true};
}

float PositionHistory::NewestTime() const
{
    return samples.empty() ? 0 : samples.back().time;
}

float PositionHistory::OldestTime() const
{
    return samples.empty() ? 0 : samples.front().time;
}

size_t PositionHistory::Count() const
{
    return samples.size();
}
}
