// The game's own networked code over the loopback link, unchanged: the weapon's ServerFire reaching the server
// and ClientShotResult coming back, replicated vitals attributes, and a predicted sprint under lag and loss.
#include "NetTestFixture.h"

#include "HCAttributeSet.h"
#include "HCDummyTarget.h"
#include "HCMovementComponent.h"
#include "HCPlayerCharacter.h"
#include "HCVitalsComponent.h"
#include "HCWeaponComponent.h"

#include <gtest/gtest.h>

// The test session's game mode with the game's player character as every player's pawn.
class AHCNetTestGameMode : public ANetTestGameMode
{
    GENERATED_BODY(AHCNetTestGameMode, ANetTestGameMode)

public:
    // Set in the constructor, so the class is in place before the first player joins.
    AHCNetTestGameMode() { DefaultPawnClass = AHCPlayerCharacter::StaticClass(); }
};

namespace
{
// Returns null while the client has no controller or no pawn of this class yet. JoinPlayers relies
// on that to tell who is still joining.
AHCPlayerCharacter* LocalPlayerCharacter(const FNetTestWorld& Client)
{
    const APlayerController* Controller = Client.GetLocalController();
    return Controller != nullptr ? Cast<AHCPlayerCharacter>(Controller->GetPawn()) : nullptr;
}

// Adds all clients first and then steps until each one has its own character, so they join at the
// same time. The result must be checked, because the helpers' pointers are used without a null
// test afterwards.
bool JoinPlayers(FNetTestSession& Session, int32 Count)
{
    for (int32 Index = 0; Index < Count; ++Index)
    {
        Session.AddClient();
    }
    return Session.StepUntil([&Session] {
        return std::all_of(Session.Clients.begin(), Session.Clients.end(),
                           [](const auto& Client) { return LocalPlayerCharacter(*Client) != nullptr; });
    });
}

// Goes from the client to its connection on the server, and from there to the controller and pawn.
// The result is the server's own object, not the client's copy, and is null if a link in that
// chain is absent.
AHCPlayerCharacter* ServerCharacterOf(const FNetTestSession& Session, const FNetTestWorld& Client)
{
    const UNetConnection* Connection = Session.ServerConnectionOf(Client);
    const APlayerController* Controller = Connection != nullptr ? Connection->PlayerController.Get() : nullptr;
    return Controller != nullptr ? Cast<AHCPlayerCharacter>(Controller->GetPawn()) : nullptr;
}
}

TEST(NetGame, AClientsShotReachesTheServerAndItsResultComesBack)
{
    FNetTestSession Session(FNetLinkSettings(), AHCNetTestGameMode::StaticClass());
    ASSERT_TRUE(JoinPlayers(Session, 1));
    FNetTestWorld& Client = *Session.Clients[0];
    AHCDummyTarget* Dummy = Session.Server->World->SpawnActor<AHCDummyTarget>(FVector(600.0, 0.0, 88.0),
                                                                             FRotator::ZeroRotator);
    ASSERT_NE(Dummy, nullptr);
    const UHCVitalsComponent* Vitals = Dummy->GetVitals();
    const float HealthBefore = Vitals->GetHealth();
    const float ShieldBefore = Vitals->GetShield();
    // Gives the dummy time to be replicated before its copy is looked up.
    Session.Step(60);
    AHCDummyTarget* DummyCopy = Client.FindCopyOf<AHCDummyTarget>(Dummy, *Session.Server->Driver);
    ASSERT_NE(DummyCopy, nullptr);
    // The attribute set has to have arrived too, before the copy's health is read.
    ASSERT_NE(DummyCopy->GetVitals()->GetAttributes(), nullptr);
    EXPECT_FLOAT_EQ(DummyCopy->GetVitals()->GetHealth(), HealthBefore);

    UHCWeaponComponent* Weapon = LocalPlayerCharacter(Client)->GetWeapon();
    Weapon->StartFire();
    // The trigger is held just long enough for the single shot counted below.
    Session.Step(2);
    Weapon->StopFire();
    // Leaves time for the shot to reach the server, and for the result and the changed vitals to
    // come back.
    Session.Step(30);

    const UHCWeaponComponent* ServerWeapon = ServerCharacterOf(Session, Client)->GetWeapon();
    EXPECT_EQ(ServerWeapon->ServerShots, 1);
    EXPECT_EQ(ServerWeapon->ServerHits, 1);
    EXPECT_EQ(Weapon->ClientHits, 1) << "ClientShotResult came back to the shooter";
    // The sum is compared because the damage may come off the shield, the health or both.
    EXPECT_LT(Vitals->GetHealth() + Vitals->GetShield(), HealthBefore + ShieldBefore);
    EXPECT_FLOAT_EQ(DummyCopy->GetVitals()->GetHealth(), Vitals->GetHealth()) << "the vitals attribute set replicates";
    EXPECT_FLOAT_EQ(DummyCopy->GetVitals()->GetShield(), Vitals->GetShield());
    EXPECT_EQ(Weapon->GetAmmo(), ServerWeapon->GetAmmo()) << "the owner-only ammo reaches its owner";
    EXPECT_EQ(Session.Server->Driver->GetStatistics().CallsRefused, 0u);
}

TEST(NetGame, APredictedSprintUnderLagAndLossEndsWhereTheServerSays)
{
    FNetLinkSettings Link;
    Link.DelaySeconds = 0.1;
    Link.JitterSeconds = 0.02;
    Link.LossFraction = 0.05f;
    // A fixed seed is meant to keep the jitter and loss the same from run to run.
    Link.Seed = 9;
    FNetTestSession Session(Link, AHCNetTestGameMode::StaticClass());
    ASSERT_TRUE(JoinPlayers(Session, 2));
    FNetTestWorld& Runner = *Session.Clients[0];
    Session.Step(60);
    AHCPlayerCharacter* Local = LocalPlayerCharacter(Runner);
    const AHCPlayerCharacter* ServerCharacter = ServerCharacterOf(Session, Runner);
    // Read after the settling steps, so corrections made while joining are not counted against the
    // sprint.
    const uint64 CorrectionsBefore = Session.Server->Driver->GetStatistics().MoveCorrections;

    // Set on the client only; the server can learn of it only through the moves it receives.
    Local->GetHCMovement()->bWantsToSprint = true;
    float TopServerSpeed = 0.0f;
    for (int32 Frame = 0; Frame < 150; ++Frame)
    {
        Local->AddMovementInput(FVector(1.0, 0.0, 0.0), 1.0f);
        Session.Step();
        // The server trails the client, so its highest speed is kept rather than the speed at one
        // chosen frame. Walking would peak at 450, far outside the tolerance around 700.
        TopServerSpeed = std::max(TopServerSpeed, static_cast<float>(ServerCharacter->GetVelocity().Size2D()));
    }
    Local->GetHCMovement()->bWantsToSprint = false;
    // With no more input, the moves still under way arrive and both characters come to rest, so
    // their positions can be compared.
    Session.Step(60);

    EXPECT_NEAR(TopServerSpeed, 700.0f, 5.0f) << "the sprint flag reached the server with the moves";
    EXPECT_LT(FVector::Dist(Local->GetActorLocation(), ServerCharacter->GetActorLocation()), 1.0);
    // An unchanged count means that lag and loss alone did not make the server correct the client.
    EXPECT_EQ(Session.Server->Driver->GetStatistics().MoveCorrections, CorrectionsBefore);
}
