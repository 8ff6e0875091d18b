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

// The place and the motion: the location to a centimetre within +-84 km, the velocity to a centimetre per second,
// yaw and pitch to 16 bits. Against a place the other end has (its baseline's, ElapsedMilliseconds earlier), only
// the changes travel: per axis the velocity's, then where the location strays from the baseline's carried on at a
// velocity going evenly from the baseline's to the new one, then the angles' in steps; a flag spares the height's
// and the angles' when none changed. A character walking steadily on the level, or speeding up steadily, costs a
// few bits.
struct FNetActorMovement
{
    FVector Location = FVector::ZeroVector;
    FVector Velocity = FVector::ZeroVector;
    FRotator Rotation = FRotator::ZeroRotator;

    static constexpr int32 MaxCentimetres = (1 << 23) - 1;
    static constexpr int32 MaxSpeed = (1 << 20) - 1;
    static constexpr int32 AngleBits = 16;
    static constexpr int32 MaxAngleStep = (1 << AngleBits) - 1;

    template <typename Stream>
    bool Serialize(Stream& S)
    {
        FSteps Steps = ToSteps();
        for (int32 Index = 0; Index < 3; ++Index)
        {
            if (!SerializeRangedInt(S, Steps.Location[Index], -MaxCentimetres, MaxCentimetres) ||
                !SerializeRangedInt(S, Steps.Velocity[Index], -MaxSpeed, MaxSpeed))
            {
                return false;
            }
        }
        for (int32& Angle : Steps.Angles)
        {
            if (!SerializeRangedInt(S, Angle, 0, MaxAngleStep))
            {
                return false;
            }
        }
        FromSteps(Steps);
        return true;
    }

    template <typename Stream>
    bool SerializeDelta(Stream& S, const FNetActorMovement& Base, int32 ElapsedMilliseconds)
    {
        FSteps Steps = ToSteps();
        const FSteps BaseSteps = Base.ToSteps();
        // The short way round the circle of steps.
        constexpr int32 Circle = MaxAngleStep + 1;
        int32 AngleChanges[2] = {};
        for (int32 Index = 0; Index < 2; ++Index)
        {
            AngleChanges[Index] =
                ((Steps.Angles[Index] - BaseSteps.Angles[Index]) % Circle + Circle + Circle / 2) % Circle - Circle / 2;
        }
        // Whether only the ground-plane motion changed (the usual change): then the height's and the angles' changes
        // are 0 and do not travel.
        bool bOnlyAcross = AngleChanges[0] == 0 && AngleChanges[1] == 0 && Steps.Velocity[2] == BaseSteps.Velocity[2] &&
                           Steps.Location[2] == ExpectedLocation(BaseSteps, 2, Steps.Velocity[2], ElapsedMilliseconds);
        if (!SerializeBool(S, bOnlyAcross))
        {
            return false;
        }
        const auto SerializeChange = [&S](int32& Change, bool bZero) {
            Change = bZero ? 0 : Change;
            return bZero || SerializeCompactSigned(S, Change);
        };
        for (int32 Index = 0; Index < 3; ++Index)
        {
            const bool bZero = bOnlyAcross && Index == 2;
            int32 VelocityChange = Steps.Velocity[Index] - BaseSteps.Velocity[Index];
            if (!SerializeChange(VelocityChange, bZero))
            {
                return false;
            }
            if constexpr (Stream::bIsReading)
            {
                const int64 Velocity = int64{BaseSteps.Velocity[Index]} + VelocityChange;
                if (Velocity < -MaxSpeed || Velocity > MaxSpeed)
                {
                    return S.Fail();
                }
                Steps.Velocity[Index] = static_cast<int32>(Velocity);
            }
            const int64 Expected = ExpectedLocation(BaseSteps, Index, Steps.Velocity[Index], ElapsedMilliseconds);
            int32 Stray = static_cast<int32>(Steps.Location[Index] - Expected);
            if (!SerializeChange(Stray, bZero))
            {
                return false;
            }
            if constexpr (Stream::bIsReading)
            {
                const int64 Location = Expected + Stray;
                if (Location < -MaxCentimetres || Location > MaxCentimetres)
                {
                    return S.Fail();
                }
                Steps.Location[Index] = static_cast<int32>(Location);
            }
        }
        for (int32 Index = 0; Index < 2; ++Index)
        {
            if (!SerializeChange(AngleChanges[Index], bOnlyAcross))
            {
                return false;
            }
            if constexpr (Stream::bIsReading)
            {
                const int64 Angle = int64{BaseSteps.Angles[Index]} + AngleChanges[Index];
                Steps.Angles[Index] = static_cast<int32>((Angle % Circle + Circle) % Circle);
            }
        }
        FromSteps(Steps);
        return true;
    }

private:
    // The wire's integers: centimetres and centimetres per second per axis, the yaw's and the pitch's steps.
    struct FSteps
    {
        int32 Location[3] = {};
        int32 Velocity[3] = {};
        int32 Angles[2] = {};
    };

