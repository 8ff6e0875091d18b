// The net driver as a server: handshake and login through the game mode, acknowledgements, snapshots, leaving
// and timeouts.
#include "Net/NetDriver.h"

#include "Movement/Character.h"
#include "Movement/CharacterMovementComponent.h"
#include "Net/NetConnection.h"
#include "Net/NetSnapshotWriter.h"
#include "World/ActorIterator.h"
#include "World/GameModeBase.h"
#include "World/Pawn.h"
#include "World/PlayerController.h"
#include "World/PlayerState.h"
#include "World/World.h"
#include "World/WorldLog.h"

#include <limits>
#include <map>

namespace
{
// Round trips are smoothed over about ten measurements.
constexpr double RoundTripSmoothing = 0.1;
}

// Takes in a new peer; a second connect event for a known peer changes nothing. The connection is
// listed at once but has no player until ServerReadHello accepts its hello. The receive time
// starts now, so a peer that never sends anything is still timed out by ServerCheckTimeouts.
void UNetDriver::ServerConnected(FNetPeerId Peer)
{
    if (FindConnection(Peer) != nullptr)
    {
        return;
    }
    UNetConnection* Connection = NewObject<UNetConnection>(this);
    Connection->Peer = Peer;
    Connection->ConnectionId = NextConnectionId;
    // Runs from 1 to MaxConnectionId and then back to 1, since MaxConnectionId % MaxConnectionId +
    // 1 is 1; the step never yields 0.
    NextConnectionId = NextConnectionId % NetProtocol::MaxConnectionId + 1;
    Connection->Address = FString::Printf("peer %u", Peer);
    Connection->LastReceiveSeconds = NowSeconds;
    Connections.Add(Connection);
}

// Sorts a packet by the state of its connection: the first must be a hello, and anything else then
// ends the connection through Refuse. After the hello only client updates are taken, and a bad
// packet is just counted as rejected.
void UNetDriver::ServerReceived(UNetConnection& Connection, const FNetTransportEvent& Event)
{
    // Set before the packet is looked at, so even one that does not read counts as a sign of life
    // for the timeout.
    Connection.LastReceiveSeconds = NowSeconds;
    FBitReader Reader(Event.Data.GetData(), Event.Data.Num());
    ENetMessageType Type = ENetMessageType::Count;
    if (!SerializeMessageType(Reader, Type))
    {
        if (Connection.State == UNetConnection::EState::AwaitingHello)
        {
            Refuse(Connection, ENetRefusalReason::MalformedHello, "the first packet is not a hello");
            return;
        }
        CountRejected(&Connection, "no message type");
        return;
    }
    if (Connection.State == UNetConnection::EState::AwaitingHello)
    {
        if (Type != ENetMessageType::Hello)
        {
            Refuse(Connection, ENetRefusalReason::MalformedHello, "the first packet is not a hello");
            return;
        }
        ServerReadHello(Connection, Reader);
        return;
    }
    switch (Type)
    {
    case ENetMessageType::ClientUpdate:
        ServerReadUpdate(Connection, Reader);
        break;
    default:
        CountRejected(&Connection, "a message a client does not send");
        break;
    }
}

