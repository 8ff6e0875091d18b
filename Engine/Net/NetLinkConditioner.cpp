// The link conditioner: outgoing packets held on a simulated link, and the console variables that set it.
#include "Net/NetLinkConditioner.h"

#include "Console/AutoConsole.h"
#include "Core/PlatformTime.h"

#include <algorithm>
#include <cmath>

namespace
{
// Delays what is sent to connected peers, and loses some of the unreliable packets, before an
// inner transport gets it. Send queues a packet on the simulated link, and Poll and Flush pass on
// what has come due, so without those calls packets stay waiting. The set of connected peers, kept
// up from the events Poll returns, decides whether a packet is queued or goes straight through.
// The console variables become link settings, compared again on each send, poll and flush.
TAutoConsoleVariable<float> CVarPktLag(TEXT("net.PktLag"), 0.0f,
                                       TEXT("Milliseconds of delay added to every packet this process sends."),
                                       ECVF_Default);
TAutoConsoleVariable<float> CVarPktLagVariance(
    TEXT("net.PktLagVariance"), 0.0f,
    TEXT("Milliseconds by which each sent packet's delay varies around net.PktLag, either way."), ECVF_Default);
TAutoConsoleVariable<float> CVarPktLoss(TEXT("net.PktLoss"), 0.0f,
                                        TEXT("Percentage of the unreliable packets this process sends that are lost."),
                                        ECVF_Default);
TAutoConsoleVariable<int32> CVarPktSeed(TEXT("net.PktSeed"), 1,
                                        TEXT("Seed of the draws of net.PktLagVariance and net.PktLoss."),
                                        ECVF_Default);

constexpr float LongestLagMs = 10000.0f;

float ClampedOrZero(float Value, float Highest)
{
    // std::clamp would let a NaN through, and as NaN is unequal to itself, RefreshSettings would
    // then see a change each time and keep reseeding the link.
    return std::isfinite(Value) ? std::clamp(Value, 0.0f, Highest) : 0.0f;
}
}

FNetLinkSettings MakeConditionerSettings(float LagMs, float LagVarianceMs, float LossPercent, int32 Seed)
{
    const double Lag = ClampedOrZero(LagMs, LongestLagMs) / 1000.0;
    const double Variance = ClampedOrZero(LagVarianceMs, LongestLagMs) / 1000.0;
    FNetLinkSettings Settings;
    Settings.DelaySeconds = std::max(Lag - Variance, 0.0);
    // The jitter is the width of the span from the delay up to lag plus variance: 80 ms and 20 ms
    // give a delay of 0.06 s and a jitter of 0.04 s. With 10 ms and 30 ms the lower end stops at
    // 0, so delays spread over 0 to 40 ms.
    Settings.JitterSeconds = Lag + Variance - Settings.DelaySeconds;
    Settings.LossFraction = ClampedOrZero(LossPercent, 100.0f) / 100.0f;
    Settings.Seed = Seed;
    return Settings;
}

FNetLinkSettings ReadConsoleLinkSettings()
{
    return MakeConditionerSettings(CVarPktLag.GetValueOnGameThread(), CVarPktLagVariance.GetValueOnGameThread(),
                                   CVarPktLoss.GetValueOnGameThread(), CVarPktSeed.GetValueOnGameThread());
}

std::unique_ptr<INetTransport> MakeConsoleConditionedTransport(std::unique_ptr<INetTransport> Inner)
{
    return std::make_unique<FNetLinkConditioner>(std::move(Inner), &ReadConsoleLinkSettings, &FPlatformTime::Seconds);
}

// Link's initialiser calls SettingsSource, so that member must stay declared before Link, and the
// function passed in must not be empty.
FNetLinkConditioner::FNetLinkConditioner(std::unique_ptr<INetTransport> InInner, FSettingsSource InSettingsSource,
                                         FClock InClock)
    : Inner(std::move(InInner)), SettingsSource(std::move(InSettingsSource)), Clock(std::move(InClock)),
      Link(SettingsSource())
{
}

void FNetLinkConditioner::RefreshSettings()
{
    const FNetLinkSettings Current = SettingsSource();
    // SetSettings reseeds the draws, so calling it without a change would make packet after packet
    // repeat the first draws.
    if (!(Current == Link.GetSettings()))
    {
        Link.SetSettings(Current);
    }
}

bool FNetLinkConditioner::Send(FNetPeerId Peer, ENetSendChannel Channel, const TArray<uint8>& Data)
{
    if (ConnectedPeers.count(Peer) == 0)
    {
        return Inner->Send(Peer, Channel, Data);
    }
    // Checked here because a queued packet is answered with true at once, and SendDue ignores the
    // inner transport's later answer.
    if (Data.Num() > MaxNetPacketBytes)
    {
        return false;
    }
    RefreshSettings();
    FNetTransportEvent Event;
    Event.Peer = Peer;
    Event.Channel = Channel;
    Event.Data = Data;
    Link.Post(Clock(), FNetLinkSimulation::FDirection(0, Peer), std::move(Event), true);
    return true;
}

void FNetLinkConditioner::Disconnect(FNetPeerId Peer)
{
    Link.DropToward(Peer);
    ConnectedPeers.erase(Peer);
    Inner->Disconnect(Peer);
}

void FNetLinkConditioner::SendDue()
{
    int64 Peer = 0;
    FNetTransportEvent Due;
    const double Now = Clock();
    while (Link.PopArrived(Now, Peer, Due))
    {
        // A peer that went while its packet was on the way refuses it, like a wire that leads nowhere.
        Inner->Send(static_cast<FNetPeerId>(Peer), Due.Channel, Due.Data);
    }
}

bool FNetLinkConditioner::Poll(FNetTransportEvent& OutEvent)
{
    RefreshSettings();
    // Runs before the inner poll, so due packets leave even when no event is waiting.
    SendDue();
    if (!Inner->Poll(OutEvent))
    {
        return false;
    }
    if (OutEvent.Type == FNetTransportEvent::EType::Connected)
    {
        ConnectedPeers.insert(OutEvent.Peer);
    }
    else if (OutEvent.Type == FNetTransportEvent::EType::Disconnected)
    {
        ConnectedPeers.erase(OutEvent.Peer);
        Link.DropToward(OutEvent.Peer);
    }
    return true;
}

void FNetLinkConditioner::Flush()
{
    RefreshSettings();
    SendDue();
    Inner->Flush();
}
