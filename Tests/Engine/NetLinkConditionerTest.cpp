// The link conditioner over a transport: the delay window, the reliable order, seeded loss, settings that change
// during a run, and the console values it reads.
#include "Net/LoopbackTransport.h"
#include "Net/NetLinkConditioner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace
{
// A client whose transport is conditioned, and a server behind a clean loopback link, on one clock.
class FConditionedLink
{
public:
    // The conditioner gets this through a callback rather than a copy, so a test can assign new
    // settings while the link runs.
    FNetLinkSettings Settings;
    double Now = 0.0;

    // The two callbacks capture this object's address, so a link has to stay where it was built
    // for as long as its client is in use.
    explicit FConditionedLink(const FNetLinkSettings& InSettings) : Settings(InSettings)
    {
        Server = Network.Listen(1);
        Client = std::make_unique<FNetLinkConditioner>(
            Network.Connect(1), [this] { return Settings; }, [this] { return Now; });
        FNetTransportEvent Event;
        // Joining leaves events on both ends. They are drained here so that the first Advance of a
        // test returns what that test caused and nothing from the connection itself.
        while (Client->Poll(Event))
        {
        }
        while (Server->Poll(Event))
        {
            ClientPeer = Event.Peer;
        }
    }

    // The index is the whole payload, low byte first: 300 (0x012c) travels as 0x2c, 0x01. The
    // result is the conditioner's own answer, which tells whether it took the packet, not whether
    // the packet will arrive.
    bool Send(uint16 Index, ENetSendChannel Channel)
    {
        TArray<uint8> Data;
        Data.Add(static_cast<uint8>(Index & 0xff));
        Data.Add(static_cast<uint8>(Index >> 8));
        return Client->Send(FLoopbackTransport::ServerPeer, Channel, Data);
    }

    // Moves the clock on, flushes the client, and returns what the server received by then, in order.
    std::vector<FNetTransportEvent> Advance(double Seconds)
    {
        // Both clocks move before the flush, so that packets whose wait ends at the new time are
        // forwarded in this call. Advance(0.0) is therefore a flush at the present time.
        Now += Seconds;
        Network.SetTime(Now);
        Client->Flush();
        std::vector<FNetTransportEvent> Events;
        FNetTransportEvent Event;
        while (Server->Poll(Event))
        {
            Events.push_back(Event);
        }
        return Events;
    }

    // Undoes the packing in Send: 0x2c | (0x01 << 8) gives 300 again. It reads two bytes
    // unchecked, so it must be given an event that carries a packet, not a disconnect.
    static uint16 IndexOf(const FNetTransportEvent& Event)
    {
        return static_cast<uint16>(Event.Data[0] | (Event.Data[1] << 8));
    }

    // Members are destroyed in reverse order, so the client goes first, then the server, and the
    // network both came from goes last.
    FLoopbackNetwork Network;
    std::unique_ptr<FLoopbackTransport> Server;
    std::unique_ptr<FNetLinkConditioner> Client;
    FNetPeerId ClientPeer = 0;
};

// Which of Count unreliable packets, sent one per millisecond, arrive.
std::vector<bool> DeliveredOf(const FNetLinkSettings& Settings, int32 Count)
{
    // A new link for each call starts the random sequence from the seed again, which makes two
    // runs comparable.
    FConditionedLink Link(Settings);
    std::vector<bool> Delivered(static_cast<size_t>(Count), false);
    for (int32 Index = 0; Index < Count; ++Index)
    {
        Link.Send(static_cast<uint16>(Index), ENetSendChannel::Unreliable);
        for (const FNetTransportEvent& Event : Link.Advance(0.001))
        {
            Delivered[FConditionedLink::IndexOf(Event)] = true;
        }
    }
    // The last packets may still be waiting when the loop ends. One second is far beyond the
    // longest wait used here, 30 + 30 = 60 ms, so what is still false afterwards was lost.
    for (const FNetTransportEvent& Event : Link.Advance(1.0))
    {
        Delivered[FConditionedLink::IndexOf(Event)] = true;
    }
    return Delivered;
}
}

