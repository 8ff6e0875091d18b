// Hostile input to a server: hand-built packets that do not read, name what does not exist, break the rules of
// calls, or flood; each is rejected and counted, and the server keeps serving its other client.
#include "NetTestFixture.h"

#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <optional>

namespace
{
struct FCallPacket
{
    uint32 ActorNetId = 0;
    int32 ComponentIndex = 0;
    int32 FunctionIndex = 0;
    // The argument: an int32 in its wire form, or a float's raw 32 bits (which may be NaN).
    std::optional<int32> Int;
    std::optional<uint32> FloatBits;
    int32 TrailingBytes = 0;
};

// A client update without moves, numbered PacketSequence, that carries the call as its one unreliable call.
TArray<uint8> BuildCall(const FCallPacket& Call, uint32 PacketSequence)
{
    FBitWriter Writer;
    ENetMessageType Type = ENetMessageType::ClientUpdate;
    SerializeMessageType(Writer, Type);
    FNetClientUpdateMessage Update;
    Update.PacketSequence = PacketSequence;
    Update.Serialize(Writer);
    FNetCallsFrame Frame;
    Frame.NumUnreliable = 1;
    Frame.Serialize(Writer);
    FNetRemoteCallHeader Header{Call.ActorNetId, Call.ComponentIndex, Call.FunctionIndex};
    if (Call.FunctionIndex < FRemoteFunctionRegistry::Get().Num())
    {
        Header.Serialize(Writer);
    }
    else
    {
        // A function past the table: the writer would clamp it, so the index field is written by hand, all ones.
        SerializeNetId(Writer, Header.ActorNetId);
        uint32 ComponentCode = static_cast<uint32>(Header.ComponentIndex + 1);
        SerializeCompactUnsigned(Writer, ComponentCode, FNetRemoteCallHeader::MaxComponentIndex + 1);
        const int32 Bits = NetSerialization::BitsForSpan(static_cast<uint32>(FRemoteFunctionRegistry::Get().Num() - 1));
        uint32 AllOnes = (1u << Bits) - 1u;
        Writer.SerializeBits(AllOnes, Bits);
    }
    if (std::optional<int32> Int = Call.Int)
    {
        NetSerialize(Writer, *Int);
    }
    if (std::optional<uint32> FloatBits = Call.FloatBits)
    {
        Writer.SerializeBits(*FloatBits, 32);
    }
    Writer.Align();
    for (int32 Index = 0; Index < Call.TrailingBytes; ++Index)
    {
        uint32 Byte = 0xab;
        Writer.SerializeBits(Byte, 8);
    }
    return Writer.GetBytes();
}

TArray<uint8> WithoutLastBytes(TArray<uint8> Bytes, int32 Count)
{
    Bytes.SetNum(Bytes.Num() - Count);
    return Bytes;
}

int32 IndexOf(const char* Name)
{
    return FRemoteFunctionRegistry::Get().GetIndex(*FRemoteFunctionRegistry::Get().FindByName(Name));
}
}

class NetHostileInput : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Session.Join(2));
        Attacker = Session.Clients[0].get();
        Bystander = Session.Clients[1].get();
        AttackerPawnId = Session.Server->Driver->GetActorRegistry().Find(Session.ServerPawnOf(*Attacker));
        BystanderPawnId = Session.Server->Driver->GetActorRegistry().Find(Session.ServerPawnOf(*Bystander));
    }

    // The bystander still gets fresh state: a score set now arrives.
    bool BystanderIsServed(int32 Score)
    {
        Session.ServerPawnOf(*Bystander)->Test->Score = Score;
        return Session.StepUntil([&] { return Bystander->GetLocalPawn()->Test->Score == Score; }, 30);
    }

    FNetTestSession Session;
    FNetTestWorld* Attacker = nullptr;
    FNetTestWorld* Bystander = nullptr;
    uint32 AttackerPawnId = 0;
    uint32 BystanderPawnId = 0;
};

