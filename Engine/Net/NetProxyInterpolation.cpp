// Placing simulated pawns between the snapshots around the render time.
#include "Net/NetProxyInterpolation.h"

#include "Core/MathUtility.h"
#include "Net/NetActorRegistry.h"
#include "World/Actor.h"

#include <algorithm>
#include <cmath>

// Places simulated actors at a render time held DelaySeconds behind the estimated server time,
// blending between timed samples. AddSample fills one track per network id; Update first advances
// the render clock that the tracks share, then moves each track's actor to what Sample finds at
// that time. Sample discards places the clock has passed, and Update drops tracks with no
// simulated actor. Times within a track strictly rise, which the blend relies on.
void FNetProxyInterpolator::AddSample(uint32 NetId, double ServerTimeSeconds, const FVector& Location,
                                      const FRotator& Rotation)
{
    std::deque<FSample>& Track = Tracks[NetId];
    if (!std::isfinite(ServerTimeSeconds) || (!Track.empty() && ServerTimeSeconds <= Track.back().ServerTimeSeconds))
    {
        return;
    }
    Track.push_back({ServerTimeSeconds, Location, Rotation});
    while (static_cast<int32>(Track.size()) > MaxSamples)
    {
        Track.pop_front();
    }
}

void FNetProxyInterpolator::Update(FNetActorRegistry& Registry, double DeltaSeconds, double EstimatedServerTimeSeconds)
{
    AdvanceRenderClock(DeltaSeconds, EstimatedServerTimeSeconds - DelaySeconds);
    for (auto Entry = Tracks.begin(); Entry != Tracks.end();)
    {
        AActor* Actor = Registry.FindActor(Entry->first);
        // A track can be empty because AddSample makes the entry before it refuses a time, and
        // Sample reads the front without checking.
        if (Actor == nullptr || Actor->GetLocalRole() != ROLE_SimulatedProxy || Entry->second.empty())
        {
            Entry = Tracks.erase(Entry);
            continue;
        }
        const FSample Place = Sample(Entry->second);
        Actor->SetActorLocationAndRotation(Place.Location, Place.Rotation, false, nullptr,
                                           ETeleportType::TeleportPhysics);
        ++Entry;
    }
}

void FNetProxyInterpolator::Reset()
{
    Tracks.clear();
    RenderTimeSeconds = 0.0;
    bClockStarted = false;
}

void FNetProxyInterpolator::AdvanceRenderClock(double DeltaSeconds, double TargetSeconds)
{
    if (!std::isfinite(TargetSeconds))
    {
        return;
    }
    const double Step = std::isfinite(DeltaSeconds) ? std::max(0.0, DeltaSeconds) : 0.0;
    RenderTimeSeconds += Step;
    const double Error = TargetSeconds - RenderTimeSeconds;
    if (!bClockStarted || std::abs(Error) > MaxClockErrorSeconds)
    {
        RenderTimeSeconds = TargetSeconds;
        bClockStarted = true;
        return;
    }
    // The correction is bounded by a share of the step: were MaxClockDrift 0.1, a step of 0.02 s
    // could shift the clock by at most 0.002 s, and a zero step by nothing.
    RenderTimeSeconds += std::clamp(Error, -MaxClockDrift * Step, MaxClockDrift * Step);
}

FNetProxyInterpolator::FSample FNetProxyInterpolator::Sample(std::deque<FSample>& Track)
{
    // Keep one place at or before the render time: the start of the span it is in.
    while (Track.size() > 1 && Track[1].ServerTimeSeconds <= RenderTimeSeconds)
    {
        Track.pop_front();
    }
    const FSample& From = Track.front();
    // Once the clock passes the newest sample the actor rests there; nothing is extrapolated.
    if (Track.size() == 1 || RenderTimeSeconds <= From.ServerTimeSeconds)
    {
        return From;
    }
    const FSample& To = Track[1];
    // The loop above leaves To later than the render time, so the divisor is positive and Alpha
    // lies between 0 and 1: 1.025 between 1.0 and 1.1 gives 0.25.
    const double Alpha = (RenderTimeSeconds - From.ServerTimeSeconds) / (To.ServerTimeSeconds - From.ServerTimeSeconds);
    FSample Place;
    Place.ServerTimeSeconds = RenderTimeSeconds;
    Place.Location = FMath::Lerp(From.Location, To.Location, Alpha);
    // Each angle turns the short way round.
    auto Angle = [Alpha](double A, double B) { return A + FMath::FindDeltaAngleDegrees(A, B) * Alpha; };
    Place.Rotation = FRotator(Angle(From.Rotation.Pitch, To.Rotation.Pitch), Angle(From.Rotation.Yaw, To.Rotation.Yaw),
                              Angle(From.Rotation.Roll, To.Rotation.Roll));
    return Place;
}
