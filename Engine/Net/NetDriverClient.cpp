// The net driver as a client: hello, welcome or refusal, snapshots, acknowledgements, server time and ping, and
// the end of the connection.
#include "Net/NetDriver.h"

#include "Movement/Character.h"
#include "Movement/CharacterMovementComponent.h"
#include "Net/NetConnection.h"
#include "Net/NetSnapshotReceiver.h"
#include "World/GameStateBase.h"
#include "World/PlayerController.h"
#include "World/PlayerState.h"
#include "World/World.h"
#include "World/WorldLog.h"

namespace
{
// The share of each new sample in the average: with 0.100 s so far, a sample of 0.200 s gives
// 0.110 s.
constexpr double RoundTripSmoothing = 0.1;
}

const char* LexToString(ENetRefusalReason Reason)
{
    switch (Reason)
    {
    case ENetRefusalReason::WrongVersion:
        return "wrong version";
    case ENetRefusalReason::ServerFull:
        return "server full";
    case ENetRefusalReason::MalformedHello:
        return "malformed hello";
    case ENetRefusalReason::LoginRefused:
        return "login refused";
    // Count is listed rather than covered by a default, so a compiler can warn when a new reason
    // lacks its text. It and any value outside the enum end at "unknown".
    case ENetRefusalReason::Count:
        break;
    }
    return "unknown";
}

// Connection events are dealt with first; only a received packet goes on to have its message type
// read and be passed to the matching reader.
void UNetDriver::ClientReceived(const FNetTransportEvent& Event)
{
    switch (Event.Type)
    {
    case FNetTransportEvent::EType::Connected:
    {
        // The connection itself counts as a sign of life, so the wait for the welcome gets a full
        // timeout of its own.
        LastServerPacketSeconds = NowSeconds;
        FNetHelloMessage Hello;
        Hello.Options = Options;
        FBitWriter Writer(MaxNetPacketBytes);
        ENetMessageType Type = ENetMessageType::Hello;
        // The type is written first because the receiving side picks its reader by it.
        SerializeMessageType(Writer, Type);
        Hello.Serialize(Writer);
        Writer.Align();
        Send(Event.Peer, ENetSendChannel::Reliable, Writer);
        return;
    }
    case FNetTransportEvent::EType::Disconnected:
        ClientClose(bClientWelcomed ? "the server closed the connection" : "the server could not be reached");
        return;
    case FNetTransportEvent::EType::Received:
        break;
    }
    // Set before the packet is read, so even one that is then rejected keeps the connection from
    // timing out.
    LastServerPacketSeconds = NowSeconds;
    FBitReader Reader(Event.Data.GetData(), Event.Data.Num());
    ENetMessageType Type = ENetMessageType::Count;
    if (!SerializeMessageType(Reader, Type))
    {
        CountRejected(nullptr, "no message type");
        return;
    }
    switch (Type)
    {
    case ENetMessageType::Welcome:
        ClientReadWelcome(Reader);
        break;
    case ENetMessageType::Refusal:
        ClientReadRefusal(Reader);
        break;
    case ENetMessageType::Snapshot:
        ClientReadSnapshot(Reader);
        break;
    default:
        CountRejected(nullptr, "a message a server does not send");
        break;
    }
}

void UNetDriver::ClientReadWelcome(FBitReader& Reader)
{
    FNetWelcomeMessage Welcome;
    // A second welcome is rejected as well, so the connection id and rate cannot change midway.
    // The message must fill the packet exactly: leftover data after alignment counts as
    // unreadable.
    if (bClientWelcomed || !Welcome.Serialize(Reader) || !Reader.Align() || !Reader.IsAtEnd())
    {
        CountRejected(nullptr, "the welcome does not read");
        return;
    }
    // All the state is in place before OnWelcomed runs, so its handler sees a connected driver.
    // Snapshots are dropped until SetWorld supplies a world.
    bClientWelcomed = true;
    ClientConnectionId = Welcome.ConnectionId;
    UpdateRate = Welcome.UpdateRate;
    LastServerTimeSeconds = Welcome.ServerTimeSeconds;
    UE_LOG(LogNet, Display, "Net: joined the server as player %d on %s", Welcome.ConnectionId, *Welcome.MapName);
    OnWelcomed.ExecuteIfBound(Welcome.MapName);
}