// Lets a client in or refuses it. The cheap checks of the message come first and the game mode is
// asked before a controller is spawned, so a refusal up to that point leaves nothing in the world
// to undo. Every refusal closes the connection, so each one must be followed by a return.
void UNetDriver::ServerReadHello(UNetConnection& Connection, FBitReader& Reader)
{
    FNetHelloMessage Hello;
    // After the fields only the padding to a whole byte may follow; a longer packet is malformed
    // too.
    if (!Hello.Serialize(Reader) || !Reader.Align() || !Reader.IsAtEnd())
    {
        Refuse(Connection, ENetRefusalReason::MalformedHello, "the hello does not read");
        return;
    }
    if (Hello.ProtocolVersion != NetProtocol::Version)
    {
        Refuse(Connection, ENetRefusalReason::WrongVersion,
               FString::Printf("the client speaks version %u, the server %u", Hello.ProtocolVersion,
                               NetProtocol::Version));
        return;
    }
    // Calls name their function by its index in the registry, so with different tables the same
    // index would mean different functions on the two sides.
    if (Hello.RemoteCallTable != FRemoteFunctionRegistry::Get().GetTableDigest())
    {
        Refuse(Connection, ENetRefusalReason::WrongVersion, "the client's remote calls are not the server's");
        return;
    }
    if (GetNumClientConnections() >= MaxClients)
    {
        Refuse(Connection, ENetRefusalReason::ServerFull, FString::Printf("%d players are on", MaxClients));
        return;
    }
    UWorld* Current = World.Get();
    AGameModeBase* GameMode = Current != nullptr ? Current->GetAuthGameMode() : nullptr;
    if (GameMode == nullptr)
    {
        Refuse(Connection, ENetRefusalReason::LoginRefused, "the server has no game running");
        return;
    }
    FString Error;
    GameMode->PreLogin(Hello.Options, Connection.Address, Error);
    if (!Error.IsEmpty())
    {
        Refuse(Connection, ENetRefusalReason::LoginRefused, Error);
        return;
    }
    // The client's options are put behind the map name as in a typed URL: map Arena with options
    // Name=Ann is parsed as Arena?Name=Ann, and without options as Arena alone.
    FURL URL;
    URL.Map = Current->GetMapName();
    FString OptionsError;
    FURL::Parse(Current->GetMapName() + (Hello.Options.IsEmpty() ? FString() : "?" + Hello.Options), URL,
                OptionsError);
    APlayerController* Controller = Current->SpawnPlayActor(&Connection, ROLE_AutonomousProxy, URL, Error);
    if (Controller == nullptr)
    {
        Refuse(Connection, ENetRefusalReason::LoginRefused, Error.IsEmpty() ? FString("the login failed") : Error);
        return;
    }
    // Opened only once the controller exists: from here on the connection gets snapshots and is
    // considered for remote calls.
    Connection.State = UNetConnection::EState::Open;
    if (const APawn* Pawn = Controller->GetPawn())
    {
        Connection.JoinLocation = Pawn->GetActorLocation();
    }

    FNetWelcomeMessage Welcome;
    Welcome.ConnectionId = Connection.ConnectionId;
    Welcome.MapName = Current->GetMapName();
    Welcome.ServerTimeSeconds = Current->GetTimeSeconds();
    Welcome.UpdateRate = UpdateRate;
    FBitWriter Writer(MaxNetPacketBytes);
    ENetMessageType Type = ENetMessageType::Welcome;
    SerializeMessageType(Writer, Type);
    Welcome.Serialize(Writer);
    Writer.Align();
    // Reliable, unlike the snapshots: the welcome is sent only this once, with no later message
    // here to make up for a lost one.
    Send(Connection.Peer, ENetSendChannel::Reliable, Writer);
    UE_LOG(LogNet, Display, "Net: player %d joined from %s as %s (%d connected)", Connection.ConnectionId,
           *Connection.Address, *Controller->GetName(), GetNumClientConnections());
}

