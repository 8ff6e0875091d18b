// The net driver's common part: settings, the frame's receive and send, event dispatch, statistics and shutdown.
#include "Net/NetDriver.h"

#include "Console/AutoConsole.h"
#include "Net/NetConnection.h"
#include "Net/NetSnapshotReceiver.h"
#include "World/Engine.h"
#include "World/World.h"
#include "World/WorldLog.h"

namespace
{
TAutoConsoleVariable<int32> CVarNetUpdateRate(TEXT("net.UpdateRate"), 30,
                                              TEXT("Snapshots a server sends each client per second (1 to 120)."),
                                              ECVF_Default);
TAutoConsoleVariable<int32> CVarNetClientUpdateRate(
    TEXT("net.ClientUpdateRate"), 15,
    TEXT("Updates (moves, acknowledgements, remote calls) a client sends its server per second (1 to 120)."),
    ECVF_Default);
TAutoConsoleVariable<int32> CVarNetMaxClients(TEXT("net.MaxClients"), 16,
                                              TEXT("Clients a server accepts at once; more are refused as full."),
                                              ECVF_Default);
TAutoConsoleVariable<float> CVarNetConnectionTimeout(
    TEXT("net.ConnectionTimeout"), 10.0f,
    TEXT("Seconds without a packet after which a connection is closed as timed out."), ECVF_Default);
}

FString FNetStatistics::ToString() const
{
    // The casts give each counter the type that %llu expects, whatever 64-bit type uint64 is on
    // the platform.
    return FString::Printf("in=%llu out=%llu packets_in=%llu packets_out=%llu lost=%llu rejected=%llu refused=%llu "
                           "corrections=%llu",
                           static_cast<unsigned long long>(BytesIn), static_cast<unsigned long long>(BytesOut),
                           static_cast<unsigned long long>(PacketsIn), static_cast<unsigned long long>(PacketsOut),
                           static_cast<unsigned long long>(PacketsLost),
                           static_cast<unsigned long long>(PacketsRejected),
                           static_cast<unsigned long long>(CallsRefused),
                           static_cast<unsigned long long>(MoveCorrections));
}

UNetDriver::UNetDriver()
{
    // A negative time marks a slot as never sent, so a snapshot that echoes such a slot yields no
    // round trip.
    UpdateSentSeconds.fill(-1.0);
    UpdateNewestMoveTimeStamps.fill(0.0f);
    // The console variables are read here once, so a later change reaches only drivers constructed
    // after it. The lower bound of 1 matters: ClientSendUpdate divides by ClientUpdateRate.
    UpdateRate = std::clamp(CVarNetUpdateRate.GetValueOnGameThread(), 1, NetProtocol::MaxUpdateRate);
    ClientUpdateRate = std::clamp(CVarNetClientUpdateRate.GetValueOnGameThread(), 1, NetProtocol::MaxUpdateRate);
    MaxClients = std::clamp(CVarNetMaxClients.GetValueOnGameThread(), 1, NetProtocol::MaxConnectionId);
    const float Timeout = CVarNetConnectionTimeout.GetValueOnGameThread();
    // A zero, negative, infinite or NaN setting falls back to ten seconds instead of closing
    // connections at once or never.
    ConnectionTimeoutSeconds = std::isfinite(Timeout) && Timeout > 0.0f ? Timeout : 10.0;
}

UNetDriver::~UNetDriver() = default;

void UNetDriver::BeginDestroy()
{
    // A null transport means the driver was never initialised or has already shut down, so there
    // is nothing left to close.
    if (Transport != nullptr)
    {
        Shutdown("the net driver is destroyed");
    }
    Super::BeginDestroy();
}

void UNetDriver::InitListen(UWorld* InWorld, std::unique_ptr<INetTransport> InTransport, ENetMode Mode)
{
    bServer = true;
    World = InWorld;
    Transport = std::move(InTransport);
    if (InWorld != nullptr)
    {
        InWorld->SetNetMode(Mode);
        InWorld->SetRemoteCallTransport(this);
    }
}

// Nothing is sent yet: the hello goes out when the transport reports Connected. The receive clock
// starts now, so a server that never answers is given up after ConnectionTimeoutSeconds.
void UNetDriver::InitConnect(std::unique_ptr<INetTransport> InTransport, const FString& InOptions)
{
    bServer = false;
    Transport = std::move(InTransport);
    Options = InOptions;
    Receiver = std::make_unique<FNetSnapshotReceiver>(Registry);
    LastServerPacketSeconds = NowSeconds;
}

