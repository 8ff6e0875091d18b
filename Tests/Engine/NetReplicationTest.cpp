// Replication by snapshots: spawn and destroy on clients, conditions per connection, notifies with the old
// value, places, and convergence over a lossy, reordering link.
#include "NetTestFixture.h"

#include <gtest/gtest.h>

namespace
{
// A character spawned on the server, owned by the first client's controller.
ANetTestCharacter* SpawnOwnedBy(FNetTestSession& Session, const FNetTestWorld& Owner, const FVector& Location)
{
    ANetTestCharacter* Actor =
        Session.Server->World->SpawnActor<ANetTestCharacter>(Location, FRotator(0.0, 90.0, 0.0));
    // ServerConnectionOf returns null for a client the server has no connection for, so the caller
    // must have joined Owner first. The actor is owned by that controller but not possessed by it,
    // which is enough for the owner conditions to apply.
    Actor->SetOwner(Session.ServerConnectionOf(Owner)->PlayerController.Get());
    return Actor;
}
}

TEST(NetReplication, ConditionsDecideWhichConnectionReceivesAProperty)
{
    FNetTestSession Session;
    ASSERT_TRUE(Session.Join(2));
    FNetTestWorld& Owner = *Session.Clients[0];
    FNetTestWorld& Other = *Session.Clients[1];
    ANetTestCharacter* Actor = SpawnOwnedBy(Session, Owner, FVector(300.0, 0.0, 100.0));
    Actor->Test->Birth = 7;
    Actor->Test->Score = 3;
    Actor->Test->Secret = 11;
    Actor->Test->Public = 13;
    Actor->Test->Ranks = {4, 5, 6};
    // Both copies must exist before Birth changes below. If a copy were first sent after the
    // change, it would start with 8 and the check for 7 would fail.
    ASSERT_TRUE(Session.StepUntil([&] {
        return Owner.FindCopyOf<ANetTestCharacter>(Actor, *Session.Server->Driver) &&
               Other.FindCopyOf<ANetTestCharacter>(Actor, *Session.Server->Driver);
    }));
    // Score changes together with Birth so that there is proof of a later update: a copy showing
    // Score 4 and Birth 7 did hear from the server again.
    Actor->Test->Birth = 8;
    Actor->Test->Score = 4;
    Session.Step(10);

    const struct
    {
        FNetTestWorld* Client;
        int32 Score, Secret, Public, Birth;
    } Expected[] = {{&Owner, 4, 11, 0, 7}, {&Other, 4, 0, 13, 7}};
    for (const auto& Case : Expected)
    {
        const ANetTestCharacter* Copy = Case.Client->FindCopyOf<ANetTestCharacter>(Actor, *Session.Server->Driver);
        const std::string Where = *Case.Client->World->GetName();
        EXPECT_EQ(Copy->Test->Score, Case.Score) << Where;
        EXPECT_EQ(Copy->Test->Secret, Case.Secret) << Where << ": owner only";
        EXPECT_EQ(Copy->Test->Public, Case.Public) << Where << ": skip owner";
        EXPECT_EQ(Copy->Test->Birth, Case.Birth) << Where << ": initial only, later changes stay on the server";
        EXPECT_EQ(Copy->Test->Ranks, (TArray<int32>{4, 5, 6})) << Where;
        EXPECT_EQ(Copy->GetLocalRole(), ROLE_SimulatedProxy) << Where << ": owned, but not the player's pawn";
    }
}

TEST(NetReplication, NotifiesGetTheOldValueOncePerChange)
{
    FNetTestSession Session;
    ASSERT_TRUE(Session.Join(1));
    ANetTestCharacter* ServerPawn = Session.ServerPawnOf(*Session.Clients[0]);
    // The repeated 5 must cause no notify. Ten frames after each value let it arrive before the
    // next one replaces it; without them a client could go straight from 0 to 9.
    for (const int32 Score : {5, 5, 9})
    {
        ServerPawn->Test->Score = Score;
        Session.Step(10);
    }
    EXPECT_EQ(FNetEventLog::Count("Client1: OnRep_Score 0->5"), 1);
    EXPECT_EQ(FNetEventLog::Count("Client1: OnRep_Score 5->9"), 1);
    EXPECT_EQ(FNetEventLog::Count("Client1: OnRep_Score 5->5"), 0);
}

