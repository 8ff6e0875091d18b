// The UDP transport: ENet with a reliable-ordered and an unreliable-sequenced channel.
#pragma once

#include "Net/NetTransport.h"

#include <map>
#include <memory>

struct _ENetHost;
struct _ENetPeer;

class FEnetTransport : public INetTransport
{
public:
    // A server listening on Port (all interfaces) for up to MaxClients; null with OutError when it cannot bind.
    static std::unique_ptr<FEnetTransport> Listen(int32 Port, int32 MaxClients, FString& OutError);
    // A client connecting to Host:Port; its one peer is ServerPeer. Null with OutError when the host does not
    // resolve. The attempt's outcome arrives as Connected or Disconnected.
    static std::unique_ptr<FEnetTransport> Connect(const FString& Host, int32 Port, FString& OutError);

    static constexpr FNetPeerId ServerPeer = 0;

    ~FEnetTransport() override;

    bool Send(FNetPeerId Peer, ENetSendChannel Channel, const TArray<uint8>& Data) override;
    void Disconnect(FNetPeerId Peer) override;
    bool Poll(FNetTransportEvent& OutEvent) override;
    void Flush() override;
    // IPv4 (20) and UDP (8) headers, ENet's packet header (4) and its send command (8).
    int32 GetWireBytes(int32 PayloadBytes) const override { return PayloadBytes + 40; }

private:
    explicit FEnetTransport(_ENetHost* InHost) : Host(InHost) {}

    _ENetHost* Host = nullptr;
    FNetPeerId NextPeerId = 1;
    std::map<FNetPeerId, _ENetPeer*> Peers;
};