// Reads the whole update before applying any of it, so a packet with a broken end leaves sequence,
// moves and baseline as they were. Then the order matters: drop late packets, replay moves,
// advance the snapshot baseline, run remote calls.
void UNetDriver::ServerReadUpdate(UNetConnection& Connection, FBitReader& Reader)
{
    FNetClientUpdateMessage Ack;
    FNetReceivedCalls Calls;
    FString CallsError;
    if (!Ack.Serialize(Reader))
    {
        CountRejected(&Connection, "the client update does not read");
        return;
    }
    // A client's calls are read without a snapshot to refer to, hence the null; the server's own
    // calls are written against the snapshot they travel with.
    if (!FNetCallChannel::Read(Reader, nullptr, Calls, CallsError) || !Reader.Align() || !Reader.IsAtEnd())
    {
        CountRejected(&Connection, CallsError.IsEmpty() ? "the client update is followed by more bytes" : *CallsError);
        return;
    }
    // The full number is rebuilt around the last one accepted, so that the comparison and the loss
    // count below work on full sequences.
    Ack.PacketSequence = ExpandSequence(Ack.PacketSequence, Connection.LastAckPacketSequence);
    if (Ack.PacketSequence <= Connection.LastAckPacketSequence)
    {
        // Late or repeated: what it carried came again since, or will.
        return;
    }
    // Counts the gap between accepted packets: 13 after 10 adds 2. A packet that turns up late is
    // dropped above and stays counted as lost.
    Statistics.PacketsLost += Ack.PacketSequence - Connection.LastAckPacketSequence - 1;
    Connection.LastAckPacketSequence = Ack.PacketSequence;
    Connection.EchoNewestMoveTimeStamp = Ack.NewestMoveTimeStampAsRead();
    ServerReplayMoves(Connection, Ack);
    Connection.LastClientTimeReceivedSeconds = NowSeconds;

    // Only a snapshot this connection was sent, and newer than the one acknowledged, moves the baseline. The kept
    // snapshots are fewer than the acknowledgement's low bits tell apart.
    constexpr uint32 LowMask = (1u << NetProtocol::SequenceLowBits) - 1u;
    const auto Acked = std::find_if(Connection.SentSnapshots.begin(), Connection.SentSnapshots.end(),
                                    [&Ack](const FNetSnapshotState& Sent) {
                                        return Ack.bHasAckedSnapshot && (Sent.Sequence & LowMask) == Ack.AckedSnapshot;
                                    });
    const bool bKnown = Acked != Connection.SentSnapshots.end();
    // From here the field holds the full sequence instead of its low bits, or 0 when nothing was
    // acknowledged or the snapshot is no longer kept.
    Ack.AckedSnapshot = bKnown ? Acked->Sequence : 0;
    if (bKnown && Ack.AckedSnapshot > Connection.AckedSequence)
    {
        Connection.AckedSequence = Ack.AckedSnapshot;
        // Snapshots and their send times are two lists that share positions, so the time is found
        // by index. This must come before older entries are removed below.
        for (size_t Index = 0; Index < Connection.SentSnapshots.size(); ++Index)
        {
            if (Connection.SentSnapshots[Index].Sequence != Ack.AckedSnapshot)
            {
                continue;
            }
            // Measured from sending the snapshot to reading its acknowledgement, so it includes
            // the time the client took before its next update. A negative average means no
            // measurement yet, and the first is taken as it is. Later ones move it by a tenth of
            // the difference: 0.100 s and a new 0.200 s give 0.110 s.
            const double RoundTrip = NowSeconds - Connection.SentSnapshotTimes[Index];
            Connection.SmoothedRoundTripSeconds =
                Connection.SmoothedRoundTripSeconds < 0.0
                    ? RoundTrip
                    : Connection.SmoothedRoundTripSeconds + (RoundTrip - Connection.SmoothedRoundTripSeconds) *
                                                                RoundTripSmoothing;
        }
        // Older snapshots can no longer become the baseline. The acknowledged one itself stays at
        // the front, because ServerSendSnapshot looks it up there. Both lists must shrink
        // together.
        while (!Connection.SentSnapshots.empty() && Connection.SentSnapshots.front().Sequence < Ack.AckedSnapshot)
        {
            Connection.SentSnapshots.pop_front();
            Connection.SentSnapshotTimes.pop_front();
        }
        if (const APlayerController* Controller = Connection.PlayerController.Get())
        {
            if (APlayerState* PlayerState = Controller->GetPlayerState())
            {
                PlayerState->SetPingInMilliseconds(static_cast<float>(Connection.SmoothedRoundTripSeconds * 1000.0));
            }
        }
    }
    // After the moves: a shot fired after a step is judged where that step left the shooter.
    RunRemoteCalls(&Connection, Connection.Calls, Calls);
}

