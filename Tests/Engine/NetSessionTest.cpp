// A server and clients in one process: joining with roles and links, leaving both ways, refusals that name
// their reason, timeouts, server time and ping.
#include "NetTestFixture.h"

#include "World/GameStateBase.h"
#include "World/PlayerState.h"

#include <gtest/gtest.h>

namespace
{
// Sends Bytes as a raw client's first packet and returns the refusal reason the server answers with, or
// Count when it answers with anything else.
ENetRefusalReason RefusalFor(FNetTestSession& Session, const TArray<uint8>& Bytes)
{
    // A bare transport without a net driver, so that the first packet can hold bytes that a driver
    // would not send.
    std::unique_ptr<FLoopbackTransport> Raw = Session.Network.Connect(FNetTestSession::ServerAddress);
    bool bSent = false;
    // Waits up to 60 frames, one second. A server that stays silent ends in the same Count as one
    // that answers with another message.
    for (int32 Frame = 0; Frame < 60; ++Frame)
    {
        // The step comes before the poll, because only Step moves the network's clock and lets the
        // server receive and answer.
        Session.Step();
        FNetTransportEvent Event;
        while (Raw->Poll(Event))
        {
            // The packet can go out only once the transport reports its connection, and bSent
            // keeps it to one.
            if (Event.Type == FNetTransportEvent::EType::Connected && !bSent)
            {
                bSent = Raw->Send(FLoopbackTransport::ServerPeer, ENetSendChannel::Reliable, Bytes);
            }
            if (Event.Type == FNetTransportEvent::EType::Received)
            {
                FBitReader Reader(Event.Data.GetData(), Event.Data.Num());
                ENetMessageType Type = ENetMessageType::Count;
                FNetRefusalMessage Refusal;
                // The order of the conditions matters: reading the type moves the reader on to the
                // body, which is read as a refusal only when the type says so.
                if (SerializeMessageType(Reader, Type) && Type == ENetMessageType::Refusal && Refusal.Serialize(Reader))
                {
                    return Refusal.Reason;
                }
                return ENetRefusalReason::Count;
            }
        }
    }
    return ENetRefusalReason::Count;
}

TArray<uint8> HelloBytes(uint32 Version)
{
    // Lays the message out as type, then body, then padding to a whole byte. The version is a
    // parameter so that a test can send one that the server does not speak.
    FBitWriter Writer;
    ENetMessageType Type = ENetMessageType::Hello;
    SerializeMessageType(Writer, Type);
    FNetHelloMessage Hello;
    Hello.ProtocolVersion = Version;
    Hello.Serialize(Writer);
    Writer.Align();
    return Writer.GetBytes();
}
}

TEST(NetSession, ClientsJoinWithTheirOwnControllerAndPawnAndTheRightRoles)
{
    FNetTestSession Session;
    ASSERT_TRUE(Session.Join(2));
    EXPECT_EQ(Session.Server->Driver->GetNumClientConnections(), 2);
    FNetTestWorld& First = *Session.Clients[0];
    FNetTestWorld& Second = *Session.Clients[1];
    // Join waits only for each client's own pawn. The copy of the second player's pawn may reach
    // the first client some frames later.
    ASSERT_TRUE(Session.StepUntil([&] {
        return First.FindCopyOf<ANetTestCharacter>(Session.ServerPawnOf(Second), *Session.Server->Driver) != nullptr;
    }));

    for (FNetTestWorld* Client : {&First, &Second})
    {
        // Neither pointer is checked here, since a successful Join means that the client has a
        // pawn, which GetLocalPawn finds through the controller.
        APlayerController* Controller = Client->GetLocalController();
        ANetTestCharacter* Pawn = Client->GetLocalPawn();
        EXPECT_EQ(Controller->GetLocalRole(), ROLE_AutonomousProxy);
        EXPECT_EQ(Pawn->GetLocalRole(), ROLE_AutonomousProxy);
        EXPECT_EQ(Pawn->GetRemoteRole(), ROLE_Authority);
        EXPECT_TRUE(Pawn->IsLocallyControlled());
        EXPECT_EQ(Pawn->GetOwner(), Controller);
        EXPECT_NE(Controller->GetPlayerState(), nullptr) << "the player state arrives and is linked";
        EXPECT_EQ(Client->World->GetNumPlayerControllers(), 1) << "no copy of another player's controller";

        ANetTestCharacter* ServerPawn = Session.ServerPawnOf(*Client);
        ASSERT_NE(ServerPawn, nullptr);
        // The server's roles mirror the client's: what is local on one side is remote on the
        // other.
        EXPECT_EQ(ServerPawn->GetLocalRole(), ROLE_Authority);
        EXPECT_EQ(ServerPawn->GetRemoteRole(), ROLE_AutonomousProxy);
        // Authority is not local control: the player who steers this pawn sits in another world.
        EXPECT_FALSE(ServerPawn->IsLocallyControlled());
    }
    const ANetTestCharacter* OtherOnFirst =
        First.FindCopyOf<ANetTestCharacter>(Session.ServerPawnOf(Second), *Session.Server->Driver);
    EXPECT_EQ(OtherOnFirst->GetLocalRole(), ROLE_SimulatedProxy);
    EXPECT_FALSE(OtherOnFirst->IsLocallyControlled());
    EXPECT_NE(OtherOnFirst, First.GetLocalPawn());
}

