// The game mode on a dedicated server: nobody is there when the level begins, so the play session starts when the
// first player joins, however late, and that player is its human.
#include "NetTestFixture.h"

#include "HCGameMode.h"
#include "HCPlayerCharacter.h"
#include "HCPlaySession.h"
#include "HCVitalsComponent.h"
#include "World/ActorIterator.h"

#include <gtest/gtest.h>

namespace
{
int32 CountSessions(const UWorld* World)
{
    int32 Count = 0;
    for (TActorIterator<AHCPlaySession> It(World); It; ++It)
    {
        ++Count;
    }
    return Count;
}

// Adds a client and steps until its player character has arrived.
bool JoinPlayer(FNetTestSession& Session)
{
    FNetTestWorld& Client = Session.AddClient();
    return Session.StepUntil([&Client] {
        const APlayerController* Controller = Client.GetLocalController();
        return Controller != nullptr && Cast<AHCPlayerCharacter>(Controller->GetPawn()) != nullptr;
    });
}
}

TEST(GameModeOnADedicatedServer, StartsTheSessionForTheFirstPlayerToJoinEvenAfterTenSeconds)
{
    FNetTestSession Session(FNetLinkSettings(), AHCGameMode::StaticClass());
    // The server's level asks for the session as a map opened with "?Session" does.
    Session.Server->World->URL.Op.Add(TEXT("Session"));
    Session.Step(12 * 60);
    EXPECT_EQ(CountSessions(Session.Server->World), 0);

    ASSERT_TRUE(JoinPlayer(Session));
    Session.Step(2);
    ASSERT_EQ(CountSessions(Session.Server->World), 1);
    const AHCPlaySession* PlaySession = *TActorIterator<AHCPlaySession>(Session.Server->World);
    EXPECT_TRUE(PlaySession->IsCountingDown());
    EXPECT_EQ(PlaySession->GetSquad().Num(), 5);
    const UNetConnection* Connection = Session.ServerConnectionOf(*Session.Clients[0]);
    ASSERT_NE(Connection, nullptr);
    const auto* Joined = Cast<AHCPlayerCharacter>(Connection->PlayerController->GetPawn());
    ASSERT_NE(Joined, nullptr);
    // Binding makes the human one of the squad.
    EXPECT_EQ(Joined->GetVitals()->TeamId, 1);

    // A second player joins the running session instead of starting another one.
    ASSERT_TRUE(JoinPlayer(Session));
    Session.Step(2);
    EXPECT_EQ(CountSessions(Session.Server->World), 1);
}
