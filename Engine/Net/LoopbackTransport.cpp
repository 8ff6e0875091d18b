// The in-process network: endpoints, the simulated link and its seeded disturbances.
#include "Net/LoopbackTransport.h"

#include <algorithm>

FLoopbackNetwork::FLoopbackNetwork(const FLoopbackLinkSettings& InSettings)
{
    SetSettings(InSettings);
}

FLoopbackNetwork::~FLoopbackNetwork() = default;

void FLoopbackNetwork::SetSettings(const FLoopbackLinkSettings& InSettings)
{
    Settings = InSettings;
    Random.Initialize(Settings.Seed);
}

std::unique_ptr<FLoopbackTransport> FLoopbackNetwork::Listen(int32 Address)
{
    if (Listeners.count(Address) != 0)
    {
        return nullptr;
    }
    std::unique_ptr<FLoopbackTransport> Transport(new FLoopbackTransport(*this, true));
    Listeners[Address] = Transport->Endpoint;
    return Transport;
}

std::unique_ptr<FLoopbackTransport> FLoopbackNetwork::Connect(int32 Address)
{
    std::unique_ptr<FLoopbackTransport> Transport(new FLoopbackTransport(*this, false));
    const auto Listener = Listeners.find(Address);
    FNetTransportEvent Event;
    Event.Peer = FLoopbackTransport::ServerPeer;
    if (Listener == Listeners.end())
    {
        // Nobody listens: the attempt ends with Disconnected, as a refused connection does.
        Transport->ConnectedPeers[Transport->ServerEndpoint] = true;
        Event.Type = FNetTransportEvent::EType::Disconnected;
        Post(Transport->Endpoint, Event, false);
        return Transport;
    }
    Transport->ServerEndpoint = Listener->second;
    Transport->ConnectedPeers[Listener->second] = true;
    Event.Type = FNetTransportEvent::EType::Connected;
    Post(Transport->Endpoint, Event, false);
    FNetTransportEvent Accepted;
    Accepted.Type = FNetTransportEvent::EType::Connected;
    Accepted.Peer = static_cast<FNetPeerId>(Transport->Endpoint);
    Post(Listener->second, Accepted, false);
    return Transport;
}

int32 FLoopbackNetwork::AddEndpoint(FLoopbackTransport* Transport)
{
    const int32 Endpoint = NextEndpoint++;
    Endpoints[Endpoint] = Transport;
    return Endpoint;
}

void FLoopbackNetwork::RemoveEndpoint(int32 Endpoint)
{
    Endpoints.erase(Endpoint);
    for (auto Listener = Listeners.begin(); Listener != Listeners.end();)
    {
        Listener = Listener->second == Endpoint ? Listeners.erase(Listener) : std::next(Listener);
    }
}

double FLoopbackNetwork::DrawDelay()
{
    return Settings.DelaySeconds + Settings.JitterSeconds * Random.GetFraction();
}

void FLoopbackNetwork::Post(int32 ToEndpoint, FNetTransportEvent Event, bool bMayDisturb)
{
    if (bCut)
    {
        return;
    }
    const bool bUnreliable = bMayDisturb && Event.Channel == ENetSendChannel::Unreliable;
    int32 Copies = 1;
    double Delay = DrawDelay();
    if (bUnreliable)
    {
        if (Random.GetFraction() < Settings.LossFraction)
        {
            return;
        }
        if (Random.GetFraction() < Settings.DuplicateFraction)
        {
            Copies = 2;
        }
        if (Random.GetFraction() < Settings.ReorderFraction)
        {
            Delay += Settings.DelaySeconds + Settings.JitterSeconds;
        }
    }
    double Arrival = NowSeconds + Delay;
    if (!bUnreliable)
    {
        // Reliable traffic and connection events keep their order per direction.
        const std::pair<int32, int32> Direction(static_cast<int32>(Event.Peer), ToEndpoint);
        double& Latest = ReliableArrival[Direction];
        Arrival = std::max(Arrival, Latest);
        Latest = Arrival;
    }
    for (int32 Copy = 0; Copy < Copies; ++Copy)
    {
        InFlight.push_back({Arrival + Copy * 1e-6, NextOrder++, ToEndpoint, Event});
    }
}

