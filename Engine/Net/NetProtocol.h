// The messages between a client and a server, each with one serialise routine for writing, reading and measuring.
#pragma once

#include "Core/BitStream.h"
#include "Core/Rotator.h"
#include "Core/String.h"
#include "Core/Vector.h"
#include "World/NetSerialization.h"
#include "World/RemoteCall.h"

#include <algorithm>
#include <bit>
#include <cmath>

// Every packet starts with its message type; what follows is that message, and after a snapshot or a client
// update the remote calls that travel with it (Net/NetCallChannel.h). A packet that does not read whole, or holds
// more than that, is rejected.
namespace NetProtocol
{
// Raised whenever the wire format changes; a client of another version is refused.
inline constexpr uint32 Version = 13;
// Network ids of actors: 0 is no actor.
inline constexpr uint32 MaxNetId = (1u << 20) - 1;
// Snapshot sequence numbers: 0 is none; they wrap long after any session ends.
inline constexpr uint32 MaxSequence = 0x3fffffffu;
// Numbers that only ever move a little from one packet to the next travel as their low bits.
inline constexpr int32 SequenceLowBits = 12;
inline constexpr int32 MaxConnectionId = 1023;
inline constexpr int32 MaxUpdateRate = 120;
}

enum class ENetMessageType : uint8
{
    Hello,
    Welcome,
    Refusal,
    Snapshot,
    ClientUpdate,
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

// Ids are handed out from 1, so most are small.
template <typename Stream>
bool SerializeNetId(Stream& S, uint32& NetId)
{
    return SerializeCompactUnsigned(S, NetId, NetProtocol::MaxNetId);
}

// An id in a list of rising ids, after Previous (0 before the first): how far past Previous it is, in few bits
// when the ids are close. A reader gets an id above Previous and refuses one past the largest.
template <typename Stream>
bool SerializeNetIdAfter(Stream& S, uint32& NetId, uint32 Previous)
{
    uint32 Gap = NetId > Previous ? NetId - Previous - 1 : 0;
    if (Previous >= NetProtocol::MaxNetId || !SerializeSmallUnsigned(S, Gap, NetProtocol::MaxNetId - Previous - 1))
    {
        return false;
    }
    NetId = Previous + 1 + Gap;
    return true;
}

template <typename Stream>
bool SerializeSequence(Stream& S, uint32& Sequence)
{
    return SerializeRangedInt(S, Sequence, 0, NetProtocol::MaxSequence);
}

// The low SequenceLowBits bits of a sequence number; a reader has only those until ExpandSequence.
template <typename Stream>
bool SerializeSequenceLowBits(Stream& S, uint32& Sequence)
{
    uint32 Low = Sequence & ((1u << NetProtocol::SequenceLowBits) - 1u);
    if (!S.SerializeBits(Low, NetProtocol::SequenceLowBits))
    {
        return false;
    }
    Sequence = Low;
    return true;
}

// The number with the low bits Low nearest to the one after Reference (the newest known): what a number sent as
// its low bits stands for, when it moved less than half their range since.
inline uint32 ExpandSequence(uint32 Low, uint32 Reference)
{
    constexpr int64 Window = int64{1} << NetProtocol::SequenceLowBits;
    const int64 Next = int64{Reference} + 1;
    int64 Candidate = (Next & ~(Window - 1)) | Low;
    if (Candidate - Next > Window / 2)
    {
        Candidate -= Window;
    }
    else if (Next - Candidate >= Window / 2)
    {
        Candidate += Window;
    }
    return static_cast<uint32>(std::clamp<int64>(Candidate, 0, NetProtocol::MaxSequence));
}

// A vector as three finite floats: to about a thousandth of a centimetre within 100 m.
template <typename Stream>
bool SerializeVectorFloats(Stream& S, FVector& Value)
{
    float Axes[3] = {static_cast<float>(Value.X), static_cast<float>(Value.Y), static_cast<float>(Value.Z)};
    for (float& Axis : Axes)
    {
        if (!SerializeFloat(S, Axis))
        {
            return false;
        }
    }
    if constexpr (Stream::bIsReading)
    {
        Value = FVector(Axes[0], Axes[1], Axes[2]);
    }
    return true;
}

// Client to server, first: who it is and what it speaks (the protocol, and the remote functions it names by
// their places in the table whose digest it sends).
struct FNetHelloMessage
{
    uint32 ProtocolVersion = NetProtocol::Version;
    uint32 RemoteCallTable = FRemoteFunctionRegistry::Get().GetTableDigest();
    // The player's URL options ("Name=Ann"), handed to the game mode's PreLogin and Login.
    FString Options;

