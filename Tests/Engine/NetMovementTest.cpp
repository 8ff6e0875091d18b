// Character movement across the net: the client predicts with saved moves, the server replays them through the
// same step, and corrections bring the client to where the server says (a teleport included); moves that run
// ahead of the server's clock are refused.
#include "NetTestFixture.h"

#include "Movement/CharacterMovementComponent.h"

#include <gtest/gtest.h>

namespace
{
FNetLinkSettings LaggyLink()
{
    FNetLinkSettings Link;
    Link.DelaySeconds = 0.1;
    Link.JitterSeconds = 0.02;
    Link.LossFraction = 0.05f;
    Link.Seed = 5;
    return Link;
}

// Frames with the same movement input on the client's own pawn before each.
void WalkFor(FNetTestSession& Session, FNetTestWorld& Client, const FVector& Input, int32 Frames)
{
    for (int32 Frame = 0; Frame < Frames; ++Frame)
    {
        Client.GetLocalPawn()->AddMovementInput(Input, 1.0f);
        Session.Step();
    }
}

double Distance(const AActor* A, const AActor* B)
{
    return FVector::Dist(A->GetActorLocation(), B->GetActorLocation());
}
}

TEST(NetMovement, APredictedWalkOverALaggyLinkEndsWhereTheServerSaysWithoutCorrections)
{
    FNetTestSession Session(LaggyLink());
    ASSERT_TRUE(Session.Join(2));
    FNetTestWorld& Walker = *Session.Clients[0];
    FNetTestWorld& Watcher = *Session.Clients[1];
    Session.Step(60);
    const ANetTestCharacter* ServerPawn = Session.ServerPawnOf(Walker);
    const FVector Start = ServerPawn->GetActorLocation();
    const uint64 CorrectionsBefore = Session.Server->Driver->GetStatistics().MoveCorrections;

    WalkFor(Session, Walker, FVector(1.0, 0.0, 0.0), 120);
    WalkFor(Session, Walker, FVector(0.6, 0.8, 0.0), 60);
    Session.Step(60);

    EXPECT_GT(ServerPawn->GetActorLocation().X - Start.X, 500.0) << "the server's copy walked";
    EXPECT_LT(Distance(Walker.GetLocalPawn(), ServerPawn), 1.0);
    EXPECT_EQ(Session.Server->Driver->GetStatistics().MoveCorrections, CorrectionsBefore)
        << "replaying the client's moves gives the client's result";
    EXPECT_EQ(Walker.Driver->GetStatistics().PacketsRejected, 0u);
    EXPECT_EQ(Session.Server->Driver->GetStatistics().CallsRefused, 0u);
    const AActor* Watched = Watcher.FindCopyOf<ANetTestCharacter>(ServerPawn, *Session.Server->Driver);
    ASSERT_NE(Watched, nullptr);
    // Places travel in whole centimetres: half of one on each axis at most.
    EXPECT_LT(Distance(Watched, ServerPawn), 0.87) << "another client sees it where the server has it, once still";
}

TEST(NetMovement, AServerTeleportCorrectsTheOwningClient)
{
    FNetTestSession Session(LaggyLink());
    ASSERT_TRUE(Session.Join(1));
    FNetTestWorld& Client = *Session.Clients[0];
    WalkFor(Session, Client, FVector(1.0, 0.0, 0.0), 60);
    ANetTestCharacter* ServerPawn = Session.ServerPawnOf(Client);
    ServerPawn->SetActorLocation(ServerPawn->GetActorLocation() + FVector(0.0, 800.0, 0.0), false, nullptr,
                                 ETeleportType::TeleportPhysics);
    WalkFor(Session, Client, FVector(1.0, 0.0, 0.0), 60);
    Session.Step(60);
    EXPECT_GT(Client.Driver->GetStatistics().MoveCorrections, 0u);
    EXPECT_LT(Distance(Client.GetLocalPawn(), ServerPawn), 1.0);
    EXPECT_GT(Client.GetLocalPawn()->GetActorLocation().Y, 700.0);
}

TEST(NetMovement, MovesThatRunAheadOfTheServersClockAreRefused)
{
    FNetTestSession Session;
    ASSERT_TRUE(Session.Join(1));
    FNetTestWorld& Client = *Session.Clients[0];
    Session.Step(30);
    ANetTestCharacter* ServerPawn = Session.ServerPawnOf(Client);
    const FVector Before = ServerPawn->GetActorLocation();

    // A hand-built update: a second of moves that claims ten seconds have passed since the last.
    FNetClientUpdateMessage Update;
    Update.PacketSequence = Session.ServerConnectionOf(Client)->LastAckPacketSequence + 100;
    for (int32 Index = 0; Index < FNetClientUpdateMessage::MaxMoves; ++Index)
    {
        FNetMove Move;
        Move.TimeStamp = 10.0f + Index * 0.125f;
        Move.DeltaTime = 0.125f;
        Move.Acceleration = FVector(2048.0, 0.0, 0.0);
        Update.Moves.Add(Move);
    }
    FBitWriter Writer;
    ENetMessageType Type = ENetMessageType::ClientUpdate;
    SerializeMessageType(Writer, Type);
    Update.Serialize(Writer);
    FNetCallChannel().Write(Writer, nullptr);
    Writer.Align();
    ASSERT_TRUE(Client.Driver->SendRawPacket(Writer.GetBytes(), ENetSendChannel::Unreliable));
    Session.Step(2);

    EXPECT_EQ(Session.Server->Driver->GetStatistics().CallsRefused, 1u);
    EXPECT_LT(FVector::Dist(ServerPawn->GetActorLocation(), Before), 1.0);
}
