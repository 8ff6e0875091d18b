// UNetDriver: a world's network: the transport, the connections, snapshots down and calls both ways.
#pragma once

#include "Core/Delegate.h"
#include "Net/NetCallChannel.h"
#include "Net/NetActorRegistry.h"
#include "Net/NetActorState.h"
#include "Net/NetProtocol.h"
#include "Net/NetStatistics.h"
#include "Net/NetTransport.h"
#include "Object/Object.h"
#include "Object/ObjectPtr.h"
#include "World/NetTypes.h"
#include "World/RemoteCall.h"

#include <array>
#include <memory>

class FNetSnapshotReceiver;
class UNetConnection;
class UWorld;

DECLARE_DELEGATE_OneParam(FOnNetWelcomed, const FString&, MapName);
DECLARE_DELEGATE_OneParam(FOnNetClosed, const FString&, Reason);

// A server driver listens (InitListen) in a world it sets to a server net mode; every connection that says hello
// with our protocol version is logged in through the world's game mode and gets, at the update rate, a snapshot
// delta-encoded against the last one it acknowledged. A client driver connects (InitConnect), says hello, and on
// the welcome hands the server's map name to OnWelcomed; once given its world (SetWorld, net mode client) it
// applies snapshots and acknowledges them. Remote calls travel both ways, checked on receipt.
//
// Each engine frame: TickReceive before the worlds tick, TickSend after (the engine's NetworkReceive and
// NetworkSend phases, joined by AddToEngineFrame; a test calls them itself). Time is the sum of the ticks' deltas.
class UNetDriver : public UObject, public IRemoteCallTransport
{
    GENERATED_BODY(UNetDriver, UObject)

public:
    UNetDriver();
    ~UNetDriver() override;

    // Server: listens through Transport in World. Mode is NM_DedicatedServer or NM_ListenServer.
    void InitListen(UWorld* InWorld, std::unique_ptr<INetTransport> InTransport, ENetMode Mode);
    // Client: connects through Transport; Options go to the server's game mode.
    void InitConnect(std::unique_ptr<INetTransport> InTransport, const FString& InOptions);
    // Client: the world the server's map opened in (made a client world), or null before a map change.
    void SetWorld(UWorld* InWorld);
    UWorld* GetWorld() const override { return World.Get(); }

    // Joins the engine's NetworkReceive and NetworkSend frame phases.
    void AddToEngineFrame();
    void TickReceive(float DeltaSeconds);
    void TickSend(float DeltaSeconds);
    // Closes every connection (the peers see it), logs the statistics line, and leaves the world standalone.
    void Shutdown(const FString& Reason);

    bool IsServer() const { return bServer; }
    // Client: welcomed and not closed.
    bool IsConnected() const { return bClientWelcomed && !bClosed; }
    bool IsClosed() const { return bClosed; }
    const FString& GetCloseReason() const { return CloseReason; }
    int32 GetNumClientConnections() const;
    const TArray<TObjectPtr<UNetConnection>>& GetClientConnections() const { return Connections; }
    const FNetStatistics& GetStatistics() const { return Statistics; }
    double GetTimeSeconds() const { return NowSeconds; }
    // Client: the round trip to the server in seconds, smoothed; negative until measured.
    double GetRoundTripSeconds() const { return ClientRoundTripSeconds; }
    // Client: the id the server gave this connection.
    int32 GetConnectionId() const { return ClientConnectionId; }
    FNetActorRegistry& GetActorRegistry() { return Registry; }

    // Sends raw bytes to the server (client) or a connection's peer (server): for tests of hostile input.
    bool SendRawPacket(const TArray<uint8>& Bytes, ENetSendChannel Channel, const UNetConnection* Connection = nullptr);

    // IRemoteCallTransport
    void SendRemoteCall(UObject& Object, const FRemoteFunction& Function, const void* Arguments) override;

    FOnNetWelcomed OnWelcomed;
    FOnNetClosed OnClosed;

    // Settings, read from the console variables at InitListen and InitConnect. A client takes UpdateRate from
    // its server's welcome.
    int32 UpdateRate = 30;
    // Updates a client sends per second: each carries the moves made since the last, and that one's again.
    int32 ClientUpdateRate = 15;
    int32 MaxClients = 16;
    double ConnectionTimeoutSeconds = 10.0;
    // Bad packets plus refused calls that close a connection.
    int32 MaxStrikes = 32;
    // A replayed move whose result is farther than this from the client's is corrected.
    double MoveCorrectionToleranceCm = 3.0;
    // How far a client's move clock may run ahead of the server's since its first move.
    double MoveClockToleranceSeconds = 0.25;
    // How far a move's time stamp may stray from the previous one plus its duration and still follow it.
    static constexpr float MoveTimeStampSlack = 1e-4f;

