// The transport under the net driver: peers, two channels, and the events a poll hands over.
#pragma once

#include "Core/Array.h"
#include "Core/CoreTypes.h"
#include "Core/String.h"

// Reliable: ordered and resent until delivered (handshake, reliable remote calls). Unreliable: may be lost,
// duplicated or reordered (snapshots, moves, unreliable remote calls); the protocol's sequence numbers sort it out.
enum class ENetSendChannel : uint8
{
    Reliable,
    Unreliable,
};

using FNetPeerId = uint32;

struct FNetTransportEvent
{
    enum class EType : uint8
    {
        Connected,
        Disconnected,
        Received,
    };

    EType Type = EType::Received;
    FNetPeerId Peer = 0;
    ENetSendChannel Channel = ENetSendChannel::Reliable;
    TArray<uint8> Data;
};

// A server's transport listens and sees a peer per client; a client's transport has the one peer it connected to.
// Nothing blocks: Poll hands over what has arrived, Send queues, Flush puts the queue on the wire.
class INetTransport
{
public:
    virtual ~INetTransport() = default;

    // Queues Data for Peer; false when the peer is unknown or the packet is too large to send.
    virtual bool Send(FNetPeerId Peer, ENetSendChannel Channel, const TArray<uint8>& Data) = 0;
    // Closes the link to Peer; Poll reports no more events of it here, and its side sees Disconnected.
    virtual void Disconnect(FNetPeerId Peer) = 0;
    // The next event, in arrival order; false when there is none.
    virtual bool Poll(FNetTransportEvent& OutEvent) = 0;
    virtual void Flush() = 0;
    // Bytes a packet of PayloadBytes costs on the wire: the transport's own framing plus the UDP and IP headers.
    virtual int32 GetWireBytes(int32 PayloadBytes) const = 0;
};

// The largest packet the protocol sends: under a common path MTU once the headers are added.
inline constexpr int32 MaxNetPacketBytes = 1200;