// Replays the client's moves on the server's character and prepares the answer the next snapshot
// carries. Updates repeat earlier moves to cover lost packets, so time stamps decide what is new;
// within an update they must rise, or a move behind a later one is skipped as a repeat. Without a
// character that has a movement component the moves are ignored.
void UNetDriver::ServerReplayMoves(UNetConnection& Connection, const FNetClientUpdateMessage& Update)
{
    APlayerController* Controller = Connection.PlayerController.Get();
    ACharacter* Character = Controller != nullptr ? Cast<ACharacter>(Controller->GetPawn()) : nullptr;
    UCharacterMovementComponent* Movement = Character != nullptr ? Character->GetCharacterMovement() : nullptr;
    if (Movement == nullptr || Update.Moves.IsEmpty())
    {
        return;
    }
    const float MaxMoveDelta = Movement->GetPredictionData_Client()->MaxMoveDeltaTime;
    // The first answer about a character carries the server's exact state, which the client's prediction then
    // starts from (the character arrived with its place rounded).
    const bool bFirstMoves = Connection.MovedCharacter.Get() != Character;
    Connection.MovedCharacter = Character;
    bool bReplayed = false;
    bool bRefusedTime = false;
    for (const FNetMove& Move : Update.Moves)
    {
        if (Connection.bHasMoves && Move.TimeStamp <= Connection.LastMoveTimeStamp)
        {
            // A repeat of a move already replayed.
            continue;
        }
        // Both clocks are anchored at the first move, so the check below compares time elapsed on
        // each side and the clocks need not agree on absolute time.
        if (!Connection.bHasMoves)
        {
            Connection.bHasMoves = true;
            Connection.FirstMoveTimeStamp = Move.TimeStamp;
            Connection.FirstMoveServerSeconds = NowSeconds;
            // The client's move clock starts at 0 with its first move.
            Connection.LastMoveTimeStamp = 0.0f;
        }
        // The client's move clock may not run ahead of the server's: that would be a faster game for it.
        const double ClientElapsed = Move.TimeStamp - Connection.FirstMoveTimeStamp;
        const double ServerElapsed = NowSeconds - Connection.FirstMoveServerSeconds;
        // With a tolerance of 0.5 s, for example, a move 5.0 s into the client's clock is refused
        // when only 4.0 s have passed here. The moves behind it are later still, so the loop ends.
        // LastMoveTimeStamp is not advanced, so the same moves can be accepted if they come again
        // later.
        if (ClientElapsed > ServerElapsed + MoveClockToleranceSeconds)
        {
            bRefusedTime = true;
            break;
        }
        // A move lasts what the client says when it follows the last one replayed; after moves lost beyond the
        // repeated ones, as long as the client's clock advanced since. Never longer than the longest move.
        const float SinceLast = Move.TimeStamp - Connection.LastMoveTimeStamp;
        // With the last move at 1.000, one stamped 1.016 that claims 0.016 s gets 0.016. One
        // stamped 1.050 with the same claim has a gap of 0.050, and if that is beyond the slack it
        // gets the whole 0.050, up to MaxMoveDelta.
        const float DeltaSeconds =
            std::min(std::abs(SinceLast - Move.DeltaTime) <= MoveTimeStampSlack ? Move.DeltaTime : SinceLast,
                     MaxMoveDelta);
        Connection.LastMoveTimeStamp = Move.TimeStamp;
        // Set before the step, so each move runs with the view it was made with, and the last one
        // is in place when the update's remote calls run.
        Controller->SetControlRotation(Move.ControlRotation);
        Movement->ServerReplayMove(DeltaSeconds, Move.Acceleration, Move.CompressedFlags,
                                   FRotator(0.0, Move.FacingYaw, 0.0));
        bReplayed = true;
    }
    if (bRefusedTime)
    {
        CountRefused(&Connection, "moves that run ahead of the server's clock");
    }
    // An update with only repeats leaves the response alone. Refused time is answered even if
    // nothing was replayed, as the client has to be told where the server holds it.
    if (!bReplayed && !bRefusedTime)
    {
        return;
    }
    FNetMoveResponse& Response = Connection.MoveResponse;
    Response.TimeStamp = Connection.LastMoveTimeStamp;
    const FVector ServerLocation = Character->GetActorLocation();
    // The client is corrected on the first answer for a character, after refused time, when it did
    // not say where it ended, or when it ended too far from the server's place. Otherwise the
    // response just confirms the moves up to its time stamp.
    Response.bCorrection = bFirstMoves || bRefusedTime || !Update.bHasEndLocation ||
                           FVector::Dist(ServerLocation, Update.EndLocation) > MoveCorrectionToleranceCm;
    if (Response.bCorrection)
    {
        Response.Location = ServerLocation;
        Response.Velocity = Movement->Velocity;
        Response.MovementMode = static_cast<uint8>(Movement->GetMovementMode());
        // The first answer is sent as a correction whatever the client predicted, so it is not
        // counted as a misprediction.
        Statistics.MoveCorrections += bFirstMoves ? 0 : 1;
    }
    Connection.bHasMoveResponse = true;
}