TEST(NetSession, AClientThatLeavesTakesItsPawnFromEveryWorld)
{
    FNetTestSession Session;
    ASSERT_TRUE(Session.Join(2));
    FNetTestWorld& Staying = *Session.Clients[0];
    FNetTestWorld& Leaving = *Session.Clients[1];
    const ANetTestCharacter* LeavingPawn = Session.ServerPawnOf(Leaving);
    // The id is taken while the pawn is still alive, so that the staying client can be asked about
    // its copy after the server's actor is gone.
    const uint32 LeavingPawnId = Session.Server->Driver->GetActorRegistry().Find(LeavingPawn);
    // The staying client must have the copy first, or finding none later would prove nothing.
    ASSERT_TRUE(Session.StepUntil([&] { return Staying.Driver->GetActorRegistry().FindActor(LeavingPawnId); }));

    Leaving.Driver->Shutdown("the player quits");
    ASSERT_TRUE(Session.StepUntil([&] { return Session.Server->Driver->GetNumClientConnections() == 1; }));
    EXPECT_FALSE(IsValid(LeavingPawn));
    EXPECT_TRUE(Session.StepUntil([&] { return Staying.Driver->GetActorRegistry().FindActor(LeavingPawnId) == nullptr; }));
    EXPECT_TRUE(Staying.Driver->IsConnected());
}

TEST(NetSession, AClientWhoseServerGoesClosesWithTheReasonAndItsCopiesGo)
{
    FNetTestSession Session;
    ASSERT_TRUE(Session.Join(1));
    FNetTestWorld& Client = *Session.Clients[0];
    Session.Server->Driver->Shutdown("the server stops");
    ASSERT_TRUE(Session.StepUntil([&] { return Client.Driver->IsClosed(); }));
    // This is the client's own wording; the text given to the server's Shutdown does not show up
    // here.
    EXPECT_EQ(Client.Driver->GetCloseReason(), "the server closed the connection");
    // The pawn is looked for one frame after the driver has closed.
    Session.Step();
    EXPECT_EQ(Client.GetLocalPawn(), nullptr);
}

TEST(NetSession, ASilentPeerTimesOutOnBothSides)
{
    FNetTestSession Session;
    ASSERT_TRUE(Session.Join(1));
    FNetTestWorld& Client = *Session.Clients[0];
    // Neither side calls Shutdown, so each has to notice the silence by itself.
    Session.Network.SetCut(true);
    // The timeout in frames at 60 per second, with half a second to spare. A timeout of 10 s would
    // give 630 frames, more than the 300 that StepUntil allows by default.
    const int32 TimeoutFrames = static_cast<int32>(Client.Driver->ConnectionTimeoutSeconds * 60.0) + 30;
    ASSERT_TRUE(Session.StepUntil([&] { return Client.Driver->IsClosed(); }, TimeoutFrames));
    EXPECT_TRUE(Client.Driver->GetCloseReason().Contains("timed out"));
    // The server may have heard its last packet a little later than the client did, so it gets
    // another second.
    EXPECT_TRUE(Session.StepUntil([&] { return Session.Server->Driver->GetNumClientConnections() == 0; }, 60));
}

