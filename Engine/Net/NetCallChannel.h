// The remote calls between two ends of a connection, carried at the end of the packets they send anyway.
#pragma once

#include "Core/BitStream.h"
#include "Core/String.h"
#include "Net/NetActorState.h"
#include "Net/NetBits.h"
#include "Net/NetProtocol.h"
#include "Net/NetTransport.h"

#include <deque>
#include <map>
#include <vector>

struct FRemoteFunction;

// One call as a packet brought it: its header, its function, where its arguments start (they read), and the
// places that they were read against: its actor's, and the last place of an earlier call on that actor.
struct FNetReceivedCall
{
    FNetRemoteCallHeader Header;
    const FRemoteFunction* Function = nullptr;
    FBitReader Arguments{nullptr, 0};
    bool bHasActorPlace = false;
    FVector ActorPlace = FVector::ZeroVector;
    FRemoteCallLastPlace Earlier;

    FRemoteCallPlaces GetPlaces() const
    {
        return FRemoteCallPlaces{bHasActorPlace ? &ActorPlace : nullptr, Earlier.bHas ? &Earlier.Place : nullptr};
    }
};

// The calls of one packet, read whole before any of them runs; the acknowledgement and the first reliable call's
// number are their low bits until the channel receives them.
struct FNetReceivedCalls
{
    bool bHasAck = false;
    uint32 Ack = 0;
    uint32 FirstReliableSequence = 0;
    std::vector<FNetReceivedCall> Reliable;
    std::vector<FNetReceivedCall> Unreliable;
};

// What opens the calls of a packet: the acknowledgement of the other end's reliable calls (when they came since
// the last packet), and how many reliable calls (from the first one's number) and unreliable ones follow. Both
// numbers travel as their low bits, which the receiving channel expands near the numbers it knows.
struct FNetCallsFrame
{
    bool bHasAck = false;
    uint32 Ack = 0;
    int32 NumReliable = 0;
    int32 NumUnreliable = 0;
    uint32 FirstReliableSequence = 0;

    static constexpr int32 MaxCallsPerPacket = 63;

    template <typename Stream>
    bool Serialize(Stream& S)
    {
        bool bAnyCalls = NumReliable + NumUnreliable > 0;
        if (!SerializeBool(S, bHasAck) || (bHasAck && !SerializeSequenceLowBits(S, Ack)) ||
            !SerializeBool(S, bAnyCalls))
        {
            return false;
        }
        if (!bAnyCalls)
        {
            NumReliable = 0;
            NumUnreliable = 0;
            return true;
        }
        uint32 Counts[2] = {static_cast<uint32>(std::clamp(NumReliable, 0, MaxCallsPerPacket)),
                            static_cast<uint32>(std::clamp(NumUnreliable, 0, MaxCallsPerPacket))};
        if (!SerializeSmallUnsigned(S, Counts[0], MaxCallsPerPacket) ||
            !SerializeSmallUnsigned(S, Counts[1], MaxCallsPerPacket))
        {
            return false;
        }
        NumReliable = static_cast<int32>(Counts[0]);
        NumUnreliable = static_cast<int32>(Counts[1]);
        return NumReliable == 0 || SerializeSequenceLowBits(S, FirstReliableSequence);
    }
};

// Reliable calls are numbered and repeated in every packet until the other end acknowledges them, and run there
// once each and in order; unreliable calls go in the next packet only. On the wire, after the packet's message:
// the acknowledgement of the other end's reliable calls (when they came since the last packet), then the reliable
// calls waiting (from the first one's number) and the unreliable ones, each a call header and its arguments.
// The places among the arguments travel against the places of their actors in the snapshot that carries them
// (Places, which both ends have when they come to the calls; null for a client update) or against the last place
// of an earlier call on the same actor in the packet: calls wait with their places whole and are rewritten when
// they are written.
class FNetCallChannel
{
public:
    static constexpr int32 MaxCallsPerPacket = FNetCallsFrame::MaxCallsPerPacket;
    // Reliable calls waiting for their acknowledgement; more means the other end stopped answering.
    static constexpr int32 MaxWaitingReliable = 256;
    static_assert(MaxWaitingReliable + MaxCallsPerPacket < (1 << (NetProtocol::SequenceLowBits - 1)),
                  "the low bits of a call's number tell apart every number it may have");
    // What the calls may take of one packet; a larger call is never queued.
    static constexpr int32 MaxBitsPerPacket = (MaxNetPacketBytes / 2) * 8;
    // Unreliable calls that found no room wait at most this many packets' worth; older ones are dropped.
    static constexpr int32 MaxWaitingUnreliable = 256;

    // Queues Call (its header and arguments). False, queueing nothing, when it is larger than a packet's share or
    // when too many reliable calls already wait.
    bool Queue(const FNetBits& Call, bool bReliable);
    // Whether a packet should go soon: calls wait or an acknowledgement is due.
    bool HasSomethingToSend() const { return !Reliable.empty() || !Unreliable.empty() || bAckDue; }
    // The most bits that Write would write now.
    int32 GetWriteBits() const;
    // Writes the acknowledgement due and as many waiting calls as fit; the unreliable calls written leave the queue.
    void Write(FBitWriter& Writer, const FNetSnapshotState* Places);
    // Reads what Write wrote into OutCalls, checking each call's arguments read; runs nothing. False, with
    // OutError, when it does not read.
    static bool Read(FBitReader& Reader, const FNetSnapshotState* Places, FNetReceivedCalls& OutCalls,
                     FString& OutError);
    // Takes a packet that read whole (and was not stale): its acknowledgement, and the calls to run now, in order:
    // its reliable calls not run yet, then its unreliable ones.
    void Receive(const FNetReceivedCalls& Calls, std::vector<const FNetReceivedCall*>& OutToRun);

private:
    // What the next Write carries, and the bits of its calls.
    struct FPlan
    {
        FNetCallsFrame Frame;
        int32 CallBits = 0;
    };
    FPlan PlanWrite() const;

    std::deque<FNetBits> Reliable;
    uint32 FirstReliableSequence = 1;
    std::deque<FNetBits> Unreliable;
    // The other end's reliable calls run here: the last one's number, and whether it waits to hear so.
    uint32 LastReliableRun = 0;
    bool bAckDue = false;
};
