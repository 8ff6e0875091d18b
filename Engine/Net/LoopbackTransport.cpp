// The in-process network: endpoints and addresses over the simulated link.
#include "Net/LoopbackTransport.h"

#include <iterator>
#include <vector>

// Passes events between endpoints of one process through a simulated link, on a clock set from
// outside. Each transport registers under an endpoint number; Send and Disconnect post events into
// the link, and Poll moves what has arrived into the endpoints' queues before reading its own. A
// server names a client by its endpoint number, while a client names its server ServerPeer. The
// network keeps plain pointers to the transports and they keep a reference to it, so it must
// outlive them: their destructors call back into it.
FLoopbackNetwork::FLoopbackNetwork(const FNetLinkSettings& InSettings)
{
    SetSettings(InSettings);
}

FLoopbackNetwork::~FLoopbackNetwork() = default;

void FLoopbackNetwork::SetSettings(const FNetLinkSettings& InSettings)
{
    Link.SetSettings(InSettings);
}

std::unique_ptr<FLoopbackTransport> FLoopbackNetwork::Listen(int32 Address)
{
    // The address becomes free again when the listening transport is destroyed, through
    // RemoveEndpoint.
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
    // The client counts as connected at once, so it may send before its Connected event arrives.
    // The server adds the client only when it polls the event posted below.
    Transport->ConnectedPeers[Listener->second] = true;
    Event.Type = FNetTransportEvent::EType::Connected;
    Post(Transport->Endpoint, Event, false);
    FNetTransportEvent Accepted;
    Accepted.Type = FNetTransportEvent::EType::Connected;
    // If the server is endpoint 1 and this client endpoint 2, the server knows the client as peer
    // 2.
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
        // erase returns the following entry, so the loop goes on without touching the erased one.
        Listener = Listener->second == Endpoint ? Listeners.erase(Listener) : std::next(Listener);
    }
}

void FLoopbackNetwork::Post(int32 ToEndpoint, FNetTransportEvent Event, bool bMayDisturb)
{
    // The cut acts on posting only; events already in the link still arrive.
    if (bCut)
    {
        return;
    }
    // Event.Peer is the sender as the receiver sees it. With server 1 and client 2, the client's
    // packets travel as (2, 1) and the server's as (0, 2). It has to be read before Event is
    // moved.
    const FNetLinkSimulation::FDirection Direction(static_cast<int64>(Event.Peer), ToEndpoint);
    Link.Post(NowSeconds, Direction, std::move(Event), bMayDisturb);
}

// Serves all endpoints, whichever transport polled, so one poll can fill another transport's
// queue.
void FLoopbackNetwork::Deliver()
{
    int64 ToEndpoint = 0;
    FNetTransportEvent Event;
    while (Link.PopArrived(NowSeconds, ToEndpoint, Event))
    {
        const auto Endpoint = Endpoints.find(static_cast<int32>(ToEndpoint));
        // An event for an endpoint that has since been destroyed is dropped.
        if (Endpoint != Endpoints.end())
        {
            Endpoint->second->Arrived.push_back(std::move(Event));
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
    // The keys are copied first because Disconnect erases from ConnectedPeers, which would
    // invalidate the iteration.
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

// A client has one peer, so it ignores the id and answers with its server.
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
    // Only payloads are posted with bMayDisturb set; connects and disconnects pass false.
    Network.Post(To, std::move(Event), true);
    return true;
}

void FLoopbackTransport::Disconnect(FNetPeerId Peer)
{
    const int32 To = EndpointOf(Peer);
    // The erase doubles as the check, so a second call posts nothing. This side gets no event of
    // its own; the other one hears of it when it polls.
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
            // This is where a server takes in a new client; for a client the entry is normally
            // there already.
            ConnectedPeers[From] = true;
        }
        else if (ConnectedPeers.count(From) == 0)
        {
            // A peer this side has closed: nothing more of it is reported.
            continue;
        }
        else if (Event.Type == FNetTransportEvent::EType::Disconnected)
        {
            // Once the end is reported, later packets or a second Disconnected from this peer fail
            // the check above.
            ConnectedPeers.erase(From);
        }
        OutEvent = std::move(Event);
        return true;
    }
    return false;
}
