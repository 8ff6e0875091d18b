// The game's own networked code over the loopback link, unchanged: the weapon's ServerFire reaching the server
// and ClientShotResult coming back, replicated vitals attributes, and a predicted sprint under lag and loss.
#include "NetTestFixture.h"

#include "HCAttributeSet.h"
#include "HCDummyTarget.h"
#include "HCMovementComponent.h"
#include "HCPlayerCharacter.h"
#include "HCRewindComponent.h"
#include "HCVitalsComponent.h"
#include "HCWeaponComponent.h"
#include "Net/NetProxyInterpolation.h"

#include <gtest/gtest.h>

// The test session's game mode with the game's player character as every player's pawn.
class AHCNetTestGameMode : public ANetTestGameMode
{
    GENERATED_BODY(AHCNetTestGameMode, ANetTestGameMode)

public:
    AHCNetTestGameMode() { DefaultPawnClass = AHCPlayerCharacter::StaticClass(); }
};

namespace
{
AHCPlayerCharacter* LocalPlayerCharacter(const FNetTestWorld& Client)
{
    const APlayerController* Controller = Client.GetLocalController();
    return Controller != nullptr ? Cast<AHCPlayerCharacter>(Controller->GetPawn()) : nullptr;
}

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
    Session.Step(60);
    AHCDummyTarget* DummyCopy = Client.FindCopyOf<AHCDummyTarget>(Dummy, *Session.Server->Driver);
    ASSERT_NE(DummyCopy, nullptr);
    ASSERT_NE(DummyCopy->GetVitals()->GetAttributes(), nullptr);
    EXPECT_FLOAT_EQ(DummyCopy->GetVitals()->GetHealth(), HealthBefore);

    UHCWeaponComponent* Weapon = LocalPlayerCharacter(Client)->GetWeapon();
    Weapon->StartFire();
    Session.Step(2);
    Weapon->StopFire();
    Session.Step(30);

    const UHCWeaponComponent* ServerWeapon = ServerCharacterOf(Session, Client)->GetWeapon();
    EXPECT_EQ(ServerWeapon->ServerShots, 1);
    EXPECT_EQ(ServerWeapon->ServerHits, 1);
    EXPECT_EQ(Weapon->ClientHits, 1) << "ClientShotResult came back to the shooter";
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
    Link.Seed = 9;
    FNetTestSession Session(Link, AHCNetTestGameMode::StaticClass());
    ASSERT_TRUE(JoinPlayers(Session, 2));
    FNetTestWorld& Runner = *Session.Clients[0];
    Session.Step(60);
    AHCPlayerCharacter* Local = LocalPlayerCharacter(Runner);
    const AHCPlayerCharacter* ServerCharacter = ServerCharacterOf(Session, Runner);
    const uint64 CorrectionsBefore = Session.Server->Driver->GetStatistics().MoveCorrections;

    Local->GetHCMovement()->bWantsToSprint = true;
    float TopServerSpeed = 0.0f;
    for (int32 Frame = 0; Frame < 150; ++Frame)
    {
        Local->AddMovementInput(FVector(1.0, 0.0, 0.0), 1.0f);
        Session.Step();
        TopServerSpeed = std::max(TopServerSpeed, static_cast<float>(ServerCharacter->GetVelocity().Size2D()));
    }
    Local->GetHCMovement()->bWantsToSprint = false;
    Session.Step(60);

    EXPECT_NEAR(TopServerSpeed, 700.0f, 5.0f) << "the sprint flag reached the server with the moves";
    EXPECT_LT(FVector::Dist(Local->GetActorLocation(), ServerCharacter->GetActorLocation()), 1.0);
    EXPECT_EQ(Session.Server->Driver->GetStatistics().MoveCorrections, CorrectionsBefore);
}

// A client's shot carries its estimate of the server's time when it fired, and the other pawns it saw then stood
// where the server had them the proxy delay before that time: lag compensation rewinds to what the shooter saw
// when hc.LagCompInterpDelay is that delay, and a proxy delay later at the variable's default of 0.
TEST(NetGame, AShotCarriesTheServerTimeItWasFiredAtAndTheShooterSawOthersTheProxyDelayBefore)
{
    FNetLinkSettings Link;
    Link.DelaySeconds = 0.05;
    Link.Seed = 5;
    FNetTestSession Session(Link, AHCNetTestGameMode::StaticClass());
    ASSERT_TRUE(JoinPlayers(Session, 1));
    FNetTestWorld& Client = *Session.Clients[0];
    // Another player's character, walked by the server along Y at an even speed.
    AHCPlayerCharacter* Target = Session.Server->World->SpawnActor<AHCPlayerCharacter>(FVector(800.0, -600.0, 100.0),
                                                                                      FRotator::ZeroRotator);
    ASSERT_NE(Target, nullptr);
    const UHCRewindComponent* Rewind = Target->FindComponentByClass<UHCRewindComponent>();
    ASSERT_NE(Rewind, nullptr);
    const double Speed = 450.0;
    const FVector Start = Target->GetActorLocation();
    const double StartTime = Session.Server->World->GetTimeSeconds();
    auto Walk = [&](int32 Frames) {
        for (int32 Frame = 0; Frame < Frames; ++Frame)
        {
            const double Walked = Speed * (Session.Server->World->GetTimeSeconds() - StartTime);
            Target->SetActorLocation(Start + FVector(0.0, Walked, 0.0), false, nullptr, ETeleportType::TeleportPhysics);
            Session.Step();
        }
    };
    Walk(120);
    const AActor* Seen = Client.FindCopyOf<AHCPlayerCharacter>(Target, *Session.Server->Driver);
    ASSERT_NE(Seen, nullptr);

    UHCWeaponComponent* Weapon = LocalPlayerCharacter(Client)->GetWeapon();
    Weapon->StartFire();
    Walk(1);
    Weapon->StopFire();
    // Where the other pawn was shown in the frame the shot was fired.
    const FVector SeenAtShot = Seen->GetActorLocation();
    Walk(20);

    const UHCWeaponComponent* ServerWeapon = ServerCharacterOf(Session, Client)->GetWeapon();
    ASSERT_EQ(ServerWeapon->ShotClientTimes.Num(), 1);
    const float ClientTime = ServerWeapon->ShotClientTimes[0];
    const float ArrivalTime = ServerWeapon->ShotServerTimes[0];
    // Sent with the next client update, it took the link's delay and at most one update interval.
    const double LongestWay = Link.DelaySeconds + 1.0 / Client.Driver->ClientUpdateRate + 2.0 * FNetTestSession::FrameSeconds;
    EXPECT_LE(ClientTime, ArrivalTime);
    EXPECT_GE(ClientTime, ArrivalTime - LongestWay);

    FVector AtClientTime;
    FVector ProxyDelayBefore;
    ASSERT_TRUE(Rewind->GetPositionAt(ClientTime, AtClientTime));
    ASSERT_TRUE(Rewind->GetPositionAt(ClientTime - static_cast<float>(FNetProxyInterpolator::DelaySeconds),
                                      ProxyDelayBefore));
    // Within two frames of its walk: the client's estimate of the server's clock is good to a frame or so.
    EXPECT_LT(FVector::Dist(ProxyDelayBefore, SeenAtShot), 2.0 * Speed * FNetTestSession::FrameSeconds)
        << "the rewind that subtracts the proxy delay finds the pawn where the shooter saw it";
    EXPECT_GT(FVector::Dist(AtClientTime, SeenAtShot), 0.5 * Speed * FNetProxyInterpolator::DelaySeconds)
        << "a rewind to the shot's own time finds it a proxy delay further on";
}