// The refusal has to be sent before CloseConnection, which disconnects the peer. Detail reaches
// the client as well as the log, so it should hold nothing the player may not read. The connection
// is closed on return and callers must stop using it.
void UNetDriver::Refuse(UNetConnection& Connection, ENetRefusalReason Reason, const FString& Detail)
{
    FNetRefusalMessage Refusal;
    Refusal.Reason = Reason;
    Refusal.Detail = Detail;
    FBitWriter Writer(MaxNetPacketBytes);
    ENetMessageType Type = ENetMessageType::Refusal;
    SerializeMessageType(Writer, Type);
    Refusal.Serialize(Writer);
    Writer.Align();
    Send(Connection.Peer, ENetSendChannel::Reliable, Writer);
    UE_LOG(LogNet, Display, "Net: refused %s: %s (%s)", *Connection.Address, LexToString(Reason), *Detail);
    CloseConnection(Connection, FString::Printf("refused: %s", LexToString(Reason)));
}

// Ends a connection in any state and removes its player from the world. Marking it Closed first
// makes a nested call, for instance from game code during logout, return at once, and tells
// RunRemoteCalls to stop. Code that loops over Connections must allow for the entry being removed.
void UNetDriver::CloseConnection(UNetConnection& Connection, const FString& Reason)
{
    if (Connection.State == UNetConnection::EState::Closed)
    {
        return;
    }
    const bool bWasOpen = Connection.State == UNetConnection::EState::Open;
    Connection.State = UNetConnection::EState::Closed;
    // How far the player's pawn got from where it joined, for the leave line.
    const APlayerController* LeavingController = Connection.PlayerController.Get();
    const APawn* LeavingPawn = LeavingController != nullptr ? LeavingController->GetPawn() : nullptr;
    // Taken before the logout and the destruction below, after which the pawn may be gone.
    const double MovedCm =
        LeavingPawn != nullptr ? FVector::Dist(LeavingPawn->GetActorLocation(), Connection.JoinLocation) : 0.0;
    if (Transport != nullptr)
    {
        Transport->Disconnect(Connection.Peer);
    }
    if (APlayerController* Controller = Connection.PlayerController.Get())
    {
        UWorld* Current = World.Get();
        if (AGameModeBase* GameMode = Current != nullptr ? Current->GetAuthGameMode() : nullptr)
        {
            // The game mode hears of the logout while controller and player state still exist. The
            // player state goes next, as it is reached through the controller.
            GameMode->Logout(Controller);
        }
        if (APlayerState* PlayerState = Controller->GetPlayerState())
        {
            PlayerState->Destroy();
        }
        Controller->Destroy();
    }
    Connections.Remove(&Connection);
    if (bWasOpen)
    {
        UE_LOG(LogNet, Display, "Net: player %d left: %s (its pawn ended %.0f cm from where it joined; %d connected)",
               Connection.ConnectionId, *Reason, MovedCm, GetNumClientConnections());
    }
    Connection.MarkAsGarbage();
}

