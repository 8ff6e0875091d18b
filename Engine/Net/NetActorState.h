// An actor as one snapshot carries it: its place, its links to other actors, and its properties' wire values.
#pragma once

#include "Core/Array.h"
#include "Core/Rotator.h"
#include "Core/String.h"
#include "Core/Vector.h"
#include "Net/NetBits.h"
#include "Net/NetProtocol.h"
#include "Net/NetTransport.h"

#include <algorithm>
#include <cmath>
#include <map>

// The place: the location to a millimetre within +-6.7 km, yaw and pitch to 16 bits.
struct FNetActorMovement
{
    FVector Location = FVector::ZeroVector;
    FRotator Rotation = FRotator::ZeroRotator;

    static constexpr int32 MaxMillimetres = (1 << 26) - 1;

    template <typename Stream>
    bool Serialize(Stream& S)
    {
        double* Axes[3] = {&Location.X, &Location.Y, &Location.Z};
        for (double* Axis : Axes)
        {
            int32 Millimetres = 0;
            if constexpr (Stream::bIsWriting)
            {
                Millimetres = std::isfinite(*Axis) ? static_cast<int32>(std::clamp<double>(
                                                         std::round(*Axis * 10.0), -MaxMillimetres, MaxMillimetres))
                                                   : 0;
            }
            if (!SerializeRangedInt(S, Millimetres, -MaxMillimetres, MaxMillimetres))
            {
                return false;
            }
            if constexpr (Stream::bIsReading)
            {
                *Axis = Millimetres / 10.0;
            }
        }
        double Yaw = std::remainder(Rotation.Yaw, 360.0);
        double Pitch = std::remainder(Rotation.Pitch, 360.0);
        if (!SerializeQuantizedDouble(S, Yaw, -180.0, 180.0, 16) ||
            !SerializeQuantizedDouble(S, Pitch, -180.0, 180.0, 16))
        {
            return false;
        }
        if constexpr (Stream::bIsReading)
        {
            Rotation = FRotator(Pitch, Yaw, 0.0);
        }
        return true;
    }
};

// The actors this one refers to, by network id (0 for none), and whether the receiving connection controls it.
struct FNetActorLinks
{
    uint32 OwnerId = 0;
    // A controller's pawn.
    uint32 PawnId = 0;
    // A controller's player state.
    uint32 PlayerStateId = 0;
    bool bAutonomous = false;

    template <typename Stream>
    bool Serialize(Stream& S)
    {
        return SerializeNetId(S, OwnerId) && SerializeNetId(S, PawnId) && SerializeNetId(S, PlayerStateId) &&
               SerializeBool(S, bAutonomous);
    }
};

// One actor in one snapshot of one connection. A property the connection does not receive has no bits.
struct FNetActorState
{
    FString ClassName;
    FNetBits Movement;
    FNetBits Links;
    // Per replicated object (World order of GatherReplicatedObjects), per replicated property.
    TArray<TArray<FNetBits>> Properties;
};

// What one connection was sent (server) or has received (client) in one snapshot, by network id.
struct FNetSnapshotState
{
    uint32 Sequence = 0;
    std::map<uint32, FNetActorState> Actors;
};

enum class ENetActorEntry : uint8
{
    New,
    Changed,
    Gone,
};

// Opens every snapshot packet (after the message type).
struct FNetSnapshotHeader
{
    uint32 Sequence = 0;
    // The snapshot this one is a delta of; 0 for none (everything is new).
    uint32 Baseline = 0;
    double ServerTimeSeconds = 0.0;
    // The client time of the newest client packet, and how long the server held it before this snapshot.
    float EchoClientTimeSeconds = 0.0f;
    float EchoHeldSeconds = 0.0f;
    // For the connection's own character.
    bool bHasMoveResponse = false;
    FNetMoveResponse MoveResponse;
    int32 NumEntries = 0;

    static constexpr int32 MaxEntries = 1024;

    template <typename Stream>
    bool Serialize(Stream& S)
    {
        return SerializeSequence(S, Sequence) && SerializeSequence(S, Baseline) &&
               SerializeDouble(S, ServerTimeSeconds) && SerializeFloat(S, EchoClientTimeSeconds) &&
               SerializeFloat(S, EchoHeldSeconds) && SerializeBool(S, bHasMoveResponse) &&
               (!bHasMoveResponse || MoveResponse.Serialize(S)) && SerializeRangedInt(S, NumEntries, 0, MaxEntries);
    }
};

// The longest class name an entry carries.
inline constexpr int32 MaxNetClassNameBytes = 128;
// The most replicated objects (actor, components, attribute sets) an entry carries; both ends know each
// object's properties from its class.
inline constexpr int32 MaxNetObjectsPerActor = 64;
