// An in-process network for tests: endpoints linked by a simulated link with seeded delay, jitter, loss,
// duplication and reordering, on a clock the test advances.
#pragma once

#include "Net/NetLinkSimulation.h"

#include <deque>
#include <map>
#include <memory>

class FLoopbackTransport;

// The medium: endpoints register an address; packets wait in it until the clock passes their arrival time.
class FLoopbackNetwork
{
public:
    explicit FLoopbackNetwork(const FNetLinkSettings& InSettings = FNetLinkSettings());
    ~FLoopbackNetwork();

    // A server endpoint at Address; null when the address is taken.
    std::unique_ptr<FLoopbackTransport> Listen(int32 Address);
    // A client endpoint that connects to Address (the server sees it after the link's delay; a missing server
    // answers with Disconnected). Its one peer is FLoopbackTransport::ServerPeer.
    std::unique_ptr<FLoopbackTransport> Connect(int32 Address);

    void SetTime(double InSeconds) { NowSeconds = InSeconds; }
    double GetTime() const { return NowSeconds; }
    void SetSettings(const FNetLinkSettings& InSettings);
    // While cut, everything sent is lost and no disconnect is reported: what a vanished peer looks like.
    void SetCut(bool bInCut) { bCut = bInCut; }

private:
    friend class FLoopbackTransport;

    int32 AddEndpoint(FLoopbackTransport* Transport);
    void RemoveEndpoint(int32 Endpoint);
    void Post(int32 ToEndpoint, FNetTransportEvent Event, bool bMayDisturb);
    // Moves what has arrived by now into its endpoint's queue.
    void Deliver();

    FNetLinkSimulation Link;
    double NowSeconds = 0.0;
    bool bCut = false;
    int32 NextEndpoint = 1;
    std::map<int32, FLoopbackTransport*> Endpoints;
    std::map<int32, int32> Listeners;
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