TEST(NetReplication, ActorsSpawnWhereTheServerHasThemAndGoWhenItDestroysThem)
{
    FNetTestSession Session;
    ASSERT_TRUE(Session.Join(2));
    ANetTestCharacter* Actor = SpawnOwnedBy(Session, *Session.Clients[0], FVector(250.25, -120.0, 88.0));
    ASSERT_TRUE(Session.StepUntil([&] {
        return std::all_of(Session.Clients.begin(), Session.Clients.end(), [&](const auto& Client) {
            // Client is an auto parameter, so its type is dependent and the call needs the
            // template keyword.
            return Client->template FindCopyOf<ANetTestCharacter>(Actor, *Session.Server->Driver) != nullptr;
        });
    }));
    // The copies already exist at the first place, so this move has to reach them as an update and
    // not as part of the spawn. 15 frames are 0.25 s.
    Actor->SetActorLocation(FVector(400.0, 10.0, 88.0));
    // Another machine's pawn is shown a tenth of a second behind the server.
    Session.Step(15);
    // Weak pointers let the test watch the copies go without keeping them alive.
    TArray<TWeakObjectPtr<ANetTestCharacter>> Copies;
    for (const auto& Client : Session.Clients)
    {
        ANetTestCharacter* Copy = Client->FindCopyOf<ANetTestCharacter>(Actor, *Session.Server->Driver);
        EXPECT_NEAR(FVector::Dist(Copy->GetActorLocation(), Actor->GetActorLocation()), 0.0, 0.05);
        EXPECT_NEAR(Copy->GetActorRotation().Yaw, 90.0, 0.01);
        Copies.Add(Copy);
    }
    Actor->Destroy();
    ASSERT_TRUE(Session.StepUntil([&] {
        return std::none_of(Copies.begin(), Copies.end(), [](const auto& Copy) { return Copy.IsValid(); });
    }));
}

TEST(NetReplication, StateConvergesOverALossyReorderingLinkAndNotifiesNeverGoBack)
{
    FNetLinkSettings Link;
    Link.DelaySeconds = 0.05;
    Link.JitterSeconds = 0.03;
    Link.LossFraction = 0.3f;
    Link.DuplicateFraction = 0.2f;
    Link.ReorderFraction = 0.2f;
    Link.Seed = 77;
    FNetTestSession Session(Link);
    ASSERT_TRUE(Session.Join(2));
    ANetTestCharacter* Actor = SpawnOwnedBy(Session, *Session.Clients[0], FVector(0.0, 500.0, 88.0));
    // Each score lasts 3 frames, or 50 ms, so on this link some may never be seen by a client.
    // Only the last value, 40 at X 400, is required.
    for (int32 Score = 1; Score <= 40; ++Score)
    {
        Actor->Test->Score = Score;
        Actor->SetActorLocation(FVector(Score * 10.0, 500.0, 88.0));
        Session.Step(3);
    }
    // A second without changes gives the last state time to get through despite the losses.
    Session.Step(60);
    for (const auto& Client : Session.Clients)
    {
        const ANetTestCharacter* Copy = Client->FindCopyOf<ANetTestCharacter>(Actor, *Session.Server->Driver);
        ASSERT_NE(Copy, nullptr);
        EXPECT_EQ(Copy->Test->Score, 40);
        EXPECT_NEAR(Copy->GetActorLocation().X, 400.0, 0.05);
    }
    // Without a lost packet the test would have shown nothing about loss. Packets lost, doubled or
    // out of order must not count as rejected.
    EXPECT_GT(Session.Clients[0]->Driver->GetStatistics().PacketsLost, 0u);
    EXPECT_EQ(Session.Clients[0]->Driver->GetStatistics().PacketsRejected, 0u);
    // Every notify moved the score forward: no old snapshot was applied after a newer one.
    for (const std::string& Event : FNetEventLog::Get())
    {
        int32 Before = 0;
        int32 After = 0;
        // %*s skips the world's name without counting it, so "Client1: OnRep_Score 3->7" returns 2
        // with Before 3 and After 7. Other events do not match and are passed over. Gaps between
        // scores are fine; steps back are not.
        if (std::sscanf(Event.c_str(), "%*s OnRep_Score %d->%d", &Before, &After) == 2)
        {
            EXPECT_LT(Before, After) << Event;
        }
    }
}
