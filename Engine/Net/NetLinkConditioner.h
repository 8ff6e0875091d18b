// A transport that puts a simulated link (delay, jitter, loss) in front of another, to try real sockets under the
// conditions of a poor network.
#pragma once

#include "Net/NetLinkSimulation.h"

#include <functional>
#include <memory>
#include <set>

// Conditions what this process sends; what arrives is handed over as the inner transport delivers it. Give both
// ends the same settings to disturb both directions. The settings are asked for on every send, poll and flush, so
// a change takes effect at once (and restarts the random draws from the seed). Packets leave for the inner
// transport when a poll or flush finds them due, so the delay grows by up to one frame.
//
// Processes set it with console variables (also on the command line: -ExecCmds="net.PktLag 80; net.PktLoss 5"):
//   net.PktLag          one-way delay in milliseconds added to every packet sent
//   net.PktLagVariance  each packet's delay lies uniformly within net.PktLag ± this, in milliseconds (never below 0)
//   net.PktLoss         percentage of unreliable packets dropped (reliable ones are only delayed, in order)
//   net.PktSeed         the seed of the draws, so that a run is reproducible
class FNetLinkConditioner : public INetTransport
{
public:
    using FSettingsSource = std::function<FNetLinkSettings()>;
    using FClock = std::function<double()>;

    FNetLinkConditioner(std::unique_ptr<INetTransport> InInner, FSettingsSource InSettingsSource, FClock InClock);

    // A packet to a connected peer is queued (true unless it is too large); to any other peer it goes straight to
    // the inner transport, which answers.
    bool Send(FNetPeerId Peer, ENetSendChannel Channel, const TArray<uint8>& Data) override;
    // What is still on the way to Peer is lost with the link, as on a real one; the disconnect itself is not
    // delayed, so that the peer hears of it even from a process that exits right after.
    void Disconnect(FNetPeerId Peer) override;
    bool Poll(FNetTransportEvent& OutEvent) override;
    void Flush() override;
    int32 GetWireBytes(int32 PayloadBytes) const override { return Inner->GetWireBytes(PayloadBytes); }

private:
    void RefreshSettings();
    // Hands the inner transport every queued packet that is due.
    void SendDue();

    std::unique_ptr<INetTransport> Inner;
    FSettingsSource SettingsSource;
    FClock Clock;
    FNetLinkSimulation Link;
    // Peers the inner transport reported connected and that have not gone.
    std::set<FNetPeerId> ConnectedPeers;
};

// The link the console variables above describe: negative or non-finite values read as 0, the delay and its
// variance are capped at 10 s and the loss at 100 %.
FNetLinkSettings MakeConditionerSettings(float LagMs, float LagVarianceMs, float LossPercent, int32 Seed);
// MakeConditionerSettings of the console variables' current values.
FNetLinkSettings ReadConsoleLinkSettings();
// The inner transport conditioned by the console variables on the platform clock.
std::unique_ptr<INetTransport> MakeConsoleConditionedTransport(std::unique_ptr<INetTransport> Inner);