    template <typename Stream>
    bool Serialize(Stream& S)
    {
        return S.SerializeBits(ProtocolVersion, 32) && S.SerializeBits(RemoteCallTable, 32) &&
               SerializeString(S, Options);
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

// One step of the client's own character, as the server replays it: when it ended on the client's move clock,
// its acceleration (whole cm/s² in the ground plane, as the movement quantises it), its wishes, and the control
// rotation and facing it was made with, and how long it lasted.
struct FNetMove
{
    float TimeStamp = 0.0f;
    float DeltaTime = 0.0f;
    FVector Acceleration = FVector::ZeroVector;
    uint8 CompressedFlags = 0;
    FRotator ControlRotation = FRotator::ZeroRotator;
    double FacingYaw = 0.0;

    static constexpr int32 MaxAccelerationAxis = 8191;
    static constexpr int32 AngleBits = 16;

    // The first move of an update carries its time stamp and all it holds. Each later one follows the one before
    // it: its time stamp is that one's plus its own duration, summed in floats as the client's move clock sums
    // them, and each of its duration, acceleration, wishes and rotations is one bit where it is the one before's
    // (as the wire has them). The facing is sent only where it is not the control rotation's yaw.
    template <typename Stream>
    bool Serialize(Stream& S, const FNetMove* Previous)
    {
        int32 AccelX = static_cast<int32>(Acceleration.X);
        int32 AccelY = static_cast<int32>(Acceleration.Y);
        double Pitch = std::remainder(ControlRotation.Pitch, 360.0);
        double Yaw = std::remainder(ControlRotation.Yaw, 360.0);
        double Facing = std::remainder(FacingYaw, 360.0);
        bool bFacingIsYaw = AngleStep(Facing) == AngleStep(Yaw);
        bool bSameDuration = false;
        bool bSameAcceleration = false;
        bool bSameFlags = false;
        bool bSameRotation = false;
        if constexpr (Stream::bIsWriting)
        {
            if (Previous != nullptr)
            {
                bSameDuration = DeltaTime == Previous->DeltaTime;
                bSameAcceleration = AccelX == static_cast<int32>(Previous->Acceleration.X) &&
                                    AccelY == static_cast<int32>(Previous->Acceleration.Y);
                bSameFlags = CompressedFlags == Previous->CompressedFlags;
                bSameRotation = AngleStep(Pitch) == AngleStep(Previous->ControlRotation.Pitch) &&
                                AngleStep(Yaw) == AngleStep(Previous->ControlRotation.Yaw) &&
                                AngleStep(Facing) == AngleStep(Previous->FacingYaw);
            }
        }
        if (Previous == nullptr ? !SerializeFloat(S, TimeStamp)
                                : !(SerializeBool(S, bSameDuration) && SerializeBool(S, bSameAcceleration) &&
                                    SerializeBool(S, bSameFlags) && SerializeBool(S, bSameRotation)))
        {
            return false;
        }
        if ((!bSameDuration && !SerializeFloat(S, DeltaTime)) ||
            (!bSameAcceleration && !(SerializeRangedInt(S, AccelX, -MaxAccelerationAxis, MaxAccelerationAxis) &&
                                     SerializeRangedInt(S, AccelY, -MaxAccelerationAxis, MaxAccelerationAxis))) ||
            (!bSameFlags && !SerializeRangedInt(S, CompressedFlags, 0, 255)) ||
            (!bSameRotation && !(SerializeQuantizedDouble(S, Pitch, -180.0, 180.0, AngleBits) &&
                                 SerializeQuantizedDouble(S, Yaw, -180.0, 180.0, AngleBits) &&
                                 SerializeBool(S, bFacingIsYaw) &&
                                 (bFacingIsYaw || SerializeQuantizedDouble(S, Facing, -180.0, 180.0, AngleBits)))))
        {
            return false;
        }
        if constexpr (Stream::bIsReading)
        {
            if (Previous != nullptr)
            {
                DeltaTime = bSameDuration ? Previous->DeltaTime : DeltaTime;
                TimeStamp = Previous->TimeStamp + DeltaTime;
            }
            if (TimeStamp < 0.0f || DeltaTime < 0.0f || !std::isfinite(TimeStamp))
            {
                return S.Fail();
            }
            Acceleration = bSameAcceleration ? Previous->Acceleration : FVector(AccelX, AccelY, 0.0);
            CompressedFlags = bSameFlags ? Previous->CompressedFlags : CompressedFlags;
            ControlRotation = bSameRotation ? Previous->ControlRotation : FRotator(Pitch, Yaw, 0.0);
            FacingYaw = bSameRotation ? Previous->FacingYaw : bFacingIsYaw ? Yaw : Facing;
        }
        return true;
    }

    // The step an angle in degrees is sent as.
    static uint32 AngleStep(double Degrees)
    {
        const double Wrapped = std::isfinite(Degrees) ? std::clamp(std::remainder(Degrees, 360.0), -180.0, 180.0) : 0.0;
        return static_cast<uint32>(std::lround((Wrapped + 180.0) / 360.0 * ((1u << AngleBits) - 1u)));
    }
};

// Client to server, at most at the client update rate: its number (which the server's next snapshot echoes for
// the round trip), the newest snapshot it has, and its character's new moves with those of the update before
// repeated, the newest with where it ended.
// Both numbers travel as their low bits: the server expands PacketSequence against the last update's and finds
// the acknowledged snapshot among those it keeps (fewer than the low bits tell apart).
struct FNetClientUpdateMessage
{
    uint32 PacketSequence = 0;
    bool bHasAckedSnapshot = false;
    uint32 AckedSnapshot = 0;
    TArray<FNetMove> Moves;
    bool bHasEndLocation = false;
    FVector EndLocation = FVector::ZeroVector;

    static constexpr int32 MaxMoves = 16;

    // The newest move's time stamp as a reader of the message has it (a later move's is its predecessor's plus
    // its duration); 0 without moves.
    float NewestMoveTimeStampAsRead() const
    {
        if (Moves.IsEmpty())
        {
            return 0.0f;
        }
        float TimeStamp = Moves[0].TimeStamp;
        for (int32 Index = 1; Index < Moves.Num(); ++Index)
        {
            TimeStamp = TimeStamp + Moves[Index].DeltaTime;
        }
        return TimeStamp;
    }

    template <typename Stream>
    bool Serialize(Stream& S)
    {
        int32 NumMoves = Moves.Num();
        if (!SerializeSequenceLowBits(S, PacketSequence) || !SerializeBool(S, bHasAckedSnapshot) ||
            (bHasAckedSnapshot && !SerializeSequenceLowBits(S, AckedSnapshot)) ||
            !SerializeRangedInt(S, NumMoves, 0, MaxMoves))
        {
            return false;
        }
        if constexpr (Stream::bIsReading)
        {
            Moves.SetNum(NumMoves);
        }
        for (int32 Index = 0; Index < Moves.Num(); ++Index)
        {
            if (!Moves[Index].Serialize(S, Index > 0 ? &Moves[Index - 1] : nullptr))
            {
                return false;
            }
        }
        if (!SerializeBool(S, bHasEndLocation))
        {
            return false;
        }
        return !bHasEndLocation || (SerializeVectorFloats(S, EndLocation));
    }
};

// Server to the owning client, with a snapshot: the newest move it replayed, and, when its result is more than
// the tolerance away from the client's, where the server has the character (a correction), exactly: the
// client's replay then starts from the very state the server's next replay does.
// The time stamp travels as the difference of its bits from those of a reference time stamp that both ends know
// (the newest move of the update that the snapshot echoes, which is usually the move answered): how many of its
// low bits differ (usually none, in three bits), then those bits. A reader has that difference until ResolveTimeStamp.
struct FNetMoveResponse
{
    float TimeStamp = 0.0f;
    bool bCorrection = false;
    FVector Location = FVector::ZeroVector;
    FVector Velocity = FVector::ZeroVector;
    uint8 MovementMode = 0;
    uint32 TimeStampDifference = 0;

    template <typename Stream>
    bool Serialize(Stream& S, float ReferenceTimeStamp)
    {
        uint32 Difference = 0;
        if constexpr (Stream::bIsWriting)
        {
            const float Written = std::isfinite(TimeStamp) ? TimeStamp : 0.0f;
            Difference = std::bit_cast<uint32>(Written) ^ std::bit_cast<uint32>(ReferenceTimeStamp);
        }
        uint32 Length = static_cast<uint32>(32 - std::countl_zero(Difference));
        if (!SerializeSmallUnsigned(S, Length, 32) ||
            (Length > 0 && !S.SerializeBits(Difference, static_cast<int32>(Length))) ||
            !SerializeBool(S, bCorrection))
        {
            return false;
        }
        if constexpr (Stream::bIsReading)
        {
            TimeStampDifference = Difference;
        }
        return !bCorrection || (NetSerialize(S, Location) && NetSerialize(S, Velocity) &&
                                SerializeRangedInt(S, MovementMode, 0, 2));
    }

    // The time stamp from the difference read and the reference. False when they make no time stamp.
    bool ResolveTimeStamp(float ReferenceTimeStamp)
    {
        TimeStamp = std::bit_cast<float>(std::bit_cast<uint32>(ReferenceTimeStamp) ^ TimeStampDifference);
        return std::isfinite(TimeStamp) && TimeStamp >= 0.0f;
    }
};

// Either way: a call of a function (by its place among the remote functions, which both ends agreed on in the
// handshake) on an actor (ComponentIndex -1) or on one of its replicated components; the arguments, in the
// function's own wire form, follow it.
struct FNetRemoteCallHeader
{
    uint32 ActorNetId = 0;
    int32 ComponentIndex = -1;
    int32 FunctionIndex = 0;

    static constexpr int32 MaxComponentIndex = 63;

    template <typename Stream>
    bool Serialize(Stream& S)
    {
        uint32 ComponentCode = static_cast<uint32>(std::clamp(ComponentIndex, -1, MaxComponentIndex) + 1);
        const int32 NumFunctions = FRemoteFunctionRegistry::Get().Num();
        if (!SerializeNetId(S, ActorNetId) || !SerializeCompactUnsigned(S, ComponentCode, MaxComponentIndex + 1) ||
            NumFunctions == 0 || !SerializeRangedInt(S, FunctionIndex, 0, NumFunctions - 1))
        {
            return false;
        }
        ComponentIndex = static_cast<int32>(ComponentCode) - 1;
        return true;
    }
};
