// The wire: bit streams, ranged and checked values, and golden bytes that pin the snapshot format.
#include "Net/NetActorState.h"
#include "Net/NetProtocol.h"
#include "Net/NetSnapshotWriter.h"
#include "World/NetSerialization.h"
#include "World/RemoteCall.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <tuple>

namespace
{
std::string Hex(const TArray<uint8>& Bytes)
{
    static const char Digits[] = "0123456789abcdef";
    std::string Text;
    for (const uint8 Byte : Bytes)
    {
        Text += Digits[Byte >> 4];
        Text += Digits[Byte & 15];
    }
    return Text;
}

template <typename Function>
bool ReadsFrom(const TArray<uint8>& Bytes, Function&& Read)
{
    FBitReader Reader(Bytes.GetData(), Bytes.Num());
    return Read(Reader) && Reader.IsOk();
}
}

TEST(NetWire, BitsRoundTripInOrderAtEveryWidth)
{
    const struct
    {
        uint32 Value;
        int32 Bits;
    } Cases[] = {{1, 1}, {0, 1}, {5, 3}, {0x7f, 7}, {0xabc, 12}, {0x12345, 17}, {0xffffffffu, 32}, {0, 32}};
    FBitWriter Writer;
    for (const auto& Case : Cases)
    {
        uint32 Value = Case.Value;
        ASSERT_TRUE(Writer.SerializeBits(Value, Case.Bits));
    }
    const TArray<uint8> Bytes = Writer.GetBytes();
    FBitReader Reader(Bytes.GetData(), Bytes.Num());
    for (const auto& Case : Cases)
    {
        uint32 Value = 0;
        ASSERT_TRUE(Reader.SerializeBits(Value, Case.Bits));
        EXPECT_EQ(Value, Case.Value) << Case.Bits << " bits";
    }
    EXPECT_TRUE(Reader.IsAtEnd());
}

TEST(NetWire, AReaderPastItsEndFailsAndStaysFailed)
{
    const uint8 Data[2] = {0xff, 0x01};
    FBitReader Reader(Data, 2);
    uint32 Value = 0;
    EXPECT_TRUE(Reader.SerializeBits(Value, 12));
    EXPECT_FALSE(Reader.SerializeBits(Value, 5));
    EXPECT_EQ(Value, 0u);
    EXPECT_FALSE(Reader.SerializeBits(Value, 1)) << "a failed reader never reads again";
    EXPECT_FALSE(Reader.IsOk());
}

TEST(NetWire, AWriterRefusesToGrowPastItsLimit)
{
    FBitWriter Writer(2);
    uint32 Value = 0xffff;
    EXPECT_TRUE(Writer.SerializeBits(Value, 16));
    EXPECT_FALSE(Writer.SerializeBits(Value, 1));
    EXPECT_FALSE(Writer.IsOk());
}

TEST(NetWire, AlignmentPaddingMustBeZero)
{
    const uint8 Clean[1] = {0x01};
    const uint8 Dirty[1] = {0x81};
    for (const auto& [Data, bExpected] : {std::pair(Clean, true), std::pair(Dirty, false)})
    {
        FBitReader Reader(Data, 1);
        bool Bit = false;
        EXPECT_TRUE(SerializeBool(Reader, Bit));
        EXPECT_EQ(Reader.Align(), bExpected);
    }
}

TEST(NetWire, RangedIntegersUseTheirRangeAndRefuseWhatLiesOutside)
{
    const struct
    {
        int64 Min;
        int64 Max;
        int32 ExpectedBits;
    } Ranges[] = {{0, 1, 1}, {0, 5, 3}, {-1, 63, 7}, {-100, 100, 8}, {0, 1023, 10}};
    for (const auto& Range : Ranges)
    {
        FBitMeasurer Measurer;
        int32 Value = static_cast<int32>(Range.Max);
        SerializeRangedInt(Measurer, Value, Range.Min, Range.Max);
        EXPECT_EQ(Measurer.GetNumBits(), Range.ExpectedBits) << Range.Min << ".." << Range.Max;

        FBitWriter Writer;
        int32 Written = static_cast<int32>(Range.Min);
        ASSERT_TRUE(SerializeRangedInt(Writer, Written, Range.Min, Range.Max));
        int32 Read = 12345;
        EXPECT_TRUE(ReadsFrom(Writer.GetBytes(), [&](FBitReader& Reader) {
            return SerializeRangedInt(Reader, Read, Range.Min, Range.Max);
        }));
        EXPECT_EQ(Read, Range.Min);
    }
    // 0..5 takes 3 bits; 6 and 7 fit in them but are out of range.
    for (const uint8 Raw : {uint8{6}, uint8{7}})
    {
        const TArray<uint8> Bytes{Raw};
        int32 Value = 0;
        EXPECT_FALSE(ReadsFrom(Bytes, [&](FBitReader& Reader) { return SerializeRangedInt(Reader, Value, 0, 5); }));
    }
}

