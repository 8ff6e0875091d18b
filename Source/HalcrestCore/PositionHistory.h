// A short history of timed positions for lag compensation, answered by linear interpolation.
#pragma once

#include "HalcrestCore/Vector3.h"

#include <cstddef>
#include <vector>

namespace HalcrestCore
{
struct PositionSample
{
    float time = 0; // the caller's clock, seconds
    float x = 0;
    float y = 0;
    float z = 0;
};

// Coordinates carry no meaning while valid is false.
struct SampledPosition
{
    float x = 0;
    float y = 0;
    float z = 0;
    bool valid = false;
};

struct PositionHistory
{
    float window_s = 0;                  // how far back samples are kept
    std::vector<PositionSample> samples; // strictly increasing in time, oldest first

    explicit PositionHistory(float WindowS);

    // Appends a sample later than the newest and drops those older than the window.
    // A time that is not later than the newest, or not finite, is ignored.
    void Record(float Time, const Vector3& Position);

    // Where the holder was at Time: interpolated between samples, the newest held for up to 0.1 s
    // after it, invalid before the oldest, beyond that, or for a time that is not a number.
    SampledPosition SampleAt(float Time) const;

    float NewestTime() const; // 0 when empty
    float OldestTime() const; // 0 when empty
    size_t Count() const;
};
}