void UNetDriver::SetWorld(UWorld* InWorld)
{
    // The old world is detached first, so it keeps no pointer to this driver. Passing the same
    // world again skips this step.
    if (UWorld* Old = World.Get(); Old != nullptr && Old != InWorld)
    {
        Old->SetRemoteCallTransport(nullptr);
    }
    World = InWorld;
    if (InWorld != nullptr)
    {
        // A server keeps the mode InitListen gave, dedicated or listen; a client's world becomes
        // NM_Client whatever it was.
        InWorld->SetNetMode(bServer ? InWorld->GetNetMode() : NM_Client);
        InWorld->SetRemoteCallTransport(this);
    }
}

// GEngine must exist by the time this is called.
void UNetDriver::AddToEngineFrame()
{
    GEngine->OnFramePhase(EEngineFramePhase::NetworkReceive).AddUObject(this, &UNetDriver::TickReceive);
    GEngine->OnFramePhase(EEngineFramePhase::NetworkSend).AddUObject(this, &UNetDriver::TickSend);
}

void UNetDriver::TickReceive(float DeltaSeconds)
{
    // A negative, infinite or NaN delta adds nothing, so the clock never runs backwards and one
    // bad tick cannot spoil each later time comparison.
    NowSeconds += std::isfinite(DeltaSeconds) && DeltaSeconds > 0.0f ? DeltaSeconds : 0.0f;
    if (Transport == nullptr)
    {
        return;
    }
    FNetTransportEvent Event;
    // The transport is tested on every turn because handling an event can shut the driver down and
    // reset it, for example when the client reads a refusal.
    while (Transport != nullptr && Transport->Poll(Event))
    {
        HandleEvent(Event);
    }
    // Timeouts are checked after the queue is drained, so a packet waiting since the last tick
    // still counts. With a limit of 10 and the last server packet at 5.0, the client closes on the
    // first tick past 15.0.
    if (bServer)
    {
        ServerCheckTimeouts();
    }
    else if (Transport != nullptr && NowSeconds - LastServerPacketSeconds > ConnectionTimeoutSeconds)
    {
        ClientClose("the server stopped answering (timed out)");
    }
    // The timeout above may just have closed the connection, hence the second test of the
    // transport.
    if (!bServer && Transport != nullptr)
    {
        ClientInterpolateProxies(DeltaSeconds);
    }
}

void UNetDriver::TickSend(float DeltaSeconds)
{
    (void)DeltaSeconds;
    if (Transport == nullptr)
    {
        return;
    }
    // A client sends no updates before its welcome; its hello is sent from ClientReceived.
    if (bServer)
    {
        ServerSendSnapshots();
    }
    else if (bClientWelcomed)
    {
        ClientSendUpdate();
    }
    // Flushed even when no snapshot or update was due, so that messages queued while receiving,
    // such as the hello, go out in the same frame.
    Transport->Flush();
}

void UNetDriver::HandleEvent(const FNetTransportEvent& Event)
{
    // Counted before dispatch, so packets that are later rejected or come from an unknown peer are
    // included.
    if (Event.Type == FNetTransportEvent::EType::Received)
    {
        Statistics.BytesIn += static_cast<uint64>(Transport->GetWireBytes(Event.Data.Num()));
        ++Statistics.PacketsIn;
    }
    if (!bServer)
    {
        ClientReceived(Event);
        return;
    }
    switch (Event.Type)
    {
    case FNetTransportEvent::EType::Connected:
        ServerConnected(Event.Peer);
        break;
    case FNetTransportEvent::EType::Disconnected:
        // FindConnection skips closed connections, so a disconnect that follows the server's own
        // close finds nothing and is not handled twice.
        if (UNetConnection* Connection = FindConnection(Event.Peer))
        {
            CloseConnection(*Connection, "it disconnected");
        }
        break;
    case FNetTransportEvent::EType::Received:
        if (UNetConnection* Connection = FindConnection(Event.Peer))
        {
            ServerReceived(*Connection, Event);
        }
        break;
    }
}