TEST(NetWire, FloatsThatAreNotFiniteDoNotRead)
{
    for (const float Bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()})
    {
        const uint32 Bits = std::bit_cast<uint32>(Bad);
        const TArray<uint8> Bytes{static_cast<uint8>(Bits), static_cast<uint8>(Bits >> 8),
                                  static_cast<uint8>(Bits >> 16), static_cast<uint8>(Bits >> 24)};
        float Value = 1.0f;
        EXPECT_FALSE(ReadsFrom(Bytes, [&](FBitReader& Reader) { return SerializeFloat(Reader, Value); }));
        // A writer never puts one on the wire.
        FBitWriter Writer;
        float ToWrite = Bad;
        ASSERT_TRUE(SerializeFloat(Writer, ToWrite));
        float Read = 1.0f;
        EXPECT_TRUE(ReadsFrom(Writer.GetBytes(), [&](FBitReader& Reader) { return SerializeFloat(Reader, Read); }));
        EXPECT_EQ(Read, 0.0f);
    }
}

TEST(NetWire, StringsAreBoundedAndHoldNoNulBytes)
{
    // A length of 20 in the 5 bits that a limit of 16 reads its length in.
    FBitWriter TooLong;
    uint32 Length20 = 20;
    TooLong.SerializeBits(Length20, 5);
    FString Read;
    EXPECT_FALSE(ReadsFrom(TooLong.GetBytes(), [&](FBitReader& Reader) { return SerializeString(Reader, Read, 16); }))
        << "a length over the reader's limit";
    // A writer cuts what is too long.
    FBitWriter Writer;
    FString Long(std::string(40, 'x').c_str());
    ASSERT_TRUE(SerializeString(Writer, Long, 16));
    ASSERT_TRUE(ReadsFrom(Writer.GetBytes(), [&](FBitReader& Reader) { return SerializeString(Reader, Read, 16); }));
    EXPECT_EQ(Read.Len(), 16);

    // Length 2 in 7 bits (limit 64), then 'a' and a NUL.
    FBitWriter WithNul;
    int32 Length = 2;
    SerializeRangedInt(WithNul, Length, 0, 64);
    uint32 A = 'a';
    uint32 Nul = 0;
    WithNul.SerializeBits(A, 8);
    WithNul.SerializeBits(Nul, 8);
    EXPECT_FALSE(ReadsFrom(WithNul.GetBytes(), [&](FBitReader& Reader) { return SerializeString(Reader, Read, 64); }));
}

TEST(NetWire, QuantisedVectorsKeepWholeCentimetresAndUnitNormals)
{
    FVector_NetQuantize Location(100.4, -250.6, 1e9);
    FVector_NetQuantizeNormal Normal(0.6, -0.8, 0.0);
    FBitWriter Writer;
    ASSERT_TRUE(NetSerialize(Writer, Location));
    ASSERT_TRUE(NetSerialize(Writer, Normal));
    FVector_NetQuantize ReadLocation;
    FVector_NetQuantizeNormal ReadNormal;
    ASSERT_TRUE(ReadsFrom(Writer.GetBytes(), [&](FBitReader& Reader) {
        return NetSerialize(Reader, ReadLocation) && NetSerialize(Reader, ReadNormal);
    }));
    EXPECT_EQ(ReadLocation.X, 100.0);
    EXPECT_EQ(ReadLocation.Y, -251.0);
    EXPECT_EQ(ReadLocation.Z, (1 << 23) - 1) << "clamped to the wire's range";
    EXPECT_NEAR(ReadNormal.X, 0.6, 1e-4);
    EXPECT_NEAR(ReadNormal.Y, -0.8, 1e-4);
    EXPECT_NEAR(ReadNormal.Z, 0.0, 1e-4);
}