// Closes connections in any state that have been silent too long, including those still waiting
// for a hello. It walks backwards because closing removes the entry: taking out index 3 only
// shifts entries already checked.
void UNetDriver::ServerCheckTimeouts()
{
    for (int32 Index = Connections.Num() - 1; Index >= 0; --Index)
    {
        UNetConnection* Connection = Connections[Index].Get();
        if (Connection != nullptr && NowSeconds - Connection->LastReceiveSeconds > ConnectionTimeoutSeconds)
        {
            CloseConnection(*Connection, "timed out");
        }
    }
}

void UNetDriver::ServerSendSnapshots()
{
    // The small margin absorbs rounding in the summed intervals, which could otherwise put a due
    // snapshot off by a whole tick.
    if (NowSeconds + 1e-9 < NextSnapshotSeconds)
    {
        return;
    }
    const double Interval = 1.0 / UpdateRate;
    // Steps from the planned time, not from now, so late ticks do not lower the rate: at 20 per
    // second, one due at 1.00 and sent at 1.02 is followed by 1.05. After a long stall now wins,
    // so the missed snapshots are not sent in a burst.
    NextSnapshotSeconds = std::max(NextSnapshotSeconds + Interval, NowSeconds);
    for (int32 Index = 0; Index < Connections.Num(); ++Index)
    {
        UNetConnection* Connection = Connections[Index].Get();
        if (Connection != nullptr && Connection->State == UNetConnection::EState::Open)
        {
            ServerSendSnapshot(*Connection);
        }
    }
}

