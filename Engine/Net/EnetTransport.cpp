// The UDP transport over ENet: hosts, peers and the two channels.
#include "Net/EnetTransport.h"

#include <enet/enet.h>

#include <algorithm>

namespace
{
// Carries packets over UDP through an ENet host that the transport owns from construction until
// its destructor. Listen and Connect build the host, and Peers maps the ids callers use to ENet's
// peers, while each peer's user data holds the way back. Send queues a packet, and Poll both
// drives the network and turns ENet's events into transport events, one per call. Poll therefore
// has to be called regularly, until it returns false, for connections to progress.
constexpr int32 ChannelCount = 2;

// ENet is initialised once for the process, on first use.
bool InitializeEnet()
{
    static const bool bInitialized = enet_initialize() == 0;
    return bInitialized;
}

enet_uint8 ChannelIndex(ENetSendChannel Channel)
{
    // Channel 0 is the reliable one, and Poll reads channelID by the same rule, so the two must
    // change together.
    return Channel == ENetSendChannel::Reliable ? 0 : 1;
}

// A peer's id lives in its user data as id + 1, so that no data means no id.
void SetPeerId(ENetPeer* Peer, FNetPeerId Id)
{
    // ServerPeer, id 0, is stored as 1 and so stays distinct from the null pointer of a peer
    // without an id.
    Peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(Id) + 1);
}

bool GetPeerId(const ENetPeer* Peer, FNetPeerId& OutId)
{
    if (Peer->data == nullptr)
    {
        return false;
    }
    OutId = static_cast<FNetPeerId>(reinterpret_cast<uintptr_t>(Peer->data) - 1);
    return true;
}
}

std::unique_ptr<FEnetTransport> FEnetTransport::Listen(int32 Port, int32 MaxClients, FString& OutError)
{
    if (!InitializeEnet())
    {
        OutError = "ENet could not be initialised";
        return nullptr;
    }
    ENetAddress Address;
    Address.host = ENET_HOST_ANY;
    Address.port = static_cast<enet_uint16>(Port);
    // The two zeros leave incoming and outgoing bandwidth unlimited.
    ENetHost* Host = enet_host_create(&Address, static_cast<size_t>(MaxClients), ChannelCount, 0, 0);
    if (Host == nullptr)
    {
        OutError = FString::Printf("cannot listen on UDP port %d", Port);
        return nullptr;
    }
    return std::unique_ptr<FEnetTransport>(new FEnetTransport(Host));
}

std::unique_ptr<FEnetTransport> FEnetTransport::Connect(const FString& HostName, int32 Port, FString& OutError)
{
    if (!InitializeEnet())
    {
        OutError = "ENet could not be initialised";
        return nullptr;
    }
    ENetAddress Address;
    if (enet_address_set_host(&Address, *HostName) != 0)
    {
        OutError = FString::Printf("the host %s does not resolve", *HostName);
        return nullptr;
    }
    Address.port = static_cast<enet_uint16>(Port);
    ENetHost* Host = enet_host_create(nullptr, 1, ChannelCount, 0, 0);
    if (Host == nullptr)
    {
        OutError = "cannot open a UDP socket";
        return nullptr;
    }
    // This only starts the handshake; the result comes later through Poll.
    ENetPeer* Peer = enet_host_connect(Host, &Address, ChannelCount, 0);
    if (Peer == nullptr)
    {
        // No transport owns the host yet, so it is destroyed by hand; from the construction below
        // on, the destructor does it.
        enet_host_destroy(Host);
        OutError = FString::Printf("cannot start a connection to %s:%d", *HostName, Port);
        return nullptr;
    }
    std::unique_ptr<FEnetTransport> Transport(new FEnetTransport(Host));
    // The id is set before any event can arrive, so Poll finds the peer known and reports success
    // or failure under ServerPeer, without drawing from NextPeerId.
    SetPeerId(Peer, ServerPeer);
    Transport->Peers[ServerPeer] = Peer;
    return Transport;
}

FEnetTransport::~FEnetTransport()
{
    // Every peer still linked hears of the end now, also one whose disconnect was waiting for its reliable
    // traffic (an unacknowledged ping is enough to hold it) and would otherwise never be sent.
    for (size_t Index = 0; Index < Host->peerCount; ++Index)
    {
        ENetPeer* Peer = &Host->peers[Index];
        if (Peer->state != ENET_PEER_STATE_DISCONNECTED && Peer->state != ENET_PEER_STATE_ZOMBIE)
        {
            enet_peer_disconnect_now(Peer, 0);
        }
    }
    enet_host_flush(Host);
    enet_host_destroy(Host);
}