// A place near one that both ends have travels as its difference, from the nearer of two when there are two,
// and reads to the very centimetre that the whole form gives; far from them, or with nothing to go against, it
// travels whole.
TEST(NetWire, APlaceTravelsAgainstANearPlaceWhenThatIsShorter)
{
    const FVector Near(1497.0, 300.0, 100.0);
    const FVector Far(-6500.0, 320.0, 180.0);
    const struct
    {
        FVector Value;
        const FVector* Near;
        const FVector* Other;
        int32 ExpectedBits;
    } Cases[] = {
        // The flag, then (5, -1, 74) in 11, 6 and 11 bits.
        {FVector(1502.4, 298.6, 174.2), &Near, nullptr, 29},
        {FVector(1497.0, 300.0, 100.0), &Near, nullptr, 4},
        {FVector(-6498.5, 320.0, 180.0), &Near, nullptr, 42},
        // Far from both: whole (five bits of width and 14 per axis) after the flag.
        {FVector(-6498.5, 5320.0, -2180.0), &Near, nullptr, 48},
        {FVector(1502.4, 298.6, 174.2), nullptr, nullptr, 42},
        // Clamped to the range, as whole.
        {FVector(-1e9, 298.6, 174.2), &Near, nullptr, 53},
        // The nearer of two, and a flag telling which.
        {FVector(-6498.5, 320.0, 180.0), &Near, &Far, 10},
        {FVector(1502.4, 298.6, 174.2), &Near, &Far, 30},
        {FVector(-6498.5, 320.0, 180.0), nullptr, &Far, 9},
    };
    for (const auto& Case : Cases)
    {
        FVector_NetQuantize WholeValue(Case.Value);
        FBitWriter Whole;
        ASSERT_TRUE(NetSerialize(Whole, WholeValue));
        FVector_NetQuantize Expected;
        ASSERT_TRUE(ReadsFrom(Whole.GetBytes(), [&](FBitReader& Reader) { return NetSerialize(Reader, Expected); }));

        FVector_NetQuantize Value(Case.Value);
        FBitWriter Writer;
        ASSERT_TRUE(NetSerializeNear(Writer, Value, Case.Near, Case.Other));
        EXPECT_EQ(Writer.GetNumBits(), Case.ExpectedBits) << *Case.Value.ToString();
        EXPECT_LE(Writer.GetNumBits(), Whole.GetNumBits() + 1) << "never more than the flag beside the whole form";
        EXPECT_EQ(FVector(Value), FVector(Expected)) << "the writer keeps what the reader gets";
        FVector_NetQuantize Read;
        ASSERT_TRUE(ReadsFrom(Writer.GetBytes(), [&](FBitReader& Reader) {
            return NetSerializeNear(Reader, Read, Case.Near, Case.Other);
        }));
        EXPECT_EQ(FVector(Read), FVector(Expected)) << *Case.Value.ToString();
    }

    // The difference form read without a near place, or one that leaves the range, does not read.
    FVector_NetQuantize Close(1502.0, 298.0, 174.0);
    FBitWriter Difference;
    ASSERT_TRUE(NetSerializeNear(Difference, Close, &Near));
    FVector_NetQuantize Read;
    EXPECT_FALSE(ReadsFrom(Difference.GetBytes(), [&](FBitReader& Reader) {
        return NetSerializeNear(Reader, Read, nullptr);
    }));
    const FVector AtTheEdge(0.0, 0.0, (1 << 23) - 1 - 50);
    EXPECT_FALSE(ReadsFrom(Difference.GetBytes(), [&](FBitReader& Reader) {
        return NetSerializeNear(Reader, Read, &AtTheEdge);
    }));
}

namespace
{
// Writes Arguments of Function whole and rewrites them against Places; the bits, and the last place.
FBitWriter RewriteCallArguments(const FRemoteFunction& Function, const void* Arguments,
                                const FRemoteCallPlaces& Places, FRemoteCallLastPlace& OutLast)
{
    FBitWriter Whole;
    EXPECT_TRUE(Function.WriteArguments(Arguments, Whole));
    const TArray<uint8> Bytes = Whole.GetBytes();
    FBitReader Reader(Bytes.GetData(), Bytes.Num());
    FBitWriter Writer;
    EXPECT_TRUE(Function.RewriteArguments(Reader, Writer, Places, OutLast));
    EXPECT_EQ(Whole.GetNumBytes() * 8 - Reader.GetBitsLeft(), Whole.GetNumBits());
    return Writer;
}

// Whether Written reads whole as Function's arguments against Places.
bool SkipsCallArguments(const FRemoteFunction& Function, const FBitWriter& Written, const FRemoteCallPlaces& Places)
{
    const TArray<uint8> Bytes = Written.GetBytes();
    FBitReader Reader(Bytes.GetData(), Bytes.Num());
    FRemoteCallLastPlace Last;
    return Function.SkipArguments(Reader, Places, Last) &&
           Written.GetNumBytes() * 8 - Reader.GetBitsLeft() == Written.GetNumBits();
}
}