void UNetDriver::ClientReadRefusal(FBitReader& Reader)
{
    FNetRefusalMessage Refusal;
    // An unreadable refusal still ends the connection; only the server's reason is lost.
    if (!Refusal.Serialize(Reader) || !Reader.Align() || !Reader.IsAtEnd())
    {
        ClientClose("the server refused the connection with a message that does not read");
        return;
    }
    ClientClose(FString::Printf("the server refused the connection: %s (%s)", LexToString(Refusal.Reason),
                                *Refusal.Detail));
}

void UNetDriver::ClientReadSnapshot(FBitReader& Reader)
{
    UWorld* Current = World.Get();
    if (!bClientWelcomed || Current == nullptr)
    {
        // Before the map is open: not acknowledged, so the server keeps sending whole snapshots.
        return;
    }
    FNetSnapshotHeader Header;
    Header.UpdateRate = UpdateRate;
    FNetReceivedCalls Calls;
    FString CallsError;
    // The receiver hands the rest of the packet to this callback, which reads the remote calls
    // against the snapshot's own state. They are only collected here and run at the end, once the
    // actors are up to date.
    const FNetSnapshotReceiver::EResult Result = Receiver->Receive(
        Reader, *Current, Header, [&](FBitReader& Rest, const FNetSnapshotState& Places) {
            return FNetCallChannel::Read(Rest, &Places, Calls, CallsError);
        });
    if (Result == FNetSnapshotReceiver::EResult::Malformed)
    {
        // CallsError is filled when the calls were at fault; if it is empty, the snapshot itself
        // did not read.
        CountRejected(nullptr, CallsError.IsEmpty() ? "the snapshot does not read" : *CallsError);
        return;
    }
    // A snapshot that read but was not applied changes none of the timing below, and its calls do
    // not run.
    if (Result != FNetSnapshotReceiver::EResult::Applied)
    {
        return;
    }
    // Sequence 10 followed by 13 counts two lost. Zero means no snapshot has been applied yet, so
    // the first one counts no loss whatever its number.
    if (LastSnapshotSequence != 0 && Header.Sequence > LastSnapshotSequence + 1)
    {
        Statistics.PacketsLost += Header.Sequence - LastSnapshotSequence - 1;
    }
    LastSnapshotSequence = Header.Sequence;
    // Makes the next ClientSendUpdate worth sending even without new moves or calls.
    bSnapshotSinceAck = true;
    if (Header.bHasMoveResponse)
    {
        // The response's time stamp is resolved against the newest move of the update the server
        // echoes, not the newest move sent since. Without an echo the reference is 0.
        const float Reference =
            Header.bHasEcho
                ? UpdateNewestMoveTimeStamps[Header.EchoPacketSequence % UpdateNewestMoveTimeStamps.size()]
                : 0.0f;
        if (Header.MoveResponse.ResolveTimeStamp(Reference))
        {
            ClientApplyMoveResponse(Header.MoveResponse);
        }
        else
        {
            CountRejected(nullptr, "the move response's time stamp does not read");
        }
    }

    // The slot is the update's number modulo the array size, the same index ClientSendUpdate
    // wrote.
    const double EchoSentSeconds = UpdateSentSeconds[Header.EchoPacketSequence % UpdateSentSeconds.size()];
    if (Header.bHasEcho && EchoSentSeconds >= 0.0)
    {
        // The time the server held the update is taken out: sent at 5.00, echoed back at 5.12 and
        // held for 0.03 gives 0.09 s. Clamped because rounding could otherwise make it negative.
        // The first sample is taken whole, since there is no average to blend it into.
        const double RoundTrip = std::max(0.0, NowSeconds - EchoSentSeconds - Header.EchoHeldSeconds);
        ClientRoundTripSeconds = ClientRoundTripSeconds < 0.0
                                     ? RoundTrip
                                     : ClientRoundTripSeconds + (RoundTrip - ClientRoundTripSeconds) * RoundTripSmoothing;
    }
    LastServerTimeSeconds = Header.GetServerTimeSeconds();
    LastSnapshotSeconds = NowSeconds;
    // Half the round trip approximates the way from server to client; before the first measurement
    // it counts as 0.
    const double OneWay = std::max(0.0, ClientRoundTripSeconds) * 0.5;
    if (AGameStateBase* GameState = Current->GetGameState())
    {
        // The delta is what added to the local world time gives the server's time now. For a
        // server time of 100.0, a round trip of 0.08 and a local time of 40.0, it is 60.04.
        GameState->SetServerWorldTimeSecondsDelta(Header.GetServerTimeSeconds() + OneWay - Current->GetTimeSeconds());
    }
    if (ClientRoundTripSeconds >= 0.0)
    {
        if (APlayerController* Controller = Current->GetFirstPlayerController())
        {
            if (APlayerState* PlayerState = Controller->GetPlayerState())
            {
                PlayerState->SetPingInMilliseconds(static_cast<float>(ClientRoundTripSeconds * 1000.0));
            }
        }
    }
    // After the snapshot: a call on an actor it brought finds it.
    RunRemoteCalls(nullptr, ServerCalls, Calls);
}