// True means that ENet accepted the packet, not that it arrived. An unknown peer, or data above
// MaxNetPacketBytes, is refused before a packet is created.
bool FEnetTransport::Send(FNetPeerId Peer, ENetSendChannel Channel, const TArray<uint8>& Data)
{
    const auto Found = Peers.find(Peer);
    if (Found == Peers.end() || Data.Num() > MaxNetPacketBytes)
    {
        return false;
    }
    // Without the reliable flag ENet sends the packet unreliable but sequenced: a late older one
    // is dropped, not delivered out of order.
    const enet_uint32 Flags = Channel == ENetSendChannel::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0;
    ENetPacket* Packet = enet_packet_create(Data.GetData(), static_cast<size_t>(Data.Num()), Flags);
    if (Packet == nullptr)
    {
        return false;
    }
    if (enet_peer_send(Found->second, ChannelIndex(Channel), Packet) != 0)
    {
        // ENet takes ownership only when the send succeeds, so a refused packet must be freed
        // here.
        enet_packet_destroy(Packet);
        return false;
    }
    return true;
}

void FEnetTransport::Disconnect(FNetPeerId Peer)
{
    const auto Found = Peers.find(Peer);
    if (Found == Peers.end())
    {
        return;
    }
    // ENet holds the disconnect back until the queued outgoing packets are sent.
    enet_peer_disconnect_later(Found->second, 0);
    // With the id gone, Poll skips whatever ENet still reports for this peer, so the caller gets
    // no Disconnected event for a close it asked for itself.
    Found->second->data = nullptr;
    Peers.erase(Found);
    enet_host_flush(Host);
}

bool FEnetTransport::Poll(FNetTransportEvent& OutEvent)
{
    ENetEvent Event;
    // The zero timeout keeps this from blocking. An ENet error is negative and ends the loop just
    // as having no event does.
    while (enet_host_service(Host, &Event, 0) > 0)
    {
        FNetPeerId Id = 0;
        const bool bKnown = GetPeerId(Event.peer, Id);
        OutEvent = FNetTransportEvent();
        switch (Event.type)
        {
        case ENET_EVENT_TYPE_CONNECT:
            // On a server a new peer has no id yet and gets the next one. Ids count up from 1, so
            // they do not collide with ServerPeer, and a returning client gets a fresh id.
            if (!bKnown)
            {
                Id = NextPeerId++;
                SetPeerId(Event.peer, Id);
                Peers[Id] = Event.peer;
            }
            OutEvent.Type = FNetTransportEvent::EType::Connected;
            OutEvent.Peer = Id;
            return true;
        case ENET_EVENT_TYPE_DISCONNECT:
            // ENet reuses its peer slots. An id left here would make the next client in this slot
            // look known and take over the old id. Id was read above, so it is still there for the
            // erase.
            Event.peer->data = nullptr;
            if (!bKnown || Peers.erase(Id) == 0)
            {
                continue;
            }
            OutEvent.Type = FNetTransportEvent::EType::Disconnected;
            OutEvent.Peer = Id;
            return true;
        case ENET_EVENT_TYPE_RECEIVE:
            if (!bKnown)
            {
                // A received packet belongs to the caller, so it must be freed on this path too.
                enet_packet_destroy(Event.packet);
                continue;
            }
            OutEvent.Type = FNetTransportEvent::EType::Received;
            OutEvent.Peer = Id;
            OutEvent.Channel = Event.channelID == 0 ? ENetSendChannel::Reliable : ENetSendChannel::Unreliable;
            // OutEvent was reset above, so Data is empty and grows to exactly the packet's length
            // before the copy.
            OutEvent.Data.AddDefaulted(static_cast<int32>(Event.packet->dataLength));
            std::copy_n(Event.packet->data, Event.packet->dataLength, OutEvent.Data.GetData());
            enet_packet_destroy(Event.packet);
            return true;
        case ENET_EVENT_TYPE_NONE:
            break;
        }
    }
    return false;
}

void FEnetTransport::Flush()
{
    enet_host_flush(Host);
}