// A call's places wait whole and are rewritten against its actor's place: the first goes against that, the next
// against the first. A later call on the same actor may go against the last of them: a shot's result at the end
// of its line costs a few bits. The rewritten arguments read only against the same places.
TEST(NetWire, ACallsPlacesAreRewrittenAgainstItsActorsPlace)
{
    const FRemoteFunction* Effect = FRemoteFunctionRegistry::Get().FindByName("UNetTestWeapon.MulticastShotFx");
    const FRemoteFunction* Result = FRemoteFunctionRegistry::Get().FindByName("UNetTestWeapon.ClientShotResult");
    ASSERT_NE(Effect, nullptr);
    ASSERT_NE(Result, nullptr);
    const FVector End(-6498.0, 320.0, 180.0);
    const std::tuple<FVector_NetQuantize, FVector_NetQuantize> EffectArguments{FVector(1502.4, 298.6, 174.2), End};
    const FVector ActorPlace(1497.0, 300.0, 100.0);
    FRemoteCallLastPlace Last;
    FBitWriter Whole;
    ASSERT_TRUE(Effect->WriteArguments(&EffectArguments, Whole));
    const FBitWriter Against = RewriteCallArguments(*Effect, &EffectArguments, FRemoteCallPlaces{&ActorPlace}, Last);
    // The origin's difference from the actor (5, -1, 74) takes 28 bits instead of 41.
    EXPECT_LE(Against.GetNumBits(), Whole.GetNumBits() - 13);
    ASSERT_TRUE(Last.bHas);
    EXPECT_EQ(Last.Place, End);
    EXPECT_EQ(RewriteCallArguments(*Effect, &EffectArguments, FRemoteCallPlaces(), Last).GetBytes(), Whole.GetBytes())
        << "without a place the whole form stays";

    EXPECT_TRUE(SkipsCallArguments(*Effect, Against, FRemoteCallPlaces{&ActorPlace}));
    EXPECT_FALSE(SkipsCallArguments(*Effect, Against, FRemoteCallPlaces()));
    EXPECT_TRUE(SkipsCallArguments(*Effect, Whole, FRemoteCallPlaces{&ActorPlace})) << "places whole read anywhere";

    // The result: a flag, the damage, and its point as a flag, the choice of the end and three zeros.
    const std::tuple<bool, float, FVector_NetQuantize> ResultArguments{true, 12.0f, End};
    const FRemoteCallPlaces AfterTheEffect{&ActorPlace, &Last.Place};
    const FBitWriter Point = RewriteCallArguments(*Result, &ResultArguments, AfterTheEffect, Last);
    EXPECT_EQ(Point.GetNumBits(), 1 + 32 + 5);
    EXPECT_TRUE(SkipsCallArguments(*Result, Point, AfterTheEffect));
}

TEST(NetWire, CompactIntegersTakeFewBitsWhenSmallAndRefuseWhatLiesOutside)
{
    const struct
    {
        uint32 Value;
        uint32 Max;
        int32 ExpectedBits;
    } Unsigned[] = {{0, 1023, 4}, {3, 1023, 4}, {4, 1023, 7}, {100, 1023, 9}, {200, 1023, 12}, {1023, 1023, 12}, {7, 0xffffffffu, 10},
                    {0xffffffffu, 0xffffffffu, 34}};
    for (const auto& Case : Unsigned)
    {
        FBitWriter Writer;
        uint32 Value = Case.Value;
        ASSERT_TRUE(SerializeCompactUnsigned(Writer, Value, Case.Max));
        EXPECT_EQ(Writer.GetNumBits(), Case.ExpectedBits) << Case.Value << " of " << Case.Max;
        uint32 Read = 12345;
        EXPECT_TRUE(ReadsFrom(Writer.GetBytes(), [&](FBitReader& Reader) {
            return SerializeCompactUnsigned(Reader, Read, Case.Max);
        }));
        EXPECT_EQ(Read, Case.Value);
    }
    for (const int32 Value : {0, 1, -1, 45, -45, 1 << 20, std::numeric_limits<int32>::min(),
                              std::numeric_limits<int32>::max()})
    {
        FBitWriter Writer;
        int32 Written = Value;
        ASSERT_TRUE(SerializeCompactSigned(Writer, Written));
        int32 Read = 12345;
        EXPECT_TRUE(ReadsFrom(Writer.GetBytes(), [&](FBitReader& Reader) { return SerializeCompactSigned(Reader, Read); }));
        EXPECT_EQ(Read, Value);
    }
    // The widest class of a limit of 1000 holds 1023, which is past it.
    FBitWriter PastMax;
    uint32 Class = 3;
    uint32 Bits = 1023;
    PastMax.SerializeBits(Class, 2);
    PastMax.SerializeBits(Bits, 10);
    uint32 Read = 0;
    EXPECT_FALSE(ReadsFrom(PastMax.GetBytes(), [&](FBitReader& Reader) { return SerializeCompactUnsigned(Reader, Read, 1000); }));
}

// A snapshot's entries rise by id, each id told as its distance past the one before: a few bits where ids are
// close, as they are among the actors of one match. No id reads past the largest.
TEST(NetWire, AnEntrysIdTravelsAsItsDistancePastTheOneBefore)
{
    const struct
    {
        uint32 Previous;
        uint32 NetId;
        int32 ExpectedBits;
    } Cases[] = {{0, 1, 3}, {0, 2, 3}, {4, 6, 3}, {8, 11, 5}, {11, 20, 8}, {0, 42, 8}, {100, 5000, 22},
                 {NetProtocol::MaxNetId - 1, NetProtocol::MaxNetId, 3}};
    for (const auto& Case : Cases)
    {
        FBitWriter Writer;
        uint32 NetId = Case.NetId;
        ASSERT_TRUE(SerializeNetIdAfter(Writer, NetId, Case.Previous));
        EXPECT_EQ(Writer.GetNumBits(), Case.ExpectedBits) << Case.NetId << " after " << Case.Previous;
        uint32 Read = 0;
        EXPECT_TRUE(ReadsFrom(Writer.GetBytes(), [&](FBitReader& Reader) {
            return SerializeNetIdAfter(Reader, Read, Case.Previous);
        }));
        EXPECT_EQ(Read, Case.NetId);
    }
    FBitWriter Largest;
    uint32 NetId = NetProtocol::MaxNetId;
    ASSERT_TRUE(SerializeNetIdAfter(Largest, NetId, 0));
    uint32 Read = 0;
    EXPECT_FALSE(ReadsFrom(Largest.GetBytes(), [&](FBitReader& Reader) {
        return SerializeNetIdAfter(Reader, Read, 10);
    })) << "past the largest id";
    EXPECT_FALSE(ReadsFrom(Largest.GetBytes(), [&](FBitReader& Reader) {
        return SerializeNetIdAfter(Reader, Read, NetProtocol::MaxNetId);
    })) << "nothing comes after the largest id";
}