TEST(NetLinkConditioner, EveryPacketWaitsWithinTheLagAndItsVarianceAndReliableOnesKeepTheirOrder)
{
    // 80 ms give or take 20 ms is a window from 60 to 100 ms, the bounds checked at the end.
    FConditionedLink Link(MakeConditionerSettings(80.0f, 20.0f, 0.0f, 3));
    constexpr int32 Count = 60;
    // Even indices are reliable packets and odd ones unreliable, so each packet has its own slot.
    // -1 marks a packet that has not arrived.
    std::vector<double> SentAt(Count * 2, -1.0);
    std::vector<double> ArrivedAt(Count * 2, -1.0);
    std::vector<uint16> ReliableOrder;
    // The last pair leaves at step 118, and the remaining steps of 1 ms each give it over 480 ms
    // to arrive.
    for (int32 Step = 0; Step < 600; ++Step)
    {
        if (Step < Count * 2 && Step % 2 == 0)
        {
            for (const ENetSendChannel Channel : {ENetSendChannel::Reliable, ENetSendChannel::Unreliable})
            {
                const uint16 Index = static_cast<uint16>(Step + (Channel == ENetSendChannel::Unreliable ? 1 : 0));
                ASSERT_TRUE(Link.Send(Index, Channel));
                SentAt[Index] = Link.Now;
            }
        }
        for (const FNetTransportEvent& Event : Link.Advance(0.001))
        {
            const uint16 Index = FConditionedLink::IndexOf(Event);
            ArrivedAt[Index] = Link.Now;
            if (Event.Channel == ENetSendChannel::Reliable)
            {
                ReliableOrder.push_back(Index);
            }
        }
    }
    for (int32 Index = 0; Index < Count * 2; ++Index)
    {
        ASSERT_GE(ArrivedAt[Index], 0.0) << "packet " << Index << " never arrived";
        const double Waited = ArrivedAt[Index] - SentAt[Index];
        EXPECT_GE(Waited, 0.060 - 1e-9) << "packet " << Index;
        // Arrivals are noticed once per millisecond step, so a packet due after 99.5 ms may be
        // seen at 100 ms or later; the extra 0.001 allows for that. The 1e-9 absorbs rounding in
        // the summed clock.
        EXPECT_LE(Waited, 0.100 + 0.001 + 1e-9) << "packet " << Index;
    }
    // Every index has arrived by now, so exactly 60 reliable events also means that none came
    // twice, which the sort check alone would let through.
    ASSERT_EQ(ReliableOrder.size(), static_cast<size_t>(Count));
    EXPECT_TRUE(std::is_sorted(ReliableOrder.begin(), ReliableOrder.end()));
}

TEST(NetLinkConditioner, LosesTheGivenShareOfUnreliablePacketsAndNoReliableOne)
{
    // Without delay a packet that survives arrives in the Advance right after its Send, so no
    // final drain is needed. The fixed seed makes the count the same on every run.
    FConditionedLink Link(MakeConditionerSettings(0.0f, 0.0f, 25.0f, 5));
    int32 Unreliable = 0;
    int32 Reliable = 0;
    for (int32 Index = 0; Index < 2000; ++Index)
    {
        const ENetSendChannel Channel = Index % 10 == 0 ? ENetSendChannel::Reliable : ENetSendChannel::Unreliable;
        ASSERT_TRUE(Link.Send(static_cast<uint16>(Index), Channel));
        for (const FNetTransportEvent& Event : Link.Advance(0.001))
        {
            // The conditional yields the counter itself, not a copy, so the increment lands in
            // Reliable or Unreliable.
            ++(Event.Channel == ENetSendChannel::Reliable ? Reliable : Unreliable);
        }
    }
    EXPECT_EQ(Reliable, 200);
    // 1800 sent, a quarter lost: 1350 expected, and 3.7 standard deviations either way.
    EXPECT_NEAR(Unreliable, 1350, 68);
}

TEST(NetLinkConditioner, TheSameSeedLosesTheSamePackets)
{
    const std::vector<bool> First = DeliveredOf(MakeConditionerSettings(30.0f, 30.0f, 20.0f, 7), 300);
    EXPECT_EQ(DeliveredOf(MakeConditionerSettings(30.0f, 30.0f, 20.0f, 7), 300), First);
    // The vectors are compared packet by packet, so another seed may lose equally many and still
    // differ.
    EXPECT_NE(DeliveredOf(MakeConditionerSettings(30.0f, 30.0f, 20.0f, 8), 300), First);
}

