// The call channel between two ends without a world: reliable calls run once each and in order over a lossy
// link, for longer than their numbers' low bits reach.
#include "Net/NetCallChannel.h"
#include "World/RemoteCall.h"

#include <gtest/gtest.h>

#include <tuple>

namespace
{
// A reliable call whose first argument counts the calls made.
FNetBits MakeNumberedCall(const FRemoteFunction& Function, int32 Number)
{
    FNetRemoteCallHeader Header;
    Header.ActorNetId = 7;
    Header.FunctionIndex = FRemoteFunctionRegistry::Get().GetIndex(Function);
    const std::tuple<int32, FRotator, FString> Arguments{Number, FRotator::ZeroRotator, FString()};
    FBitWriter Writer(MaxNetPacketBytes);
    Header.Serialize(Writer);
    Function.WriteArguments(&Arguments, Writer);
    return FNetBits::FromWriter(Writer);
}

// Carries From's next packet of calls to To, unless it is lost; the numbers of the calls To runs join Run.
void Carry(FNetCallChannel& From, FNetCallChannel& To, bool bLost, std::vector<int32>& Run)
{
    FBitWriter Writer(MaxNetPacketBytes);
    From.Write(Writer, nullptr);
    if (bLost)
    {
        return;
    }
    const TArray<uint8> Bytes = Writer.GetBytes();
    FBitReader Reader(Bytes.GetData(), Bytes.Num());
    FNetReceivedCalls Calls;
    FString Error;
    ASSERT_TRUE(FNetCallChannel::Read(Reader, nullptr, Calls, Error)) << *Error;
    std::vector<const FNetReceivedCall*> ToRun;
    To.Receive(Calls, ToRun);
    for (const FNetReceivedCall* Call : ToRun)
    {
        FBitReader Arguments = Call->Arguments;
        int32 Number = -1;
        ASSERT_TRUE(NetSerialize(Arguments, Number));
        Run.push_back(Number);
    }
}
}

TEST(NetCallChannel, ReliableCallsRunOnceInOrderPastTheirNumbersLowBits)
{
    const FRemoteFunction* Function = FRemoteFunctionRegistry::Get().FindByName("UNetTestWeapon.ClientNeverCalled");
    ASSERT_NE(Function, nullptr);
    FNetCallChannel Server;
    FNetCallChannel Client;
    std::vector<int32> Run;
    std::vector<int32> Nothing;
    constexpr int32 NumCalls = 3 * (1 << NetProtocol::SequenceLowBits);
    int32 Made = 0;
    for (int32 Packet = 0; Run.size() < static_cast<size_t>(NumCalls) && Packet < 4 * NumCalls; ++Packet)
    {
        for (int32 Burst = 0; Burst < 1 + Packet % 3 && Made < NumCalls; ++Burst)
        {
            ASSERT_TRUE(Server.Queue(MakeNumberedCall(*Function, Made++), true));
        }
        // Every third packet one way and every fifth the other is lost.
        Carry(Server, Client, Packet % 3 == 2, Run);
        Carry(Client, Server, Packet % 5 == 4, Nothing);
    }
    ASSERT_EQ(Run.size(), static_cast<size_t>(NumCalls));
    for (int32 Index = 0; Index < NumCalls; ++Index)
    {
        ASSERT_EQ(Run[static_cast<size_t>(Index)], Index);
    }
    EXPECT_TRUE(Nothing.empty());
}