// A number sent as its low 12 bits stands for the one nearest after the newest known: ahead across the low bits
// wrap, behind (a late packet) up to half their range.
TEST(NetWire, SequenceLowBitsExpandNearTheNewestKnown)
{
    const struct
    {
        uint32 Low;
        uint32 Reference;
        uint32 Expected;
    } Cases[] = {{1, 0, 1},         {5, 0, 5},          {4095, 4094, 4095}, {0, 4095, 4096},     {3, 4094, 4099},
                 {4000, 4100, 4000}, {4000, 8000, 8096}, {2050, 4100, 6146}, {2060, 4100, 2060}, {593, 1000017, 1000017}};
    for (const auto& Case : Cases)
    {
        EXPECT_EQ(ExpandSequence(Case.Low, Case.Reference), Case.Expected) << Case.Low << " after " << Case.Reference;
        EXPECT_EQ(ExpandSequence(Case.Low, Case.Reference) & 4095u, Case.Low);
    }
}

// A place sent as its change from the one before reads back as the place itself, angles the short way round.
TEST(NetWire, APlaceTravelsAsItsChangeFromTheBaseline)
{
    FNetActorMovement Base;
    Base.Location = FVector(-1200.0, 350.0, 92.0);
    Base.Rotation = FRotator(0.0, 179.0, 0.0);
    FNetActorMovement Moved;
    Moved.Location = FVector(-1170.4, 350.0, 92.0);
    Moved.Rotation = FRotator(-10.0, -178.0, 0.0);
    FBitWriter Delta;
    ASSERT_TRUE(Moved.SerializeDelta(Delta, Base, 100));
    FBitWriter Whole;
    ASSERT_TRUE(Moved.Serialize(Whole));
    EXPECT_LT(Delta.GetNumBits(), Whole.GetNumBits() / 2);
    FNetActorMovement Read;
    ASSERT_TRUE(ReadsFrom(Delta.GetBytes(), [&](FBitReader& Reader) { return Read.SerializeDelta(Reader, Base, 100); }));
    EXPECT_EQ(Read.Location, FVector(-1170.0, 350.0, 92.0)) << "whole centimetres";
    EXPECT_NEAR(Read.Rotation.Yaw, -178.0, 0.01);
    EXPECT_NEAR(Read.Rotation.Pitch, -10.0, 0.01);

    // Speeding up evenly from rest to 600 cm/s over 100 ms covers 30 cm: the place is where that puts it, so only
    // the velocity's change (19 bits) travels, with a bit for the place across and a flag sparing the height and the
    // angles, which did not change.
    FNetActorMovement Resting;
    Resting.Location = FVector(-1200.0, 350.0, 92.0);
    FNetActorMovement SpedUp = Resting;
    SpedUp.Location.X += 30.0;
    SpedUp.Velocity = FVector(600.0, 0.0, 0.0);
    FBitWriter SpeedUp;
    ASSERT_TRUE(SpedUp.SerializeDelta(SpeedUp, Resting, 100));
    EXPECT_EQ(SpeedUp.GetNumBits(), 1 + 19 + 3);
    ASSERT_TRUE(
        ReadsFrom(SpeedUp.GetBytes(), [&](FBitReader& Reader) { return Read.SerializeDelta(Reader, Resting, 100); }));
    EXPECT_EQ(Read.Location, SpedUp.Location);
    EXPECT_EQ(Read.Velocity, SpedUp.Velocity);

    // A change that would leave the range does not read.
    FNetActorMovement Edge;
    Edge.Location = FVector(FNetActorMovement::MaxCentimetres, 0.0, 0.0);
    FNetActorMovement Origin;
    FBitWriter TooFar;
    ASSERT_TRUE(Edge.SerializeDelta(TooFar, Origin, 0));
    EXPECT_FALSE(ReadsFrom(TooFar.GetBytes(), [&](FBitReader& Reader) { return Read.SerializeDelta(Reader, Edge, 0); }));
}

