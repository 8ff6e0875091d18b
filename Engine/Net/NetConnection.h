// UNetConnection: one remote client as the server sees it: the player its controller plays for, and the
// connection's handshake, snapshot and timing state.
#pragma once

#include "Net/NetActorState.h"
#include "Net/NetCallChannel.h"
#include "Net/NetProtocol.h"
#include "Net/NetTransport.h"
#include "Object/ObjectPtr.h"
#include "World/Player.h"
#include "Core/Vector.h"

#include <deque>

class AActor;

class UNetConnection : public UPlayer
{
    GENERATED_BODY(UNetConnection, UPlayer)

public:
    enum class EState : uint8
    {
        // Connected, no hello read yet.
        AwaitingHello,
        // Logged in; receives snapshots.
        Open,
        Closed,
    };

    FNetPeerId Peer = 0;
    int32 ConnectionId = 0;
    EState State = EState::AwaitingHello;
    // Where it comes from, for PreLogin and the log.
    FString Address;
    // The driver's time of the last packet from it.
    double LastReceiveSeconds = 0.0;
    // Where its pawn stood when it joined, for the leave line's account of how far the player went.
    FVector JoinLocation = FVector::ZeroVector;

    // Snapshots sent and not yet known to be acknowledged or too old, oldest first.
    std::deque<FNetSnapshotState> SentSnapshots;
    std::deque<double> SentSnapshotTimes;
    // Each relevant actor as it was first sent, which its initial-only properties keep; forgotten when the actor
    // stops being relevant.
    std::map<uint32, FNetActorState> FirstSent;
    uint32 AckedSequence = 0;
    uint32 NextSequence = 1;
    uint32 LastAckPacketSequence = 0;

    // When the newest client update (LastAckPacketSequence) arrived: every snapshot echoes it.
    double LastClientTimeReceivedSeconds = 0.0;
    // The round trip, smoothed; negative until measured.
    double SmoothedRoundTripSeconds = -1.0;

    // Moves of its character: the newest replayed, when the first arrived (on both clocks), and the response the
    // next snapshot carries.
    bool bHasMoves = false;
    TWeakObjectPtr<AActor> MovedCharacter;
    float LastMoveTimeStamp = 0.0f;
    float FirstMoveTimeStamp = 0.0f;
    double FirstMoveServerSeconds = 0.0;
    bool bHasMoveResponse = false;
    FNetMoveResponse MoveResponse;
    // The newest move of the last update read, as it read (0 without moves): the snapshots' echo names that update.
    float EchoNewestMoveTimeStamp = 0.0f;

    // The remote calls to and from its client.
    FNetCallChannel Calls;

    // Packets that did not read and calls that were refused; too many close the connection.
    int32 Strikes = 0;

    static constexpr int32 MaxKeptSnapshots = 64;
    static_assert(MaxKeptSnapshots < (1 << NetProtocol::SequenceLowBits),
                  "an acknowledgement's low bits name one kept snapshot");
};