TEST_F(NetHostileInput, BadPacketsAreRejectedOrRefusedAndCounted)
{
    const uint32 NaN = std::bit_cast<uint32>(std::numeric_limits<float>::quiet_NaN());
    const int32 Ping = IndexOf("UNetTestComponent.ServerPing");
    const int32 Aim = IndexOf("UNetTestComponent.ServerAim");
    // Each call is numbered after the one before and ahead of the attacker's own updates, so that the server reads
    // every one as new.
    uint32 Next = Session.ServerConnectionOf(*Attacker)->LastAckPacketSequence + 100;
    const struct
    {
        const char* Name;
        TArray<uint8> Bytes;
        bool bRejected; // else refused
    } Cases[] = {
        {"empty", {}, true},
        {"a type beyond the last", {0x07}, true},
        {"a truncated acknowledgement", {0x04, 0x01}, true},
        {"a snapshot, which clients never send", {0x03, 0x00, 0x00}, true},
        {"a second hello", {0x00, 0x01, 0x00, 0x00, 0x00, 0x00}, true},
        {"an unknown function", BuildCall({AttackerPawnId, 0, FRemoteFunctionRegistry::Get().Num(), 7, {}}, Next++), true},
        {"a truncated argument", WithoutLastBytes(BuildCall({AttackerPawnId, 0, Ping, 7, {}}, Next++), 2), true},
        {"arguments followed by more bytes", BuildCall({AttackerPawnId, 0, Ping, 7, {}, 3}, Next++), true},
        {"a NaN float argument", BuildCall({AttackerPawnId, 0, Aim, {}, NaN}, Next++), true},
        {"an unknown actor", BuildCall({54321, 0, Ping, 7, {}}, Next++), false},
        {"a component that is not there", BuildCall({AttackerPawnId, 40, Ping, 7, {}}, Next++), false},
        {"a component without the function", BuildCall({AttackerPawnId, -1, Ping, 7, {}}, Next++), false},
        {"an actor another player owns", BuildCall({BystanderPawnId, 0, Ping, 7, {}}, Next++), false},
        {"a client call sent to the server", BuildCall({AttackerPawnId, 0, IndexOf("UNetTestComponent.ClientPong"), 7, {}}, Next++),
         false},
        {"a validation failure", BuildCall({AttackerPawnId, 0, Aim, {}, std::bit_cast<uint32>(1000.0f)}, Next++), false},
    };
    const uint32 IndexSpan = static_cast<uint32>(FRemoteFunctionRegistry::Get().Num() - 1);
    ASSERT_LT(IndexSpan, (1u << NetSerialization::BitsForSpan(IndexSpan)) - 1u)
        << "the index field holds a value past the table for the unknown function";
    int32 Score = 0;
    for (const auto& Case : Cases)
    {
        const FNetStatistics Before = Session.Server->Driver->GetStatistics();
        ASSERT_TRUE(Attacker->Driver->SendRawPacket(Case.Bytes, ENetSendChannel::Reliable)) << Case.Name;
        Session.Step(2);
        const FNetStatistics& After = Session.Server->Driver->GetStatistics();
        EXPECT_EQ(After.PacketsRejected - Before.PacketsRejected, Case.bRejected ? 1u : 0u) << Case.Name;
        EXPECT_EQ(After.CallsRefused - Before.CallsRefused, Case.bRejected ? 0u : 1u) << Case.Name;
        EXPECT_TRUE(BystanderIsServed(++Score)) << Case.Name;
    }
    EXPECT_EQ(FNetEventLog::Count("Server: ServerPing 7"), 0);
    EXPECT_EQ(Session.Server->Driver->GetNumClientConnections(), 2);
}

TEST_F(NetHostileInput, AFloodOfBadPacketsClosesTheSenderAlone)
{
    for (int32 Index = 0; Index < 200; ++Index)
    {
        Attacker->Driver->SendRawPacket({0x07, static_cast<uint8>(Index)}, ENetSendChannel::Unreliable);
    }
    ASSERT_TRUE(Session.StepUntil([&] { return Attacker->Driver->IsClosed(); }, 60));
    EXPECT_EQ(Session.Server->Driver->GetNumClientConnections(), 1);
    EXPECT_EQ(Session.Server->Driver->GetStatistics().PacketsRejected,
              static_cast<uint64>(Session.Server->Driver->MaxStrikes));
    EXPECT_TRUE(BystanderIsServed(5));
}