TEST(NetWire, ArraysLongerThanTheLimitDoNotRead)
{
    // The count field's bits can hold more than the limit; such a count does not read.
    TArray<int32> Read;
    FBitWriter TooMany;
    uint32 Raw = NetSerialization::MaxArrayElements + 1;
    TooMany.SerializeBits(Raw, NetSerialization::BitsForSpan(NetSerialization::MaxArrayElements));
    EXPECT_FALSE(ReadsFrom(TooMany.GetBytes(), [&](FBitReader& Reader) { return NetSerialize(Reader, Read); }));
}

// The bytes of one snapshot with one new actor, pinned: a change to them is a change of the wire format, which
// must come with a new protocol version.
TEST(NetWire, GoldenSnapshotBytes)
{
    FNetActorState Actor;
    Actor.ClassName = "Pawn";
    FNetActorMovement Movement;
    Movement.Location = FVector(120.5, -40.0, 92.15);
    Movement.Velocity = FVector(450.0, 0.0, -12.0);
    Movement.Rotation = FRotator(0.0, 90.0, 0.0);
    FNetActorLinks Links;
    Links.OwnerId = 3;
    Links.bAutonomous = true;
    FBitWriter MovementBits;
    Movement.Serialize(MovementBits);
    FBitWriter LinkBits;
    Links.Serialize(LinkBits);
    Actor.Movement = FNetBits::FromWriter(MovementBits);
    Actor.Links = FNetBits::FromWriter(LinkBits);
    int32 Health = 75;
    FBitWriter HealthBits;
    NetSerialize(HealthBits, Health);
    Actor.Properties.SetNum(1);
    Actor.Properties[0].Add(FNetBits::FromWriter(HealthBits));
    Actor.Properties[0].Add(FNetBits());

    FNetSnapshotHeader Header;
    Header.Sequence = 7;
    Header.Baseline = 0;
    Header.ServerMilliseconds = 12500;
    Header.bHasEcho = true;
    Header.EchoPacketSequence = 300;
    Header.EchoHeldSeconds = 0.025f;
    Header.NumEntries = 1;
    FBitWriter Writer;
    ENetMessageType Type = ENetMessageType::Snapshot;
    ASSERT_TRUE(SerializeMessageType(Writer, Type));
    ASSERT_TRUE(Header.Serialize(Writer));
    ASSERT_TRUE(WriteActorEntry(Writer, 42, 0, Actor, nullptr, 0));
    ASSERT_TRUE(Writer.Align());

    EXPECT_EQ(Hex(Writer.GetBytes()), "3b0050c3000064c9405308a0c2eedc320080f100008303e0f5ffdfffffdb02009cff7fffbf0080815709");
}

// Against a baseline, the server time travels as how far the time since the baseline's is from what the
// baseline's age of snapshots takes at the update rate: one bit when it is that, and read back exactly whatever it
// is.
TEST(NetWire, AgainstABaselineTheServerTimeTravelsAsItsDistanceFromTheAgesWorth)
{
    constexpr uint32 BaselineMilliseconds = 5000;
    const auto Write = [&](int32 UpdateRate, uint32 SinceBaseline) {
        FNetSnapshotHeader Header;
        Header.Sequence = 10;
        Header.Baseline = 8;
        Header.BaselineMilliseconds = BaselineMilliseconds;
        Header.ServerMilliseconds = BaselineMilliseconds + SinceBaseline;
        Header.UpdateRate = UpdateRate;
        FBitWriter Writer;
        EXPECT_TRUE(Header.Serialize(Writer));
        return Writer;
    };
    const int32 OnTimeBits = Write(30, 67).GetNumBits();
    const struct
    {
        int32 UpdateRate;
        uint32 SinceBaseline;
        int32 ExtraBits;
    } Cases[] = {
        {30, 67, 0}, {30, 66, 5}, {30, 68, 5}, {20, 100, 0}, {120, 17, 0}, {30, 0, 10}, {30, 4000000000u, 34},
    };
    for (const auto& Case : Cases)
    {
        const FBitWriter Writer = Write(Case.UpdateRate, Case.SinceBaseline);
        EXPECT_EQ(Writer.GetNumBits(), OnTimeBits + Case.ExtraBits) << Case.SinceBaseline << " ms";
        FNetSnapshotHeader Read;
        Read.UpdateRate = Case.UpdateRate;
        ASSERT_TRUE(ReadsFrom(Writer.GetBytes(), [&](FBitReader& Reader) { return Read.Serialize(Reader); }));
        ASSERT_TRUE(Read.ResolveSequence(9));
        EXPECT_EQ(Read.Baseline, 8u);
        Read.ResolveTime(BaselineMilliseconds);
        EXPECT_EQ(Read.ServerMilliseconds, BaselineMilliseconds + Case.SinceBaseline) << Case.SinceBaseline << " ms";
    }
}

namespace
{
FNetBits FloatBits(float Value)
{
    FBitWriter Writer;
    NetSerialize(Writer, Value);
    return FNetBits::FromWriter(Writer);
}

// An actor with two objects: the first holds no property, the second two floats.
FNetActorState ActorWithFloats(float First, float Second)
{
    FNetActorState Actor;
    Actor.ClassName = "Pawn";
    Actor.Properties.SetNum(2);
    Actor.Properties[1].Add(FloatBits(First));
    Actor.Properties[1].Add(FloatBits(Second));
    return Actor;
}
}