TEST(NetSession, AClientWithNoServerClosesAtOnce)
{
    FNetTestSession Session;
    // AddClient would connect to the server's address, so this client is built by hand. It still
    // goes into Clients, because Step ticks only the worlds listed there.
    FNetTestWorld& Client = *Session.Clients.emplace_back(std::make_unique<FNetTestWorld>(FName("Lonely"), false));
    Client.Driver->InitConnect(Session.Network.Connect(99), FString());
    Client.Driver->SetWorld(Client.World);
    // Ten frames are a sixth of a second, so the close has to come from the failed connection and
    // not from a timeout.
    ASSERT_TRUE(Session.StepUntil([&] { return Client.Driver->IsClosed(); }, 10));
    EXPECT_EQ(Client.Driver->GetCloseReason(), "the server could not be reached");
}

TEST(NetSession, RefusalsNameTheirReason)
{
    FNetTestSession Session;
    EXPECT_EQ(RefusalFor(Session, HelloBytes(NetProtocol::Version + 1)), ENetRefusalReason::WrongVersion);
    EXPECT_EQ(RefusalFor(Session, TArray<uint8>{0xff, 0x13}), ENetRefusalReason::MalformedHello);
    TArray<uint8> Truncated = HelloBytes(NetProtocol::Version);
    // A hello with the right version, cut to two bytes, must be refused for its form and not for
    // its version.
    Truncated.SetNum(2);
    EXPECT_EQ(RefusalFor(Session, Truncated), ENetRefusalReason::MalformedHello);
    // Refused peers must not stay behind as connections.
    EXPECT_EQ(Session.Server->Driver->GetNumClientConnections(), 0);

    // ANetTestGameMode::PreLogin looks for this option, and its message "banned" comes back in the
    // brackets of the close reason.
    FNetTestWorld& Banned = Session.AddClient("Banned=1");
    ASSERT_TRUE(Session.StepUntil([&] { return Banned.Driver->IsClosed(); }));
    EXPECT_EQ(Banned.Driver->GetCloseReason(), "the server refused the connection: login refused (banned)");

    // With room for one, this Join also shows that the clients refused above hold no place.
    Session.Server->Driver->MaxClients = 1;
    ASSERT_TRUE(Session.Join(1));
    FNetTestWorld& Extra = Session.AddClient();
    ASSERT_TRUE(Session.StepUntil([&] { return Extra.Driver->IsClosed(); }));
    EXPECT_TRUE(Extra.Driver->GetCloseReason().Contains("server full"));
    EXPECT_EQ(Session.Server->Driver->GetNumClientConnections(), 1);
}

TEST(NetSession, ServerTimeAndPingFollowTheLink)
{
    FNetLinkSettings Link;
    Link.DelaySeconds = 0.05;
    FNetTestSession Session(Link);
    ASSERT_TRUE(Session.Join(1));
    FNetTestWorld& Client = *Session.Clients[0];
    // Two seconds leave time for the round trip to be measured and for the player state to carry
    // the ping.
    Session.Step(120);
    const double RoundTrip = Client.Driver->GetRoundTripSeconds();
    // Two 50 ms legs, plus up to a frame on each side and a snapshot interval of waiting.
    EXPECT_GE(RoundTrip, 0.1 - 1e-4) << "the echoed times travel as floats";
    // The upper bound is 0.1 + 0.033 + 0.033, about 0.167 s.
    EXPECT_LE(RoundTrip, 0.1 + 2.0 / 60.0 + 1.0 / 30.0);
    const AGameStateBase* GameState = Client.World->GetGameState();
    ASSERT_NE(GameState, nullptr);
    // A client that took the newest time received as it stands would be at least one 50 ms leg
    // behind.
    EXPECT_NEAR(GameState->GetServerWorldTimeSeconds(), Session.Server->World->GetTimeSeconds(), 0.05);
    const APlayerState* ClientPlayerState = Client.GetLocalController()->GetPlayerState();
    // The ping is in milliseconds and the round trip in seconds: 0.12 s is a ping of 120.
    EXPECT_NEAR(ClientPlayerState->GetPingInMilliseconds(), RoundTrip * 1000.0, 1.0);
    const APlayerState* ServerPlayerState = Session.ServerConnectionOf(Client)->PlayerController->GetPlayerState();
    // The server's own figure also has to cover both 50 ms legs.
    EXPECT_GE(ServerPlayerState->GetPingInMilliseconds(), 100.0f);
}