// Writes the differences between the world as this viewer receives it and the last snapshot the
// client acknowledged. State collects what the client will hold after reading the packet, not what
// the world holds; it is kept because an acknowledgement can make it the next baseline.
void UNetDriver::ServerSendSnapshot(UNetConnection& Connection)
{
    UWorld* Current = World.Get();
    if (Current == nullptr)
    {
        return;
    }
    // Points into SentSnapshots, so that list must not change before the packet is finished. It
    // stays null while AckedSequence is 0, and the snapshot is then written whole.
    const FNetSnapshotState* Baseline = nullptr;
    for (const FNetSnapshotState& Sent : Connection.SentSnapshots)
    {
        if (Sent.Sequence == Connection.AckedSequence)
        {
            Baseline = &Sent;
        }
    }

    const APlayerController* Viewer = Connection.PlayerController.Get();
    FNetSnapshotState State;
    State.Sequence = Connection.NextSequence;
    State.ServerMilliseconds = FNetSnapshotHeader::ToMilliseconds(Current->GetTimeSeconds());
    const int32 ElapsedMilliseconds =
        Baseline != nullptr ? static_cast<int32>(State.ServerMilliseconds - Baseline->ServerMilliseconds) : 0;
    FBitWriter Entries(MaxNetPacketBytes);
    int32 NumEntries = 0;
    // The calls come first (they are small, and reliable ones wait for room): the entries get the room left beside
    // them, the message type and the largest header (one with a correction and the most entries). They are
    // written after the entries, against the places the snapshot leaves the client with.
    const int32 CallBits = Connection.Calls.GetWriteBits();
    FNetSnapshotHeader LargestHeader;
    // The oldest baseline, and a time since it that is nowhere near what its age takes.
    LargestHeader.Sequence = FNetSnapshotHeader::MaxBaselineAge + 1;
    LargestHeader.Baseline = 1;
    LargestHeader.ServerMilliseconds = std::numeric_limits<uint32>::max();
    LargestHeader.bHasEcho = true;
    LargestHeader.bHasMoveResponse = true;
    LargestHeader.MoveResponse.bCorrection = true;
    // A time stamp that differs from the reference in all its bits.
    LargestHeader.MoveResponse.TimeStamp = -std::numeric_limits<float>::max();
    LargestHeader.NumEntries = FNetSnapshotHeader::MaxEntries;
    // Runs the real serialization just to count bits, so the reserve follows the header format
    // when fields are added.
    FBitMeasurer HeaderBits;
    ENetMessageType SnapshotType = ENetMessageType::Snapshot;
    SerializeMessageType(HeaderBits, SnapshotType);
    LargestHeader.Serialize(HeaderBits);
    // One byte is held back for the final Align. With a 1200-byte packet, 300 header bits and 400
    // call bits, the entries get 1199 * 8 - 700 = 8892 bits.
    const int32 BudgetBits = (MaxNetPacketBytes - 1) * 8 - HeaderBits.GetNumBits() - CallBits;
    // Every relevant actor as the connection receives it now, and every actor of the baseline that is not relevant
    // any more, by id: the entries go in the order of their ids.
    struct FPendingEntry
    {
        FNetActorState Current;
        // Null when the baseline does not have the actor, which is then written as new.
        const FNetActorState* Baseline = nullptr;
        bool bGone = false;
    };
    std::map<uint32, FPendingEntry> Pending;
    for (TActorIterator<AActor> It(Current); It; ++It)
    {
        AActor* Actor = *It;
        // An id is assigned when an actor is first relevant to some connection, and SendRemoteCall
        // refuses actors without one.
        const uint32 NetId = IsNetRelevantFor(*Actor, Viewer) ? Registry.GetOrAssign(*Actor) : 0;
        if (NetId == 0)
        {
            continue;
        }
        // Without a baseline the end iterator is only a placeholder of a matching type; the next
        // line tests Baseline before comparing.
        const auto Before = Baseline != nullptr ? Baseline->Actors.find(NetId) : State.Actors.end();
        FPendingEntry& Entry = Pending[NetId];
        Entry.Baseline = Baseline != nullptr && Before != Baseline->Actors.end() ? &Before->second : nullptr;
        const auto First = Connection.FirstSent.find(NetId);
        CaptureActorState(*Actor, Registry, Viewer, First != Connection.FirstSent.end() ? &First->second : nullptr,
                          Entry.Current);
        if (First == Connection.FirstSent.end())
        {
            // Stored as a copy, since Entry.Current is moved into State further down. Later
            // captures of this actor for this connection are given this first state.
            Connection.FirstSent.emplace(NetId, Entry.Current);
        }
    }
    // Forgets actors that are no longer relevant, so one that returns starts afresh. This has to
    // run before the baseline's gone actors are added to Pending, or they would count as present.
    for (auto First = Connection.FirstSent.begin(); First != Connection.FirstSent.end();)
    {
        First = Pending.count(First->first) != 0 ? std::next(First) : Connection.FirstSent.erase(First);
    }
    if (Baseline != nullptr)
    {
        for (const auto& [NetId, Gone] : Baseline->Actors)
        {
            if (Pending.count(NetId) == 0)
            {
                Pending[NetId] = FPendingEntry{FNetActorState(), &Gone, true};
            }
        }
    }
    uint32 PreviousNetId = 0;
    for (auto& [NetId, Pended] : Pending)
    {
        // Each entry gets its own writer, so its size is known before it is added. One that does
        // not fit is skipped, and a smaller one after it may still go in.
        FBitWriter Entry(MaxNetPacketBytes);
        if (Pended.bGone)
        {
            WriteGoneEntry(Entry, NetId, PreviousNetId);
        }
        const bool bWritten =
            NumEntries < FNetSnapshotHeader::MaxEntries &&
            (Pended.bGone ||
             WriteActorEntry(Entry, NetId, PreviousNetId, Pended.Current, Pended.Baseline, ElapsedMilliseconds));
        if (!bWritten || Entries.GetNumBits() + Entry.GetNumBits() > BudgetBits)
        {
            // Unchanged, or no room this time: the actor stays as the baseline has it, and a change goes in a later
            // snapshot.
            if (Pended.Baseline != nullptr)
            {
                // Also holds for a gone actor without room: it stays in State and is reported gone
                // again later. A new actor without room is left out of State and so is still new
                // next time.
                State.Actors[NetId] = *Pended.Baseline;
            }
            continue;
        }
        FNetBits::FromWriter(Entry).WriteTo(Entries);
        if (!Pended.bGone)
        {
            State.Actors[NetId] = std::move(Pended.Current);
        }
        // Advanced only for entries really written, because the reader can count only from ids it
        // has seen.
        PreviousNetId = NetId;
        ++NumEntries;
    }

    FBitWriter Calls(MaxNetPacketBytes);
    Connection.Calls.Write(Calls, &State);

    FNetSnapshotHeader Header;
    Header.Sequence = State.Sequence;
    Header.Baseline = Baseline != nullptr ? Baseline->Sequence : 0;
    Header.ServerMilliseconds = State.ServerMilliseconds;
    Header.BaselineMilliseconds = Baseline != nullptr ? Baseline->ServerMilliseconds : 0;
    Header.UpdateRate = UpdateRate;
    Header.bHasEcho = Connection.LastAckPacketSequence != 0;
    Header.EchoPacketSequence = Connection.LastAckPacketSequence;
    Header.bHasMoveResponse = Connection.bHasMoveResponse;
    Header.MoveResponse = Connection.MoveResponse;
    Header.EchoNewestMoveTimeStamp = Connection.EchoNewestMoveTimeStamp;
    // How long the server has held the echoed client time, so that wait can be told apart from
    // time on the network.
    Header.EchoHeldSeconds = static_cast<float>(NowSeconds - Connection.LastClientTimeReceivedSeconds);
    Header.NumEntries = NumEntries;
    FBitWriter Writer(MaxNetPacketBytes);
    ENetMessageType Type = ENetMessageType::Snapshot;
    SerializeMessageType(Writer, Type);
    Header.Serialize(Writer);
    FNetBits::FromWriter(Entries).WriteTo(Writer);
    FNetBits::FromWriter(Calls).WriteTo(Writer);
    Writer.Align();
    // Returns before the sequence, the kept snapshots and the pending move response change, so the
    // next attempt uses the same number.
    if (!Writer.IsOk())
    {
        UE_LOG(LogNet, Error, "Net: the snapshot for player %d does not fit in a packet", Connection.ConnectionId);
        return;
    }
    Send(Connection.Peer, ENetSendChannel::Unreliable, Writer);
    Connection.bHasMoveResponse = false;
    // Wraps from MaxSequence to 1 and skips 0, which stands for no snapshot in AckedSequence and
    // in the header's baseline.
    Connection.NextSequence = Connection.NextSequence % NetProtocol::MaxSequence + 1;
    // State is moved away here, so the calls and the header, which use it, must be written before.
    Connection.SentSnapshots.push_back(std::move(State));
    Connection.SentSnapshotTimes.push_back(NowSeconds);
    while (static_cast<int32>(Connection.SentSnapshots.size()) > UNetConnection::MaxKeptSnapshots)
    {
        Connection.SentSnapshots.pop_front();
        Connection.SentSnapshotTimes.pop_front();
        // If the oldest snapshot left is newer than the acknowledged one, that one was just
        // dropped: with 5 acknowledged and 6 now at the front, no baseline remains.
        if (Connection.SentSnapshots.front().Sequence > Connection.AckedSequence)
        {
            // The acknowledged snapshot is gone: the next one is sent whole.
            Connection.AckedSequence = 0;
        }
    }
}