void UNetDriver::ClientSendUpdate()
{
    UWorld* Current = World.Get();
    const APlayerController* Controller = Current != nullptr ? Current->GetFirstPlayerController() : nullptr;
    ACharacter* Character = Controller != nullptr ? Cast<ACharacter>(Controller->GetPawn()) : nullptr;
    // Only a character this client controls as autonomous proxy has moves to send. Otherwise Saved
    // stays null and the update carries just the acknowledgement and the calls.
    UCharacterMovementComponent* Movement = Character != nullptr && Character->GetLocalRole() == ROLE_AutonomousProxy
                                                ? Character->GetCharacterMovement()
                                                : nullptr;
    const TArray<FSavedMovePtr>* Saved =
        Movement != nullptr ? &Movement->GetPredictionData_Client()->SavedMoves : nullptr;
    const bool bNewMoves = Saved != nullptr && !Saved->IsEmpty() && Saved->Last()->TimeStamp > LastSentMoveTimeStamp;
    // The small slack keeps rounding in the summed ticks from delaying an update by a frame: at 15
    // updates a second and 60 frames, four ticks may add up to slightly less than 1/15.
    const bool bDue = LastUpdateSeconds < 0.0 || NowSeconds - LastUpdateSeconds >= 1.0 / ClientUpdateRate - 1e-6;
    // Before the first update LastUpdateSeconds is -1, which already satisfies this, so the first
    // one goes out at once.
    const bool bKeepAlive = NowSeconds - LastUpdateSeconds >= KeepAliveSeconds;
    if (!bKeepAlive && !(bDue && (bNewMoves || bSnapshotSinceAck || ServerCalls.HasSomethingToSend())))
    {
        return;
    }

    FNetClientUpdateMessage Update;
    Update.PacketSequence = NextAckSequence;
    // Runs from 1 to MaxSequence and then back to 1, never giving 0.
    NextAckSequence = NextAckSequence % NetProtocol::MaxSequence + 1;
    Update.AckedSnapshot = Receiver->GetLatestSequence();
    Update.bHasAckedSnapshot = Update.AckedSnapshot != 0;
    UpdateSentSeconds[Update.PacketSequence % UpdateSentSeconds.size()] = NowSeconds;
    // An update without new moves, such as a keep-alive, does not repeat the old ones either.
    if (bNewMoves)
    {
        // The new moves and those of the last update, which the server may have missed; the newest at most.
        int32 First = Saved->Num();
        // If the last two updates with moves ended at 1.0 and 1.1, the repeat mark is 1.0, so each
        // saved move after 1.0 goes out: those of the 1.1 update again and the new ones. Saved
        // moves are ordered by time, so the walk back stops at the first one too old.
        while (First > 0 && (*Saved)[First - 1]->TimeStamp > RepeatMovesAfterTimeStamp)
        {
            --First;
        }
        // When there are more than fit, the oldest are left out.
        First = std::max(First, Saved->Num() - FNetClientUpdateMessage::MaxMoves);
        for (int32 Index = First; Index < Saved->Num(); ++Index)
        {
            const FSavedMove_Character& Made = *(*Saved)[Index];
            FNetMove Move;
            Move.TimeStamp = Made.TimeStamp;
            Move.DeltaTime = Made.DeltaTime;
            Move.Acceleration = Made.Acceleration;
            Move.CompressedFlags = Made.GetCompressedFlags();
            Move.ControlRotation = Made.ControlRotation;
            Move.FacingYaw = Made.Facing.Yaw;
            Update.Moves.Add(Move);
        }
        Update.bHasEndLocation = true;
        // One location for the whole update: where the client ended after its newest move.
        Update.EndLocation = Saved->Last()->SavedLocation;
        // The mark must take the old value before the next line overwrites it, or the last
        // update's moves would not be repeated.
        RepeatMovesAfterTimeStamp = LastSentMoveTimeStamp;
        LastSentMoveTimeStamp = Saved->Last()->TimeStamp;
    }
    // Stored as the server will read it, because ClientReadSnapshot needs the same reference value
    // to resolve a move response. It has to follow the loop above, which fills in the moves.
    UpdateNewestMoveTimeStamps[Update.PacketSequence % UpdateNewestMoveTimeStamps.size()] =
        Update.NewestMoveTimeStampAsRead();
    FBitWriter Writer(MaxNetPacketBytes);
    ENetMessageType Type = ENetMessageType::ClientUpdate;
    SerializeMessageType(Writer, Type);
    Update.Serialize(Writer);
    ServerCalls.Write(Writer, nullptr);
    Writer.Align();
    // Unreliable is enough for the moves, since the next update with new moves repeats these.
    Send(0, ENetSendChannel::Unreliable, Writer);
    bSnapshotSinceAck = false;
    LastUpdateSeconds = NowSeconds;
}

