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

// The place: the location to a centimetre within +-84 km, yaw and pitch to 16 bits. Against a place the other end
// has (its baseline's), only the changes travel: per axis in centimetres and per angle in steps, mostly small.
struct FNetActorMovement
{
    FVector Location = FVector::ZeroVector;
    FRotator Rotation = FRotator::ZeroRotator;

    static constexpr int32 MaxCentimetres = (1 << 23) - 1;
    static constexpr int32 AngleBits = 16;
    static constexpr int32 MaxAngleStep = (1 << AngleBits) - 1;

    template <typename Stream>
    bool Serialize(Stream& S)
    {
        int32 Steps[5] = {};
        ToSteps(Steps);
        for (int32 Index = 0; Index < 5; ++Index)
        {
            const bool bAngle = Index >= 3;
            if (!SerializeRangedInt(S, Steps[Index], bAngle ? 0 : -MaxCentimetres, bAngle ? MaxAngleStep : MaxCentimetres))
            {
                return false;
            }
        }
        FromSteps(Steps);
        return true;
    }

    template <typename Stream>
    bool SerializeDelta(Stream& S, const FNetActorMovement& Base)
    {
        int32 Steps[5] = {};
        int32 BaseSteps[5] = {};
        ToSteps(Steps);
        Base.ToSteps(BaseSteps);
        for (int32 Index = 0; Index < 5; ++Index)
        {
            const bool bAngle = Index >= 3;
            int32 Change = Steps[Index] - BaseSteps[Index];
            if (bAngle)
            {
                // The short way round the circle of steps.
                Change = (Change + (MaxAngleStep + 1) / 2) % (MaxAngleStep + 1);
                Change = (Change < 0 ? Change + MaxAngleStep + 1 : Change) - (MaxAngleStep + 1) / 2;
            }
            if (!SerializeCompactSigned(S, Change))
            {
                return false;
            }
            if constexpr (Stream::bIsReading)
            {
                const int64 Value = int64{BaseSteps[Index]} + Change;
                if (bAngle)
                {
                    Steps[Index] = static_cast<int32>(((Value % (MaxAngleStep + 1)) + MaxAngleStep + 1) % (MaxAngleStep + 1));
                }
                else if (Value < -MaxCentimetres || Value > MaxCentimetres)
                {
                    return S.Fail();
                }
                else
                {
                    Steps[Index] = static_cast<int32>(Value);
                }
            }
        }
        FromSteps(Steps);
        return true;
    }

private:
    // The wire's integers: centimetres per axis, then the yaw's and the pitch's steps.
    void ToSteps(int32 (&Steps)[5]) const
    {
        const double Axes[3] = {Location.X, Location.Y, Location.Z};
        for (int32 Index = 0; Index < 3; ++Index)
        {
            Steps[Index] = std::isfinite(Axes[Index]) ? static_cast<int32>(std::clamp<double>(
                                                            std::round(Axes[Index]), -MaxCentimetres, MaxCentimetres))
                                                      : 0;
        }
        const double Angles[2] = {Rotation.Yaw, Rotation.Pitch};
        for (int32 Index = 0; Index < 2; ++Index)
        {
            const double Wrapped =
                std::isfinite(Angles[Index]) ? std::clamp(std::remainder(Angles[Index], 360.0), -180.0, 180.0) : 0.0;
            Steps[3 + Index] = static_cast<int32>(std::lround((Wrapped + 180.0) / 360.0 * MaxAngleStep));
        }
    }

    void FromSteps(const int32 (&Steps)[5])
    {
        Location = FVector(Steps[0], Steps[1], Steps[2]);
        Rotation = FRotator(-180.0 + 360.0 * Steps[4] / MaxAngleStep, -180.0 + 360.0 * Steps[3] / MaxAngleStep, 0.0);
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

// The message a run of bits holds (bits that a snapshot's own capture or canonical read made, so they read).
template <typename Message>
Message DecodeNetBits(const FNetBits& Bits)
{
    Message Value;
    FBitReader Reader = Bits.MakeReader();
    Value.Serialize(Reader);
    return Value;
}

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
    // The snapshot this one is a delta of, at most MaxBaselineAge before it; 0 for none (everything is new).
    uint32 Baseline = 0;
    // To the millisecond.
    double ServerTimeSeconds = 0.0;
    // The newest client update the server read, if any: its number (the low EchoSequenceBits bits of it on the
    // client's side) and how long the server has held it, to the millisecond.
    bool bHasEcho = false;
    uint32 EchoPacketSequence = 0;
    float EchoHeldSeconds = 0.0f;
    // For the connection's own character.
    bool bHasMoveResponse = false;
    FNetMoveResponse MoveResponse;
    int32 NumEntries = 0;

    static constexpr int32 MaxEntries = 1024;
    static constexpr int32 MaxBaselineAge = 64;
    static constexpr int32 EchoSequenceBits = 8;
    static constexpr int32 MaxEchoHeldMilliseconds = 255;

    template <typename Stream>
    bool Serialize(Stream& S)
    {
        int32 BaselineAge = Baseline != 0 && Baseline < Sequence ? static_cast<int32>(Sequence - Baseline) : 0;
        uint32 ServerMilliseconds = static_cast<uint32>(std::clamp(std::round(ServerTimeSeconds * 1000.0), 0.0, 4294967295.0));
        uint32 EchoLow = EchoPacketSequence & ((1u << EchoSequenceBits) - 1u);
        int32 HeldMilliseconds =
            static_cast<int32>(std::clamp(std::round(EchoHeldSeconds * 1000.0), 0.0, double{MaxEchoHeldMilliseconds}));
        if (!SerializeSequence(S, Sequence) || !SerializeRangedInt(S, BaselineAge, 0, MaxBaselineAge) ||
            !SerializeRangedInt(S, ServerMilliseconds, 0, 0xffffffffll) || !SerializeBool(S, bHasEcho) ||
            (bHasEcho && !(S.SerializeBits(EchoLow, EchoSequenceBits) &&
                           SerializeRangedInt(S, HeldMilliseconds, 0, MaxEchoHeldMilliseconds))) ||
            !SerializeBool(S, bHasMoveResponse) || (bHasMoveResponse && !MoveResponse.Serialize(S)) ||
            !SerializeRangedInt(S, NumEntries, 0, MaxEntries))
        {
            return false;
        }
        if constexpr (Stream::bIsReading)
        {
            if (BaselineAge >= static_cast<int64>(Sequence))
            {
                return S.Fail();
            }
            Baseline = BaselineAge == 0 ? 0 : Sequence - static_cast<uint32>(BaselineAge);
            ServerTimeSeconds = ServerMilliseconds / 1000.0;
            EchoPacketSequence = EchoLow;
            EchoHeldSeconds = static_cast<float>(HeldMilliseconds / 1000.0);
        }
        return true;
    }
};

// The longest class name an entry carries.
inline constexpr int32 MaxNetClassNameBytes = 128;
// The most replicated objects (actor, components, attribute sets) an entry carries; both ends know each
// object's properties from its class.
inline constexpr int32 MaxNetObjectsPerActor = 64;