void FLoopbackNetwork::Deliver()
{
    std::stable_sort(InFlight.begin(), InFlight.end(), [](const FInFlight& A, const FInFlight& B) {
        return A.ArrivalSeconds != B.ArrivalSeconds ? A.ArrivalSeconds < B.ArrivalSeconds : A.Order < B.Order;
    });
    while (!InFlight.empty() && InFlight.front().ArrivalSeconds <= NowSeconds)
    {
        FInFlight Packet = std::move(InFlight.front());
        InFlight.pop_front();
        const auto Endpoint = Endpoints.find(Packet.ToEndpoint);
        if (Endpoint != Endpoints.end())
        {
            Endpoint->second->Arrived.push_back(std::move(Packet.Event));
        }
    }
}

FLoopbackTransport::FLoopbackTransport(FLoopbackNetwork& InNetwork, bool bInServer)
    : Network(InNetwork), bServer(bInServer)
{
    Endpoint = Network.AddEndpoint(this);
}

FLoopbackTransport::~FLoopbackTransport()
{
    std::vector<int32> Peers;
    for (const auto& [Peer, bConnected] : ConnectedPeers)
    {
        Peers.push_back(Peer);
    }
    for (const int32 Peer : Peers)
    {
        Disconnect(PeerOf(Peer));
    }
    Network.RemoveEndpoint(Endpoint);
}

int32 FLoopbackTransport::EndpointOf(FNetPeerId Peer) const
{
    return bServer ? static_cast<int32>(Peer) : ServerEndpoint;
}

FNetPeerId FLoopbackTransport::PeerOf(int32 OtherEndpoint) const
{
    return bServer ? static_cast<FNetPeerId>(OtherEndpoint) : ServerPeer;
}

bool FLoopbackTransport::Send(FNetPeerId Peer, ENetSendChannel Channel, const TArray<uint8>& Data)
{
    const int32 To = EndpointOf(Peer);
    if (ConnectedPeers.count(To) == 0 || Data.Num() > MaxNetPacketBytes)
    {
        return false;
    }
    FNetTransportEvent Event;
    Event.Type = FNetTransportEvent::EType::Received;
    // Seen from the receiver, the sender is this endpoint.
    Event.Peer = bServer ? FLoopbackTransport::ServerPeer : static_cast<FNetPeerId>(Endpoint);
    Event.Channel = Channel;
    Event.Data = Data;
    Network.Post(To, std::move(Event), true);
    return true;
}

void FLoopbackTransport::Disconnect(FNetPeerId Peer)
{
    const int32 To = EndpointOf(Peer);
    if (ConnectedPeers.erase(To) == 0)
    {
        return;
    }
    FNetTransportEvent Event;
    Event.Type = FNetTransportEvent::EType::Disconnected;
    Event.Peer = bServer ? FLoopbackTransport::ServerPeer : static_cast<FNetPeerId>(Endpoint);
    Network.Post(To, std::move(Event), false);
}

bool FLoopbackTransport::Poll(FNetTransportEvent& OutEvent)
{
    Network.Deliver();
    while (!Arrived.empty())
    {
        FNetTransportEvent Event = std::move(Arrived.front());
        Arrived.pop_front();
        const int32 From = EndpointOf(Event.Peer);
        if (Event.Type == FNetTransportEvent::EType::Connected)
        {
            ConnectedPeers[From] = true;
        }
        else if (ConnectedPeers.count(From) == 0)
        {
            // A peer this side has closed: nothing more of it is reported.
            continue;
        }
        else if (Event.Type == FNetTransportEvent::EType::Disconnected)
        {
            ConnectedPeers.erase(From);
        }
        OutEvent = std::move(Event);
        return true;
    }
    return false;
}