    static int32 ToWhole(double Value, int32 Limit)
    {
        return std::isfinite(Value) ? static_cast<int32>(std::clamp<double>(std::round(Value), -Limit, Limit)) : 0;
    }

    // Where the baseline's place on the axis Index is carried on to, at a velocity going from the baseline's to
    // Velocity.
    static int64 ExpectedLocation(const FSteps& BaseSteps, int32 Index, int32 Velocity, int32 Milliseconds)
    {
        return int64{BaseSteps.Location[Index]} + Travel(BaseSteps.Velocity[Index], Velocity, Milliseconds);
    }

    // Centimetres covered in Milliseconds going from one velocity to the other evenly (in centimetres per second),
    // rounded half away from zero: both ends compute it alike from the same integers.
    static int64 Travel(int32 FromCentimetresPerSecond, int32 ToCentimetresPerSecond, int32 Milliseconds)
    {
        const int64 Product = (int64{FromCentimetresPerSecond} + ToCentimetresPerSecond) * Milliseconds;
        return Product >= 0 ? (Product + 1000) / 2000 : -((-Product + 1000) / 2000);
    }

    FSteps ToSteps() const
    {
        FSteps Steps;
        const double Axes[3] = {Location.X, Location.Y, Location.Z};
        const double Speeds[3] = {Velocity.X, Velocity.Y, Velocity.Z};
        for (int32 Index = 0; Index < 3; ++Index)
        {
            Steps.Location[Index] = ToWhole(Axes[Index], MaxCentimetres);
            Steps.Velocity[Index] = ToWhole(Speeds[Index], MaxSpeed);
        }
        const double Angles[2] = {Rotation.Yaw, Rotation.Pitch};
        for (int32 Index = 0; Index < 2; ++Index)
        {
            const double Wrapped =
                std::isfinite(Angles[Index]) ? std::clamp(std::remainder(Angles[Index], 360.0), -180.0, 180.0) : 0.0;
            Steps.Angles[Index] = static_cast<int32>(std::lround((Wrapped + 180.0) / 360.0 * MaxAngleStep));
        }
        return Steps;
    }

    void FromSteps(const FSteps& Steps)
    {
        Location = FVector(Steps.Location[0], Steps.Location[1], Steps.Location[2]);
        Velocity = FVector(Steps.Velocity[0], Steps.Velocity[1], Steps.Velocity[2]);
        Rotation = FRotator(-180.0 + 360.0 * Steps.Angles[1] / MaxAngleStep,
                            -180.0 + 360.0 * Steps.Angles[0] / MaxAngleStep, 0.0);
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
    // The server's time of it, as its header carries it.
    uint32 ServerMilliseconds = 0;
    std::map<uint32, FNetActorState> Actors;

    // Where the actor NetId is in this snapshot, to the centimetre. False when the snapshot has no place of it.
    bool FindPlace(uint32 NetId, FVector& OutLocation) const
    {
        const auto Found = Actors.find(NetId);
        if (Found == Actors.end() || Found->second.Movement.IsEmpty())
        {
            return false;
        }
        OutLocation = DecodeNetBits<FNetActorMovement>(Found->second.Movement).Location;
        return true;
    }
};

enum class ENetActorEntry : uint8
{
    New,
    Changed,
    Gone,
};

// An entry's kind: one bit for a changed actor (most entries), two for a new or a gone one.
template <typename Stream>
bool SerializeEntryKind(Stream& S, ENetActorEntry& Kind)
{
    bool bChanged = Kind == ENetActorEntry::Changed;
    bool bGone = Kind == ENetActorEntry::Gone;
    if (!SerializeBool(S, bChanged) || (!bChanged && !SerializeBool(S, bGone)))
    {
        return false;
    }
    Kind = bChanged ? ENetActorEntry::Changed : (bGone ? ENetActorEntry::Gone : ENetActorEntry::New);
    return true;
}

// Opens every snapshot packet (after the message type).
// Its number travels as its low bits and its baseline as its age: a reader has those until ResolveSequence.
// Against a baseline, its server time travels as how far the time since the baseline's is from the age's worth
// of snapshots at UpdateRate (usually not at all), which both ends have from the handshake.
struct FNetSnapshotHeader
{
    uint32 Sequence = 0;
    // The snapshot this one is a delta of, at most MaxBaselineAge before it; 0 for none (everything is new).
    uint32 Baseline = 0;
    int32 BaselineAge = 0;
    // The server's time of the snapshot, to the millisecond. Against a baseline it travels as the time since the
    // baseline's (BaselineMilliseconds, which the writer fills in): a reader has that time since in
    // ServerMilliseconds until ResolveTime adds the baseline's, once it has found the baseline.
    uint32 ServerMilliseconds = 0;
    uint32 BaselineMilliseconds = 0;
    // The server's snapshots per second, which both ends fill in.
    int32 UpdateRate = 30;
    // The newest client update the server read, if any: its number (the low EchoSequenceBits bits of it on the
    // client's side) and how long the server has held it, to the millisecond.
    bool bHasEcho = false;
    uint32 EchoPacketSequence = 0;
    float EchoHeldSeconds = 0.0f;
    // For the connection's own character; its time stamp against the newest move of the update echoed (0 without
    // an echo or moves), which the writer fills in.
    bool bHasMoveResponse = false;
    FNetMoveResponse MoveResponse;
    float EchoNewestMoveTimeStamp = 0.0f;
    int32 NumEntries = 0;

