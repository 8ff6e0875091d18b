// The client's side of snapshots: reading one against the baseline it names, and bringing the world to it.
#pragma once

#include "Net/NetActorState.h"
#include "Net/NetProxyInterpolation.h"

#include <deque>
#include <functional>
#include <set>

class AActor;
class FBitReader;
class FNetActorRegistry;
class UWorld;

// Keeps the snapshots a client received (the server deltas against any it acknowledged) and what of each actor
// it has applied. A snapshot is read whole before anything of it is applied: one that does not read leaves the
// world as it was.
class FNetSnapshotReceiver
{
public:
    enum class EResult : uint8
    {
        Applied,
        // Older than one already applied (reordered or duplicated): ignored.
        Stale,
        // Names a baseline this client no longer has: ignored, the next one will be whole.
        MissingBaseline,
        // Does not read; counted as rejected.
        Malformed,
    };

    explicit FNetSnapshotReceiver(FNetActorRegistry& InRegistry) : Registry(InRegistry) {}

    // Reads what follows the entries, given the snapshot they made.
    using FReadRest = std::function<bool(FBitReader&, const FNetSnapshotState&)>;
    // Reads a snapshot (what follows its message type) and what ReadRest reads after it to the packet's end, and,
    // when all of it reads, makes World show the snapshot.
    EResult Receive(FBitReader& Reader, UWorld& World, FNetSnapshotHeader& OutHeader, const FReadRest& ReadRest);
    uint32 GetLatestSequence() const { return Received.empty() ? 0 : Received.back().Sequence; }
    // Other machines' pawns, placed each frame from the snapshots' places rather than at each snapshot.
    FNetProxyInterpolator& GetProxyInterpolator() { return Proxies; }
    // Destroys every actor the snapshots made.
    void DestroyReplicatedActors();

    static constexpr int32 MaxKeptSnapshots = 64;

private:
    // Reads the entry of NetId (its id read); ElapsedMilliseconds: since the baseline that State started from.
    bool ReadEntry(FBitReader& Reader, UWorld& World, FNetSnapshotState& State, uint32 NetId,
                   int32 ElapsedMilliseconds, TArray<AActor*>& Spawned);
    AActor* SpawnReplicatedActor(UWorld& World, const FString& ClassName, const FNetActorLinks& Links,
                                 const FNetActorMovement& Movement);
    void Apply(const FNetSnapshotState& State, double ServerTimeSeconds);
    // False while an id the links name is not here yet: they are applied again with the next snapshot.
    bool ApplyLinks(AActor& Actor, const FNetBits& Bits);

    FNetActorRegistry& Registry;
    std::deque<FNetSnapshotState> Received;
    std::map<uint32, FNetActorState> Applied;
    std::set<uint32> UnresolvedLinks;
    FNetProxyInterpolator Proxies;
};