TEST(NetWire, AValueTravelsAsItsDifferenceFromTheBaselinesWhenThatIsShorter)
{
    const struct
    {
        float Base;
        float Now;
        int32 DifferenceBits;
    } Cases[] = {
        // A shield that regenerated a little differs in the low mantissa bits only.
        {50.0f, 50.8f, 18},
        {1.0f, 1.0f, 0},
        // The sign is the last bit.
        {2.0f, -2.0f, 32},
        {0.0f, 100.0f, 31},
    };
    for (const auto& Case : Cases)
    {
        const FNetBits Base = FloatBits(Case.Base);
        const FNetBits Now = FloatBits(Case.Now);
        const FNetBits Difference = FNetBits::Difference(Now, Base);
        EXPECT_EQ(Difference.NumBits, Case.DifferenceBits) << Case.Base << " to " << Case.Now;
        EXPECT_TRUE(FNetBits::ApplyDifference(Base, Difference) == Now) << Case.Base << " to " << Case.Now;
    }
}

// The bytes of a changed actor whose float property moved a little, pinned: its place among the actor's
// properties tells which one changed, and it travels as its difference from the baseline's value. One that
// changed all over travels whole; two changes are told per object and property. One of which only the place
// changed says so in a bit.
TEST(NetWire, GoldenChangedEntryBytes)
{
    const FNetActorState Baseline = ActorWithFloats(50.0f, 7.0f);
    FBitWriter Small;
    ASSERT_TRUE(WriteActorEntry(Small, 42, 0, ActorWithFloats(50.8f, 7.0f), &Baseline, 33));
    const int32 SmallBits = Small.GetNumBits();
    ASSERT_TRUE(Small.Align());
    EXPECT_EQ(Hex(Small.GetBytes()), "a6b1716666");

    // 32 bits whole instead of a 5-bit length and 18 bits of difference.
    FBitWriter Large;
    ASSERT_TRUE(WriteActorEntry(Large, 42, 0, ActorWithFloats(-2.0f, 7.0f), &Baseline, 33));
    EXPECT_EQ(Large.GetNumBits(), SmallBits + 32 - 5 - 18);

    // Two object flags and two property flags instead of a 1-bit place; the second value, whose sign changed,
    // travels whole after its flag.
    FBitWriter Both;
    ASSERT_TRUE(WriteActorEntry(Both, 42, 0, ActorWithFloats(50.8f, -7.0f), &Baseline, 33));
    EXPECT_EQ(Both.GetNumBits(), SmallBits - 1 + 4 + 1 + 32);

    FNetActorMovement Place;
    Place.Location = FVector(-1200.0, 350.0, 92.0);
    Place.Velocity = FVector(300.0, 0.0, 0.0);
    FNetActorState Standing = Baseline;
    FBitWriter StandingPlace;
    Place.Serialize(StandingPlace);
    Standing.Movement = FNetBits::FromWriter(StandingPlace);
    FNetActorState Walked = Standing;
    Place.Location.X += 10.0;
    FBitWriter WalkedPlace;
    Place.Serialize(WalkedPlace);
    Walked.Movement = FNetBits::FromWriter(WalkedPlace);
    FBitWriter Moved;
    ASSERT_TRUE(WriteActorEntry(Moved, 42, 0, Walked, &Standing, 33));
    // The id, the kind, the flag, and the place's change: the flag for across only and four zeros.
    EXPECT_EQ(Moved.GetNumBits(), 8 + 1 + 1 + 5);
    ASSERT_TRUE(Moved.Align());
    EXPECT_EQ(Hex(Moved.GetBytes()), "a607");
}