    void BeginDestroy() override;

private:
    // ---- Common (NetDriver.cpp)
    void Send(FNetPeerId Peer, ENetSendChannel Channel, const FBitWriter& Writer);
    void HandleEvent(const FNetTransportEvent& Event);
    void CountRejected(UNetConnection* Connection, const char* What);
    void CountRefused(UNetConnection* Connection, const FString& What);
    void LogStatistics() const;
    UNetConnection* FindConnection(FNetPeerId Peer) const;

    // ---- Server (NetDriverServer.cpp)
    void ServerConnected(FNetPeerId Peer);
    void ServerReceived(UNetConnection& Connection, const FNetTransportEvent& Event);
    void ServerReadHello(UNetConnection& Connection, FBitReader& Reader);
    void ServerReadUpdate(UNetConnection& Connection, FBitReader& Reader);
    void ServerReplayMoves(UNetConnection& Connection, const FNetClientUpdateMessage& Update);
    void Refuse(UNetConnection& Connection, ENetRefusalReason Reason, const FString& Detail);
    void CloseConnection(UNetConnection& Connection, const FString& Reason);
    void ServerSendSnapshots();
    void ServerSendSnapshot(UNetConnection& Connection);
    void ServerCheckTimeouts();

    // ---- Client (NetDriverClient.cpp)
    void ClientReceived(const FNetTransportEvent& Event);
    void ClientReadWelcome(FBitReader& Reader);
    void ClientReadRefusal(FBitReader& Reader);
    void ClientReadSnapshot(FBitReader& Reader);
    // Sends the acknowledgement, the new moves and the calls, at most at the client update rate (and at least every
    // KeepAliveSeconds).
    void ClientSendUpdate();
    void ClientApplyMoveResponse(const FNetMoveResponse& Response);
    // Places the other machines' pawns for this frame.
    void ClientInterpolateProxies(float DeltaSeconds);
    void ClientClose(const FString& Reason);

    // ---- Remote calls (NetDriverRemoteCalls.cpp)
    // Runs the calls of a packet that read whole, as Channel (the connection's, or the client's) lets through.
    void RunRemoteCalls(UNetConnection* Connection, FNetCallChannel& Channel, const FNetReceivedCalls& Calls);
    void RunRemoteCall(UNetConnection* Connection, const FNetReceivedCall& Call);
    UObject* FindCallTarget(AActor& Actor, int32 ComponentIndex) const;
    int32 GetComponentIndex(const UObject& Object, const AActor& Actor) const;

    TObjectPtr<UWorld> World;
    std::unique_ptr<INetTransport> Transport;
    TArray<TObjectPtr<UNetConnection>> Connections;
    FNetActorRegistry Registry;
    FNetStatistics Statistics;
    bool bServer = false;
    bool bClosed = false;
    FString CloseReason;
    double NowSeconds = 0.0;
    double NextSnapshotSeconds = 0.0;
    int32 NextConnectionId = 1;

    // Client state.
    FString Options;
    bool bClientWelcomed = false;
    int32 ClientConnectionId = 0;
    double ClientRoundTripSeconds = -1.0;
    double LastServerTimeSeconds = 0.0;
    double LastServerPacketSeconds = 0.0;
    // When the newest snapshot arrived.
    double LastSnapshotSeconds = 0.0;
    uint32 NextAckSequence = 1;
    // When each of the last updates was sent, by the low bits of its number that a snapshot echoes; negative for
    // none.
    std::array<double, 1u << FNetSnapshotHeader::EchoSequenceBits> UpdateSentSeconds;
    // The newest move of each of them as the server reads it (0 without moves), which a move response's time
    // stamp is told against.
    std::array<float, 1u << FNetSnapshotHeader::EchoSequenceBits> UpdateNewestMoveTimeStamps;
    bool bSnapshotSinceAck = false;
    double LastUpdateSeconds = -1.0;
    float LastSentMoveTimeStamp = 0.0f;
    // The newest move sent before the last update: that update's moves go again in the next one, for the server
    // to replay when the last update was lost.
    float RepeatMovesAfterTimeStamp = 0.0f;
    static constexpr double KeepAliveSeconds = 0.5;
    uint32 LastSnapshotSequence = 0;
    std::unique_ptr<FNetSnapshotReceiver> Receiver;
    // The remote calls to and from the server.
    FNetCallChannel ServerCalls;
};