// An accepted move is only acknowledged to the movement component; a correction also hands over
// the server's position, velocity and movement mode. Without a character, the response is dropped
// and no correction is counted.
void UNetDriver::ClientApplyMoveResponse(const FNetMoveResponse& Response)
{
    UWorld* Current = World.Get();
    const APlayerController* Controller = Current != nullptr ? Current->GetFirstPlayerController() : nullptr;
    ACharacter* Character = Controller != nullptr ? Cast<ACharacter>(Controller->GetPawn()) : nullptr;
    UCharacterMovementComponent* Movement = Character != nullptr ? Character->GetCharacterMovement() : nullptr;
    if (Movement == nullptr)
    {
        return;
    }
    if (!Response.bCorrection)
    {
        Movement->ClientAckGoodMove(Response.TimeStamp);
        return;
    }
    ++Statistics.MoveCorrections;
    Movement->ClientAdjustPosition(Response.TimeStamp, Response.Location, Response.Velocity,
                                   static_cast<EMovementMode>(Response.MovementMode));
}

void UNetDriver::ClientInterpolateProxies(float DeltaSeconds)
{
    if (LastSnapshotSequence == 0 || World.Get() == nullptr)
    {
        return;
    }
    const double OneWay = std::max(0.0, ClientRoundTripSeconds) * 0.5;
    // The estimate keeps advancing between snapshots: a snapshot stamped 100.0, 0.04 one way and
    // 0.02 since it arrived give 100.06.
    const double EstimatedServerTime = LastServerTimeSeconds + OneWay + (NowSeconds - LastSnapshotSeconds);
    Receiver->GetProxyInterpolator().Update(Registry, std::isfinite(DeltaSeconds) ? DeltaSeconds : 0.0,
                                            EstimatedServerTime);
}

void UNetDriver::ClientClose(const FString& Reason)
{
    // Whichever close comes first wins, so OnClosed fires at most once. It runs after Shutdown,
    // when the transport is gone and IsClosed is already true.
    if (bClosed)
    {
        return;
    }
    CloseReason = Reason;
    Shutdown(Reason);
    OnClosed.ExecuteIfBound(Reason);
}
