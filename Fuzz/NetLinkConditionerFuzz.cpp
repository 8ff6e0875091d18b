// The link conditioner's console variables: whatever net.PktLag, net.PktLagVariance, net.PktLoss and net.PktSeed
// are set to, the link has a finite delay within its cap and a loss share within [0, 1], and over it every
// reliable packet still arrives, once and in order.
#include "FuzzSupport.h"

#include "Console/ConsoleManager.h"
#include "Net/LoopbackTransport.h"
#include "Net/NetLinkConditioner.h"

#include <cmath>

namespace
{
// Each packet carries its index in one byte, so this count must stay at or below 256.
constexpr int32 PacketsPerChannel = 32;
// Beyond the longest delay and variance the settings allow.
constexpr double LongestWaitSeconds = 25.0;
}

// Sets the four variables from the input's arguments, checks the settings read from them, then
// sends numbered packets from a conditioned client to a plain loopback server. Time is simulated
// through Now.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const TArray<FString> Args = SplitConsoleArguments(FuzzInputText(Data, Size));
    const char* const Names[] = {"net.PktLag", "net.PktLagVariance", "net.PktLoss", "net.PktSeed"};
    for (int32 Index = 0; Index < 4; ++Index)
    {
        IConsoleVariable* Variable = IConsoleManager::Get().FindConsoleVariable(Names[Index]);
        FUZZ_REQUIRE(Variable != nullptr);
        // Missing arguments become 0, because console variables outlive a run and would otherwise
        // keep the previous input's value.
        Variable->Set(Index < Args.Num() ? Args[Index] : FString("0"));
    }
    const FNetLinkSettings Settings = ReadConsoleLinkSettings();
    FUZZ_REQUIRE(std::isfinite(Settings.DelaySeconds) && Settings.DelaySeconds >= 0.0 && Settings.DelaySeconds <= 10.0);
    FUZZ_REQUIRE(std::isfinite(Settings.JitterSeconds) && Settings.JitterSeconds >= 0.0 &&
                 Settings.JitterSeconds <= 20.0);
    // NaN fails both comparisons, so this needs no separate finite check.
    FUZZ_REQUIRE(Settings.LossFraction >= 0.0f && Settings.LossFraction <= 1.0f);

    double Now = 0.0;
    FLoopbackNetwork Network;
    const std::unique_ptr<FLoopbackTransport> Server = Network.Listen(1);
    // The clock captures Now by reference, so advancing Now advances the conditioner's time.
    FNetLinkConditioner Client(Network.Connect(1), &ReadConsoleLinkSettings, [&Now] { return Now; });
    FNetTransportEvent Event;
    while (Client.Poll(Event))
    {
    }
    int32 NextReliable = 0;
    int32 Unreliable = 0;
    const auto Receive = [&] {
        // Time moves first and the flush precedes the poll, so packets released now can be
        // received in the same call.
        Network.SetTime(Now);
        Client.Flush();
        while (Server->Poll(Event))
        {
            if (Event.Type != FNetTransportEvent::EType::Received)
            {
                continue;
            }
            if (Event.Channel == ENetSendChannel::Reliable)
            {
                // NextReliable is both the count and the next expected byte: after 0, 1 and 2 only
                // 3 passes, while a repeated 2 or an early 4 aborts.
                FUZZ_REQUIRE(Event.Data.Num() == 1 && Event.Data[0] == NextReliable);
                ++NextReliable;
            }
            else
            {
                ++Unreliable;
            }
        }
    };
    for (int32 Index = 0; Index < PacketsPerChannel; ++Index)
    {
        const TArray<uint8> Packet{static_cast<uint8>(Index)};
        FUZZ_REQUIRE(Client.Send(FLoopbackTransport::ServerPeer, ENetSendChannel::Reliable, Packet));
        FUZZ_REQUIRE(Client.Send(FLoopbackTransport::ServerPeer, ENetSendChannel::Unreliable, Packet));
        Now += 0.001;
        Receive();
    }
    // The sends took 0.032 seconds in total; this single jump lets the packets still held back
    // fall due.
    Now += LongestWaitSeconds;
    Receive();
    FUZZ_REQUIRE(NextReliable == PacketsPerChannel);
    // Unreliable packets may be lost, so only an upper limit holds.
    FUZZ_REQUIRE(Unreliable <= PacketsPerChannel);
    return 0;
}