    static constexpr int32 MaxEntries = 1024;
    static constexpr int32 MaxBaselineAge = 64;
    static constexpr int32 EchoSequenceBits = 8;
    static constexpr int32 MaxEchoHeldMilliseconds = 255;

    // A server time as the header carries it.
    static uint32 ToMilliseconds(double Seconds)
    {
        return static_cast<uint32>(std::isfinite(Seconds) ? std::clamp(std::round(Seconds * 1000.0), 0.0, 4294967295.0)
                                                          : 0.0);
    }
    double GetServerTimeSeconds() const { return ServerMilliseconds / 1000.0; }
    // Makes the numbers read whole, the newest snapshot the reader has being Latest. False when they name none.
    bool ResolveSequence(uint32 Latest)
    {
        Sequence = ExpandSequence(Sequence, Latest);
        if (Sequence == 0 || static_cast<uint32>(BaselineAge) >= Sequence)
        {
            return false;
        }
        Baseline = BaselineAge == 0 ? 0 : Sequence - static_cast<uint32>(BaselineAge);
        return true;
    }
    void ResolveTime(uint32 BaselineServerMilliseconds)
    {
        if (Baseline != 0)
        {
            ServerMilliseconds += BaselineServerMilliseconds;
        }
    }

    // The time since the baseline that Age snapshots at UpdateRate take.
    uint32 GetExpectedMilliseconds(uint32 Age) const
    {
        return static_cast<uint32>(std::lround(Age * 1000.0 / std::clamp(UpdateRate, 1, NetProtocol::MaxUpdateRate)));
    }

    template <typename Stream>
    bool Serialize(Stream& S)
    {
        uint32 Age = 0;
        if constexpr (Stream::bIsWriting)
        {
            Age = Baseline != 0 && Baseline < Sequence ? Sequence - Baseline : 0u;
        }
        if (!SerializeSequenceLowBits(S, Sequence) || !SerializeCompactUnsigned(S, Age, MaxBaselineAge))
        {
            return false;
        }
        BaselineAge = static_cast<int32>(Age);
        // Both ends count in 32 bits that wrap, so every time since the baseline has its distance.
        int32 SinceBaselineError =
            static_cast<int32>(ServerMilliseconds - BaselineMilliseconds - GetExpectedMilliseconds(Age));
        if (!(Age > 0 ? SerializeCompactSigned(S, SinceBaselineError)
                      : SerializeRangedInt(S, ServerMilliseconds, 0, 0xffffffffll)))
        {
            return false;
        }
        if constexpr (Stream::bIsReading)
        {
            if (Age > 0)
            {
                ServerMilliseconds = GetExpectedMilliseconds(Age) + static_cast<uint32>(SinceBaselineError);
            }
        }
        uint32 EchoLow = EchoPacketSequence & ((1u << EchoSequenceBits) - 1u);
        int32 HeldMilliseconds =
            static_cast<int32>(std::clamp(std::round(EchoHeldSeconds * 1000.0), 0.0, double{MaxEchoHeldMilliseconds}));
        uint32 EntryCount = static_cast<uint32>(std::clamp(NumEntries, 0, MaxEntries));
        if (!SerializeBool(S, bHasEcho) ||
            (bHasEcho && !(S.SerializeBits(EchoLow, EchoSequenceBits) &&
                           SerializeRangedInt(S, HeldMilliseconds, 0, MaxEchoHeldMilliseconds))) ||
            !SerializeBool(S, bHasMoveResponse) || (bHasMoveResponse && !MoveResponse.Serialize(S, EchoNewestMoveTimeStamp)) ||
            !SerializeSmallUnsigned(S, EntryCount, MaxEntries))
        {
            return false;
        }
        if constexpr (Stream::bIsReading)
        {
            EchoPacketSequence = EchoLow;
            EchoHeldSeconds = static_cast<float>(HeldMilliseconds / 1000.0);
            NumEntries = static_cast<int32>(EntryCount);
        }
        return true;
    }
};

// The longest class name an entry carries.
inline constexpr int32 MaxNetClassNameBytes = 128;
// The most replicated objects (actor, components, attribute sets) an entry carries; both ends know each
// object's properties from its class.
inline constexpr int32 MaxNetObjectsPerActor = 64;