// The bytes of one client update carrying two moves (a sprint to the left, then a walk with the same duration
// and rotation), pinned.
TEST(NetWire, GoldenMoveBytes)
{
    FNetClientUpdateMessage Update;
    Update.PacketSequence = 12;
    Update.bHasAckedSnapshot = true;
    Update.AckedSnapshot = 9;
    FNetMove Sprint;
    Sprint.TimeStamp = 2.0f;
    Sprint.DeltaTime = 1.0f / 60.0f;
    Sprint.Acceleration = FVector(0.0, -2048.0, 0.0);
    Sprint.CompressedFlags = 0x10;
    Sprint.ControlRotation = FRotator(-10.0, 270.0, 0.0);
    Sprint.FacingYaw = 270.0;
    FNetMove Walk = Sprint;
    Walk.TimeStamp = 2.0f + 1.0f / 60.0f;
    Walk.CompressedFlags = 0;
    Walk.Acceleration = FVector(1448.0, 1448.0, 0.0);
    Update.Moves = {Sprint, Walk};
    Update.bHasEndLocation = true;
    Update.EndLocation = FVector(10.5, -20.25, 92.15);
    FBitWriter Writer;
    ENetMessageType Type = ENetMessageType::ClientUpdate;
    ASSERT_TRUE(SerializeMessageType(Writer, Type));
    ASSERT_TRUE(Update.Serialize(Writer));
    ASSERT_TRUE(Writer.Align());

    EXPECT_EQ(Hex(Writer.GetBytes()), "648009200000008012111179febfff0b621c0f00689e96a72540000094200000d1e066265c21");

    FNetClientUpdateMessage Read;
    const TArray<uint8> Bytes = Writer.GetBytes();
    FBitReader Reader(Bytes.GetData(), Bytes.Num());
    ENetMessageType ReadType = ENetMessageType::Count;
    ASSERT_TRUE(SerializeMessageType(Reader, ReadType) && Read.Serialize(Reader));
    ASSERT_EQ(Read.Moves.Num(), 2);
    EXPECT_EQ(Read.Moves[1].Acceleration, FVector(1448.0, 1448.0, 0.0));
    EXPECT_NEAR(Read.Moves[0].ControlRotation.Yaw, -90.0, 0.01);
    EXPECT_NEAR(Read.Moves[0].ControlRotation.Pitch, -10.0, 0.01);
    EXPECT_EQ(Read.Moves[0].CompressedFlags, 0x10);
}

TEST(NetWire, AMoveResponsesTimeStampTravelsAgainstTheNewestMoveOfTheUpdateEchoed)
{
    const struct
    {
        float TimeStamp;
        float Reference;
        int32 Bits;
    } Cases[] = {
        // The usual answer, to the newest move: the length 0 in three bits and the correction flag.
        {12.5f, 12.5f, 4},
        // An answer to an earlier move differs in the low bits, whose number takes eight.
        {12.5f, 12.533334f, 9 + 16},
        // Without an echo the reference is 0.
        {12.5f, 0.0f, 9 + 31},
    };
    for (const auto& Case : Cases)
    {
        FNetMoveResponse Response;
        Response.TimeStamp = Case.TimeStamp;
        FBitWriter Writer;
        ASSERT_TRUE(Response.Serialize(Writer, Case.Reference));
        EXPECT_EQ(Writer.GetNumBits(), Case.Bits) << Case.TimeStamp << " against " << Case.Reference;
        FNetMoveResponse Read;
        ASSERT_TRUE(ReadsFrom(Writer.GetBytes(), [&](FBitReader& Reader) { return Read.Serialize(Reader, 0.0f); }));
        ASSERT_TRUE(Read.ResolveTimeStamp(Case.Reference));
        EXPECT_EQ(std::bit_cast<uint32>(Read.TimeStamp), std::bit_cast<uint32>(Case.TimeStamp));
    }

    // A difference that makes no time stamp against the reference does not resolve.
    const struct
    {
        float Hostile;
    } Hostile[] = {{std::numeric_limits<float>::quiet_NaN()}, {std::numeric_limits<float>::infinity()}, {-1.0f}};
    for (const auto& Case : Hostile)
    {
        FBitWriter Writer;
        uint32 Length = 32;
        uint32 Difference = std::bit_cast<uint32>(Case.Hostile) ^ std::bit_cast<uint32>(1.0f);
        bool bCorrection = false;
        SerializeSmallUnsigned(Writer, Length, 32);
        Writer.SerializeBits(Difference, 32);
        SerializeBool(Writer, bCorrection);
        FNetMoveResponse Read;
        ASSERT_TRUE(ReadsFrom(Writer.GetBytes(), [&](FBitReader& Reader) { return Read.Serialize(Reader, 0.0f); }));
        EXPECT_FALSE(Read.ResolveTimeStamp(1.0f)) << Case.Hostile;
    }
}

TEST(NetWire, TheNewestMoveTimeStampIsTheOneTheServerReads)
{
    FNetClientUpdateMessage Update;
    Update.PacketSequence = 9;
    const float Stamps[] = {10.0f, 10.0333f, 10.0712f};
    const float Durations[] = {0.0333f, 0.0333f, 0.0379f};
    for (int32 Index = 0; Index < 3; ++Index)
    {
        FNetMove Move;
        Move.TimeStamp = Stamps[Index];
        Move.DeltaTime = Durations[Index];
        Update.Moves.Add(Move);
    }
    FBitWriter Writer;
    ASSERT_TRUE(Update.Serialize(Writer));
    FNetClientUpdateMessage Read;
    ASSERT_TRUE(ReadsFrom(Writer.GetBytes(), [&](FBitReader& Reader) { return Read.Serialize(Reader); }));
    EXPECT_EQ(std::bit_cast<uint32>(Update.NewestMoveTimeStampAsRead()),
              std::bit_cast<uint32>(Read.Moves.Last().TimeStamp));
    EXPECT_EQ(FNetClientUpdateMessage().NewestMoveTimeStampAsRead(), 0.0f);
}
