// Other machines' pawns on a client, shown between the two snapshots around a time a little in the past.
#pragma once

#include "Core/Rotator.h"
#include "Core/Vector.h"

#include <deque>
#include <map>

class FNetActorRegistry;

// Keeps, per simulated pawn, the places the recent snapshots gave it with their server times, and each frame puts
// the pawn where it was at the render time: the client's estimate of the server's time, DelaySeconds back. The
// render clock runs with the frames and drifts by at most a tenth of each frame toward that target, so a snapshot
// that arrives early or late never makes a pawn jump; a target that strays too far is taken at once.
class FNetProxyInterpolator
{
public:
    // How far behind the server the pawns are shown. A client's shot carries the client's estimate of the
    // server's time when it fired (the weapon's ServerFire sends the game state's GetServerWorldTimeSeconds), so
    // the pawns the shooter saw stood where the server had them DelaySeconds before that time. Lag compensation
    // rewinds to the shot's time less hc.LagCompInterpDelay: the rewind finds them where the shooter saw them when
    // that variable is DelaySeconds, as the project's settings set it (Config/Halcrest.json); at the variable's
    // own default of 0 it finds them DelaySeconds further on.
    static constexpr double DelaySeconds = 0.1;
    // A pawn keeps at most this many places; more than a second of snapshots at the usual rates.
    static constexpr int32 MaxSamples = 64;

    // A snapshot's place for a pawn. One not newer than the pawn's newest is ignored.
    void AddSample(uint32 NetId, double ServerTimeSeconds, const FVector& Location, const FRotator& Rotation);
    // Advances the render clock by DeltaSeconds toward EstimatedServerTimeSeconds - DelaySeconds and places every
    // pawn still here and still simulated; forgets the others.
    void Update(FNetActorRegistry& Registry, double DeltaSeconds, double EstimatedServerTimeSeconds);
    void Forget(uint32 NetId) { Tracks.erase(NetId); }
    void Reset();
    double GetRenderTimeSeconds() const { return RenderTimeSeconds; }

private:
    struct FSample
    {
        double ServerTimeSeconds = 0.0;
        FVector Location;
        FRotator Rotation;
    };
    void AdvanceRenderClock(double DeltaSeconds, double TargetSeconds);
    // The place at RenderTimeSeconds; the oldest place before it, the newest after it. Drops places no longer
    // needed.
    FSample Sample(std::deque<FSample>& Track);

    std::map<uint32, std::deque<FSample>> Tracks;
    double RenderTimeSeconds = 0.0;
    bool bClockStarted = false;
    // A render clock this far from its target is set to it.
    static constexpr double MaxClockErrorSeconds = 0.25;
    // The most the render clock runs faster or slower than the frames.
    static constexpr double MaxClockDrift = 0.1;
};
