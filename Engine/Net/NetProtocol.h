// The messages between a client and a server, each with one serialise routine for writing, reading and measuring.
#pragma once

#include "Core/BitStream.h"
#include "Core/String.h"
#include "World/NetSerialization.h"

// Every packet starts with its message type; what follows is that message. A packet that does not read whole,
// or holds more than its message, is rejected.
namespace NetProtocol
{
// Raised whenever the wire format changes; a client of another version is refused.
inline constexpr uint32 Version = 1;
// Network ids of actors: 0 is no actor.
inline constexpr uint32 MaxNetId = (1u << 20) - 1;
// Snapshot sequence numbers: 0 is none; they wrap long after any session ends.
inline constexpr uint32 MaxSequence = 0x3fffffffu;
inline constexpr int32 MaxConnectionId = 1023;
inline constexpr int32 MaxUpdateRate = 120;
}

enum class ENetMessageType : uint8
{
    Hello,
    Welcome,
    Refusal,
    Snapshot,
    ClientAck,
    RemoteCall,
    Count
};

enum class ENetRefusalReason : uint8
{
    WrongVersion,
    ServerFull,
    MalformedHello,
    LoginRefused,
    Count
};

const char* LexToString(ENetRefusalReason Reason);

template <typename Stream>
bool SerializeMessageType(Stream& S, ENetMessageType& Type)
{
    return SerializeRangedInt(S, reinterpret_cast<uint8&>(Type), 0, static_cast<int64>(ENetMessageType::Count) - 1);
}

template <typename Stream>
bool SerializeNetId(Stream& S, uint32& NetId)
{
    return SerializeRangedInt(S, NetId, 0, NetProtocol::MaxNetId);
}

template <typename Stream>
bool SerializeSequence(Stream& S, uint32& Sequence)
{
    return SerializeRangedInt(S, Sequence, 0, NetProtocol::MaxSequence);
}

// Client to server, first: who it is and what it speaks.
struct FNetHelloMessage
{
    uint32 ProtocolVersion = NetProtocol::Version;
    // The player's URL options ("Name=Ann"), handed to the game mode's PreLogin and Login.
    FString Options;

    template <typename Stream>
    bool Serialize(Stream& S)
    {
        return S.SerializeBits(ProtocolVersion, 32) && SerializeString(S, Options);
    }
};

// Server to client, accepting it.
struct FNetWelcomeMessage
{
    int32 ConnectionId = 0;
    FString MapName;
    double ServerTimeSeconds = 0.0;
    int32 UpdateRate = 30;

    template <typename Stream>
    bool Serialize(Stream& S)
    {
        return SerializeRangedInt(S, ConnectionId, 0, NetProtocol::MaxConnectionId) && SerializeString(S, MapName) &&
               SerializeDouble(S, ServerTimeSeconds) && SerializeRangedInt(S, UpdateRate, 1, NetProtocol::MaxUpdateRate);
    }
};

// Server to client, refusing it; the client logs the reason and stops.
struct FNetRefusalMessage
{
    ENetRefusalReason Reason = ENetRefusalReason::MalformedHello;
    FString Detail;

    template <typename Stream>
    bool Serialize(Stream& S)
    {
        return SerializeRangedInt(S, reinterpret_cast<uint8&>(Reason), 0,
                                  static_cast<int64>(ENetRefusalReason::Count) - 1) &&
               SerializeString(S, Detail);
    }
};

// Client to server, with every frame it sends: the newest snapshot it has, and times for the round trip.
struct FNetClientAckMessage
{
    uint32 AckedSnapshot = 0;
    // The client's clock when it sent this, echoed by the next snapshot.
    double ClientTimeSeconds = 0.0;
    // The server time of the newest snapshot received, echoed back for the server's own round-trip measure.
    double EchoServerTimeSeconds = 0.0;

    template <typename Stream>
    bool Serialize(Stream& S)
    {
        return SerializeSequence(S, AckedSnapshot) && SerializeDouble(S, ClientTimeSeconds) &&
               SerializeDouble(S, EchoServerTimeSeconds);
    }
};

// Either way: a call of the function FunctionId on an actor (ComponentIndex -1) or on one of its replicated
// components; the arguments, in the function's own wire form, end the packet.
struct FNetRemoteCallHeader
{
    uint32 ActorNetId = 0;
    int32 ComponentIndex = -1;
    uint32 FunctionId = 0;

    static constexpr int32 MaxComponentIndex = 63;

    template <typename Stream>
    bool Serialize(Stream& S)
    {
        return SerializeNetId(S, ActorNetId) && SerializeRangedInt(S, ComponentIndex, -1, MaxComponentIndex) &&
               S.SerializeBits(FunctionId, 32);
    }
};