TEST(NetLinkConditioner, AChangedSettingTakesEffectWithTheNextPacket)
{
    FConditionedLink Link(FNetLinkSettings{});
    ASSERT_TRUE(Link.Send(1, ENetSendChannel::Unreliable));
    EXPECT_EQ(Link.Advance(0.0).size(), 1u) << "a clean link forwards within the same flush";

    // Nothing is rebuilt or told about the change; the conditioner has to ask for the settings
    // again.
    Link.Settings = MakeConditionerSettings(100.0f, 0.0f, 0.0f, 1);
    ASSERT_TRUE(Link.Send(2, ENetSendChannel::Unreliable));
    // The checks sit at 99 ms and 101 ms, one on each side of the 100 ms delay, so rounding in the
    // clock cannot decide the result.
    EXPECT_TRUE(Link.Advance(0.099).empty());
    const std::vector<FNetTransportEvent> Late = Link.Advance(0.002);
    ASSERT_EQ(Late.size(), 1u);
    EXPECT_EQ(FConditionedLink::IndexOf(Late[0]), 2);
}

TEST(NetLinkConditioner, ADisconnectIsNotDelayedAndWhatWasOnTheWayIsLost)
{
    FConditionedLink Link(MakeConditionerSettings(100.0f, 0.0f, 0.0f, 1));
    ASSERT_TRUE(Link.Send(1, ENetSendChannel::Reliable));
    Link.Client->Disconnect(FLoopbackTransport::ServerPeer);
    // No time passes here, so the disconnect must have gone around the 100 ms queue in which the
    // packet is still held.
    const std::vector<FNetTransportEvent> Events = Link.Advance(0.0);
    ASSERT_EQ(Events.size(), 1u);
    EXPECT_EQ(Events[0].Type, FNetTransportEvent::EType::Disconnected);
    // 200 ms is past the time the packet was due, which shows that it was dropped and not merely
    // late.
    EXPECT_TRUE(Link.Advance(0.2).empty());
}

TEST(NetLinkConditioner, RefusesWhatTheTransportUnderItWouldRefuse)
{
    FConditionedLink Link(MakeConditionerSettings(50.0f, 0.0f, 0.0f, 1));
    TArray<uint8> TooLarge;
    TooLarge.AddDefaulted(MaxNetPacketBytes + 1);
    // The size is tried while the peer is still connected, so being one byte over the limit is the
    // sole reason to refuse. The answer has to come at once, although a packet that is taken would
    // wait 50 ms.
    EXPECT_FALSE(Link.Client->Send(FLoopbackTransport::ServerPeer, ENetSendChannel::Reliable, TooLarge));
    Link.Client->Disconnect(FLoopbackTransport::ServerPeer);
    EXPECT_FALSE(Link.Send(1, ENetSendChannel::Reliable)) << "a peer that was disconnected";
}

TEST(NetLinkConditioner, ConsoleValuesBecomeASafeLink)
{
    constexpr float Infinity = std::numeric_limits<float>::infinity();
    // Delay is the low end of the window and Jitter its width: 80 and 20 give 60 to 100 ms, so
    // 0.060 and 0.040. With 10 and 30 the low end of -20 becomes 0 and the high end stays 40. The
    // later rows expect negative and non-finite values to count as 0, times to stop at 10 seconds
    // and loss at 1.
    const struct
    {
        float LagMs, VarianceMs, LossPercent;
        double Delay, Jitter;
        float Loss;
    } Cases[] = {
        {80.0f, 20.0f, 5.0f, 0.060, 0.040, 0.05f},
        {0.0f, 0.0f, 0.0f, 0.0, 0.0, 0.0f},
        // The variance never makes a delay negative.
        {10.0f, 30.0f, 0.0f, 0.0, 0.040, 0.0f},
        {-5.0f, std::nanf(""), 150.0f, 0.0, 0.0, 1.0f},
        {Infinity, 1e9f, -1.0f, 0.0, 10.0, 0.0f},
        {1e9f, 0.0f, Infinity, 10.0, 0.0, 0.0f},
    };
    for (const auto& Case : Cases)
    {
        const FNetLinkSettings Settings = MakeConditionerSettings(Case.LagMs, Case.VarianceMs, Case.LossPercent, 4);
        EXPECT_NEAR(Settings.DelaySeconds, Case.Delay, 1e-6) << Case.LagMs << " ± " << Case.VarianceMs;
        EXPECT_NEAR(Settings.JitterSeconds, Case.Jitter, 1e-6) << Case.LagMs << " ± " << Case.VarianceMs;
        EXPECT_FLOAT_EQ(Settings.LossFraction, Case.Loss) << Case.LossPercent;
        EXPECT_EQ(Settings.DuplicateFraction, 0.0f);
        EXPECT_EQ(Settings.ReorderFraction, 0.0f);
        EXPECT_EQ(Settings.Seed, 4);
    }
}