// A message whose writer has failed is dropped whole and without a log line, and the statistics
// count only what the transport accepted.
void UNetDriver::Send(FNetPeerId Peer, ENetSendChannel Channel, const FBitWriter& Writer)
{
    if (Transport == nullptr || !Writer.IsOk())
    {
        return;
    }
    const TArray<uint8> Bytes = Writer.GetBytes();
    if (Transport->Send(Peer, Channel, Bytes))
    {
        Statistics.BytesOut += static_cast<uint64>(Transport->GetWireBytes(Bytes.Num()));
        ++Statistics.PacketsOut;
    }
}

// Goes past Send, so these bytes are neither checked nor counted as sent. Without a connection the
// peer is 0, which is how a client addresses its server.
bool UNetDriver::SendRawPacket(const TArray<uint8>& Bytes, ENetSendChannel Channel, const UNetConnection* Connection)
{
    if (Transport == nullptr)
    {
        return false;
    }
    const FNetPeerId Peer = Connection != nullptr ? Connection->Peer : 0;
    return Transport->Send(Peer, Channel, Bytes);
}

UNetConnection* UNetDriver::FindConnection(FNetPeerId Peer) const
{
    for (const TObjectPtr<UNetConnection>& Connection : Connections)
    {
        if (Connection.Get() != nullptr && Connection->Peer == Peer && Connection->State != UNetConnection::EState::Closed)
        {
            return Connection.Get();
        }
    }
    return nullptr;
}

int32 UNetDriver::GetNumClientConnections() const
{
    int32 Count = 0;
    for (const TObjectPtr<UNetConnection>& Connection : Connections)
    {
        // A connection still waiting for its hello is not counted.
        Count += Connection.Get() != nullptr && Connection->State == UNetConnection::EState::Open ? 1 : 0;
    }
    return Count;
}

// May close the connection, so a caller must not assume it is still open afterwards. A null
// connection stands for the server seen from a client: the packet is counted and logged, but
// gathers no strikes.
void UNetDriver::CountRejected(UNetConnection* Connection, const char* What)
{
    ++Statistics.PacketsRejected;
    UE_LOG(LogNet, Warning, "Net: rejected a packet from %s: %s",
           Connection != nullptr ? *Connection->Address : "the server", What);
    if (Connection != nullptr && ++Connection->Strikes >= MaxStrikes)
    {
        CloseConnection(*Connection, "it kept sending bad packets");
    }
}

void UNetDriver::CountRefused(UNetConnection* Connection, const FString& What)
{
    ++Statistics.CallsRefused;
    UE_LOG(LogNet, Warning, "Net: refused a remote call from %s: %s",
           Connection != nullptr ? *Connection->Address : "the server", *What);
    // Strikes are shared with CountRejected: at the default limit of 32, 20 bad packets and 12
    // refused calls together close the connection.
    if (Connection != nullptr && ++Connection->Strikes >= MaxStrikes)
    {
        CloseConnection(*Connection, "it kept sending refused calls");
    }
}

void UNetDriver::LogStatistics() const
{
    UE_LOG(LogNet, Display, "Net: stats %s connections=%d", *Statistics.ToString(), GetNumClientConnections());
}

// Does nothing once the transport is gone, so repeated calls are harmless. It does not fire
// OnClosed; ClientClose does that after calling this.
void UNetDriver::Shutdown(const FString& Reason)
{
    if (Transport == nullptr)
    {
        return;
    }
    // Logged before the connections close, so the line still shows how many were open.
    LogStatistics();
    if (bServer)
    {
        // Walked backwards, so that an entry removed while closing shifts only entries already
        // visited.
        for (int32 Index = Connections.Num() - 1; Index >= 0; --Index)
        {
            if (UNetConnection* Connection = Connections[Index].Get())
            {
                CloseConnection(*Connection, Reason);
            }
        }
    }
    else
    {
        UE_LOG(LogNet, Display, "Net: disconnected: %s", *Reason);
        Transport->Disconnect(0);
    }
    // The disconnects must be flushed before the transport is destroyed below, or they might never
    // leave.
    Transport->Flush();
    if (!bServer && Receiver != nullptr)
    {
        Receiver->DestroyReplicatedActors();
    }
    Transport.reset();
    bClosed = true;
    // ClientClose has already stored its reason by now; the first reason stands.
    if (CloseReason.IsEmpty())
    {
        CloseReason = Reason;
    }
    if (UWorld* Current = World.Get())
    {
        Current->SetRemoteCallTransport(nullptr);
    }
}
