// An in-process network for tests: endpoints linked by a simulated link with seeded delay, jitter, loss,
// duplication and reordering, on a clock the test advances.
#pragma once

#include "Core/RandomStream.h"
#include "Net/NetTransport.h"

#include <deque>
#include <map>
#include <memory>

// What the link does to packets. Loss, duplication and reordering touch the unreliable channel only; the reliable
// channel is delayed like the rest but arrives once and in order, as a reliable transport guarantees.
struct FLoopbackLinkSettings
{
    // One way, in seconds.
    double DelaySeconds = 0.0;
    // Each packet waits a further uniform [0, JitterSeconds).
    double JitterSeconds = 0.0;
    float LossFraction = 0.0f;
    float DuplicateFraction = 0.0f;
    // A reordered packet is held back by one more DelaySeconds + JitterSeconds.
    float ReorderFraction = 0.0f;
    int32 Seed = 1;
};

class FLoopbackTransport;

// The medium: endpoints register an address; packets wait in it until the clock passes their arrival time.
class FLoopbackNetwork
{
public:
    explicit FLoopbackNetwork(const FLoopbackLinkSettings& InSettings = FLoopbackLinkSettings());
    ~FLoopbackNetwork();

    // A server endpoint at Address; null when the address is taken.
    std::unique_ptr<FLoopbackTransport> Listen(int32 Address);
    // A client endpoint that connects to Address (the server sees it after the link's delay; a missing server
    // answers with Disconnected). Its one peer is FLoopbackTransport::ServerPeer.
    std::unique_ptr<FLoopbackTransport> Connect(int32 Address);

    void SetTime(double InSeconds) { NowSeconds = InSeconds; }
    double GetTime() const { return NowSeconds; }
    void SetSettings(const FLoopbackLinkSettings& InSettings);
    // While cut, everything sent is lost and no disconnect is reported: what a vanished peer looks like.
    void SetCut(bool bInCut) { bCut = bInCut; }

private:
    friend class FLoopbackTransport;

    struct FInFlight
    {
        double ArrivalSeconds = 0.0;
        uint64 Order = 0;
        int32 ToEndpoint = 0;
        FNetTransportEvent Event;
    };

    int32 AddEndpoint(FLoopbackTransport* Transport);
    void RemoveEndpoint(int32 Endpoint);
    void Post(int32 ToEndpoint, FNetTransportEvent Event, bool bMayDisturb);
    // Moves what has arrived by now into its endpoint's queue.
    void Deliver();
    double DrawDelay();

    FLoopbackLinkSettings Settings;
    FRandomStream Random;
    double NowSeconds = 0.0;
    bool bCut = false;
    uint64 NextOrder = 0;
    int32 NextEndpoint = 1;
    std::map<int32, FLoopbackTransport*> Endpoints;
    std::map<int32, int32> Listeners;
    std::deque<FInFlight> InFlight;
    // The latest arrival time per (from, to) on the reliable channel, which keeps it in order.
    std::map<std::pair<int32, int32>, double> ReliableArrival;
};

class FLoopbackTransport : public INetTransport
{
public:
    static constexpr FNetPeerId ServerPeer = 0;

    ~FLoopbackTransport() override;

    bool Send(FNetPeerId Peer, ENetSendChannel Channel, const TArray<uint8>& Data) override;
    void Disconnect(FNetPeerId Peer) override;
    bool Poll(FNetTransportEvent& OutEvent) override;
    void Flush() override {}
    // What the UDP transport would put on the wire for it: IPv4, UDP and ENet's headers (FEnetTransport).
    int32 GetWireBytes(int32 PayloadBytes) const override { return PayloadBytes + 40; }

private:
    friend class FLoopbackNetwork;

    FLoopbackTransport(FLoopbackNetwork& InNetwork, bool bInServer);
    // The endpoint a peer id names: on a server the peer id is the client's endpoint.
    int32 EndpointOf(FNetPeerId Peer) const;
    FNetPeerId PeerOf(int32 Endpoint) const;

    FLoopbackNetwork& Network;
    bool bServer = false;
    int32 Endpoint = 0;
    int32 ServerEndpoint = 0;
    std::map<int32, bool> ConnectedPeers;
    std::deque<FNetTransportEvent> Arrived;
};
