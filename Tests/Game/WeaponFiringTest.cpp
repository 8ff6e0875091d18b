// The weapon's own fire loop: a remote client's prediction and calls, the server's copy of a remote player's
// weapon, a host's own shots, and the smallest view change that turns the view.
#include "HCDummyTarget.h"
#include "HCScenarioActors.h"
#include "HalcrestCore/WeaponMath.h"
#include "WeaponTestFixture.h"
#include "World/Controller.h"
#include "World/GameStateBase.h"
#include "World/World.h"

namespace
{
// Keeps the weapon's calls that leave this machine.
class FWeaponCallRecorder : public IRemoteCallTransport
{
public:
    // The arguments arrive untyped, and the cast is valid only because the function's full name
    // has been matched first. They are copied, so the record does not depend on how long the
    // caller's arguments live. Calls are recorded and never delivered, so no server answers the
    // weapon in these tests.
    void SendRemoteCall(UObject& /*Object*/, const FRemoteFunction& Function, const void* Arguments) override
    {
        if (Function.FullName == "UHCWeaponComponent.ServerFire")
        {
            Fires.push_back(*static_cast<const FServerFireArguments*>(Arguments));
        }
        else if (Function.FullName == "UHCWeaponComponent.ServerReload")
        {
            ++Reloads;
        }
    }
    std::vector<FServerFireArguments> Fires;
    int32 Reloads = 0;
};
}

class FWeaponFiringTest : public FWeaponTestWorld
{
protected:
    FWeaponCallRecorder Calls;

    // Detaches the recorder while it still exists. Calls belongs to this class and is destroyed
    // before the base fixture's world, which would otherwise be left with a pointer to a dead
    // transport.
    void TearDown() override
    {
        TestWorld.World->SetNetMode(NM_Standalone);
        TestWorld.World->SetRemoteCallTransport(nullptr);
    }

    // Makes this world a client on which Shooter is its own player's pawn.
    void BecomeClientOf(AHCPlayerCharacter* Shooter)
    {
        // Tests call this after spawning and setting up the shooter, so the recorder holds only
        // what the weapon sends as a client.
        TestWorld.World->SetRemoteCallTransport(&Calls);
        TestWorld.World->SetNetMode(NM_Client);
        Shooter->SetRole(ROLE_AutonomousProxy);
        Shooter->GetController()->SetRole(ROLE_AutonomousProxy);
    }

    // Makes this world a dedicated server on which Shooter belongs to a remote player.
    void BecomeServerOfRemote(AHCPlayerCharacter* Shooter)
    {
        TestWorld.World->SetRemoteCallTransport(&Calls);
        TestWorld.World->SetNetMode(NM_DedicatedServer);
        // Only the remote role changes: this world keeps its own authority over the pawn, while
        // the controlling player sits on another machine.
        Shooter->GetController()->SetRemoteRole(ROLE_AutonomousProxy);
    }

    float Now() const { return static_cast<float>(TestWorld.World->GetTimeSeconds()); }
};

TEST_F(FWeaponFiringTest, AClientPredictsItsShotAndSendsTheAimBeforeSpreadAndKick)
{
    FHCWeaponDefinition Rifle;
    // With a 2 degree spread, a direction sent after the spread was applied would almost surely
    // miss the exact comparison with (1, 0, 0) below.
    Rifle.SpreadBaseDeg = 2.f;
    AHCPlayerCharacter* Shooter = SpawnShooter(Rifle);
    SpawnTestDummy(TestWorld, FVector(1000.0, 0.0, 90.0));
    UHCWeaponComponent* Weapon = Shooter->GetWeapon();
    // A zero rotation makes the aim exactly the X axis.
    Shooter->GetController()->SetControlRotation(FRotator::ZeroRotator);
    const FVector Origin = Weapon->GetShotOrigin();
    BecomeClientOf(Shooter);

    Weapon->StartFire();
    TestWorld.Step();
    Weapon->StopFire();

    EXPECT_EQ(Weapon->GetAmmo(), 29);
    EXPECT_EQ(Weapon->LocalShots, 1);
    EXPECT_EQ(Weapon->PredictedHits, 1);
    EXPECT_EQ(Weapon->ShotIndex, 1);
    // The call stops at the recorder, so the shot is counted as local and predicted but not as a
    // server shot.
    EXPECT_EQ(Weapon->ServerShots, 0);
    // The kick has already turned the view upwards, yet the direction sent is still level: the aim
    // is taken before the recoil.
    EXPECT_GT(Shooter->GetController()->GetControlRotation().Pitch, 0.0);
    ASSERT_EQ(Calls.Fires.size(), 1u);
    const auto& [SentOrigin, SentDirection, bSentAds, SentTime] = Calls.Fires[0];
    EXPECT_NEAR(FVector::Dist(SentOrigin, Origin), 0.0, 1e-6);
    EXPECT_EQ(FVector(SentDirection), FVector(1.0, 0.0, 0.0));
    EXPECT_FALSE(bSentAds);
    const AGameStateBase* GameState = TestWorld.World->GetGameState();
    // The stamp is the server's clock as the game state knows it. Without a game state, the
    // world's own time takes its place.
    EXPECT_EQ(SentTime, GameState != nullptr ? static_cast<float>(GameState->GetServerWorldTimeSeconds()) : Now());
}

// A held trigger fires at most once per tick: a tick longer than the fire interval fires once, and the next shot
// is a whole interval after it, however short the ticks that follow.
TEST_F(FWeaponFiringTest, ALongTickFiresOnceAndTheLoopDoesNotCatchUp)
{
    // With an interval of 0.1 s, the first tick fires at once. The 0.35 s tick spans three
    // intervals but adds one shot. The next four ticks sum to 0.08 s and add none, the 0.03 s tick
    // brings the wait to 0.11 s and fires the third, and the last long tick again adds just one.
    const struct
    {
        float TickSeconds;
        int32 ShotsAfter;
    } Ticks[] = {
        {1.f / 60.f, 1}, {0.35f, 2}, {0.01f, 2}, {0.01f, 2}, {0.01f, 2}, {0.05f, 2}, {0.03f, 3}, {0.35f, 4},
    };
    AHCPlayerCharacter* Shooter = SpawnShooter();
    UHCWeaponComponent* Weapon = Shooter->GetWeapon();
    // The table above holds only for this interval, so a changed default stops the test here
    // instead of failing row by row.
    ASSERT_FLOAT_EQ(HalcrestCore::ShotInterval(Weapon->Definition.ToWeaponTuning()), 0.1f);
    BecomeClientOf(Shooter);

    Weapon->StartFire();
    for (const auto& Tick : Ticks)
    {
        TestWorld.World->Tick(LEVELTICK_All, Tick.TickSeconds);
        EXPECT_EQ(Weapon->LocalShots, Tick.ShotsAfter) << "after a tick of " << Tick.TickSeconds << " s";
    }
    Weapon->StopFire();
    EXPECT_EQ(Calls.Fires.size(), 4u);
}

TEST_F(FWeaponFiringTest, AClientShowsAReloadAtOnceAndAsksTheServerOnce)
{
    AHCPlayerCharacter* Shooter = SpawnShooter();
    UHCWeaponComponent* Weapon = Shooter->GetWeapon();
    BecomeClientOf(Shooter);

    Weapon->Reload();
    EXPECT_FALSE(Weapon->IsReloading()) << "a full magazine does not reload";
    EXPECT_EQ(Calls.Reloads, 0);

    Weapon->StartFire();
    TestWorld.Step();
    Weapon->StopFire();
    Weapon->Reload();
    // The second request meets a reload already under way and must not send another call.
    Weapon->Reload();
    EXPECT_TRUE(Weapon->IsReloading());
    EXPECT_EQ(Calls.Reloads, 1);
    // Starting a reload leaves the magazine as it was; the rounds come only when the reload
    // completes.
    EXPECT_EQ(Weapon->GetAmmo(), 29);
}

TEST_F(FWeaponFiringTest, AClientsEmptyMagazineTurnsTheHeldTriggerIntoAReload)
{
    FHCWeaponDefinition TwoRounds = MakeSteadyRifle();
    TwoRounds.MagazineSize = 2;
    AHCPlayerCharacter* Shooter = SpawnShooter(TwoRounds);
    UHCWeaponComponent* Weapon = Shooter->GetWeapon();
    BecomeClientOf(Shooter);

    Weapon->StartFire();
    // Thirty frames are half a second, time for more shots than the two rounds allow. The trigger
    // stays held throughout, so the single reload call also shows that the loop does not ask again
    // on each tick.
    TestWorld.Step(30);

    EXPECT_EQ(Calls.Fires.size(), 2u);
    EXPECT_EQ(Calls.Reloads, 1);
    EXPECT_EQ(Weapon->GetAmmo(), 0);
    EXPECT_TRUE(Weapon->IsReloading());
}

TEST_F(FWeaponFiringTest, TheServersCopyOfARemotePlayersWeaponFiresOnlyWhenItsShotArrives)
{
    AHCPlayerCharacter* Shooter = SpawnShooter();
    UHCWeaponComponent* Weapon = Shooter->GetWeapon();
    AController* Controller = Shooter->GetController();
    Controller->SetControlRotation(FRotator(10.0, 0.0, 0.0));
    BecomeServerOfRemote(Shooter);
    int32 OutcomesHere = 0;
    Weapon->OnShotResult.AddLambda([&OutcomesHere](bool, float, FVector) { ++OutcomesHere; });

    // Holding the trigger on this copy must do nothing: the remote player's own machine runs the
    // fire loop, and firing here too would spend rounds twice.
    Weapon->StartFire();
    TestWorld.Step(30);
    EXPECT_EQ(Weapon->ServerShots, 0);
    EXPECT_EQ(Weapon->GetAmmo(), 30);

    FHCWeaponDefinition Kicking = MakeSteadyRifle();
    // A kick of 3 degrees gives the recoil something to drain, so the zero offset checked later
    // means something.
    Kicking.RecoilKicks = {FVector2D(0.0, 3.0)};
    Weapon->Definition = Kicking;
    Weapon->ApplyDefinition();
    ASSERT_TRUE(ArriveServerFire(*Weapon, Weapon->GetShotOrigin(), FVector(1.0, 0.0, 0.0), Now()));
    EXPECT_EQ(Weapon->ServerShots, 1);
    // The outcome event is not raised for a remote player's shot, unlike for a host's own shot.
    EXPECT_EQ(OutcomesHere, 0);

    // Its recoil drains and its reload completes, but the remote player's view is not turned here.
    Weapon->Reload();
    // 130 frames are a little over two seconds, enough for both the recoil and the reload to
    // finish.
    TestWorld.Step(130);
    EXPECT_EQ(Weapon->Recoil.ViewOffset().pitch_deg, 0.f);
    EXPECT_EQ(Controller->GetControlRotation().Pitch, 10.0);
    EXPECT_FALSE(Weapon->IsReloading());
    // The trigger has been held since the start, so a full magazine also shows that the finished
    // reload did not set off the fire loop here.
    EXPECT_EQ(Weapon->GetAmmo(), 30);
}

TEST_F(FWeaponFiringTest, AHostsShotsReportTheirOutcomeHereAndPredictNothing)
{
    // Too weak to kill the dummy in a second.
    FHCWeaponDefinition Pistol = MakeSteadyRifle();
    Pistol.Damage = 1.f;
    // The world is not turned into a client or a remote player's server, so the shooter's shots
    // are decided where they are fired.
    UHCWeaponComponent* Weapon = SpawnShooter(Pistol)->GetWeapon();
    SpawnTestDummy(TestWorld, FVector(1000.0, 0.0, 90.0));
    int32 Hits = 0;
    int32 Outcomes = 0;
    Weapon->OnShotResult.AddLambda([&](bool bHit, float, FVector) {
        ++Outcomes;
        Hits += bHit ? 1 : 0;
    });

    Weapon->StartFire();
    TestWorld.Step(60);
    Weapon->StopFire();

    EXPECT_GT(Weapon->ServerShots, 0);
    // Each accepted shot reports exactly one outcome. The same shot must not count as a local
    // prediction as well, or hits would be tallied twice.
    EXPECT_EQ(Outcomes, Weapon->ServerShots);
    EXPECT_EQ(Hits, Weapon->ServerShots);
    EXPECT_EQ(Weapon->ServerHits, Weapon->ServerShots);
    EXPECT_EQ(Weapon->LocalShots, 0);
    EXPECT_EQ(Weapon->PredictedHits, 0);
}

TEST_F(FWeaponFiringTest, OnlyAViewChangeAboveAMillionthOfADegreeTurnsTheView)
{
    const struct
    {
        double KickPitchDeg;
        bool bTurns;
    } Cases[] = {{0.0000005, false}, {0.00001, true}};
    for (const auto& Case : Cases)
    {
        FHCWeaponDefinition Rifle = MakeSteadyRifle();
        Rifle.RecoilKicks = {FVector2D(0.0, Case.KickPitchDeg)};
        // Both cases share one world and the first shooter stays in it, so the two stand 600 cm
        // apart.
        AHCPlayerCharacter* Shooter = SpawnShooter(Rifle, FVector(0.0, Case.bTurns ? 300.0 : -300.0, 90.0));
        AController* Controller = Shooter->GetController();
        Controller->SetControlRotation(FRotator(10.0, 0.0, 0.0));

        Shooter->GetWeapon()->StartFire();
        TestWorld.Step();
        Shooter->GetWeapon()->StopFire();

        // Without a shot the view would stay still as well, and the case that expects no turn
        // would pass for the wrong reason.
        ASSERT_EQ(Shooter->GetWeapon()->ServerShots, 1);
        // Compared exactly, because even a turn of a hundred-thousandth of a degree has to show.
        EXPECT_EQ(Controller->GetControlRotation().Pitch != 10.0, Case.bTurns) << Case.KickPitchDeg;
    }
}

TEST_F(FWeaponFiringTest, AClientGivesUpAPredictedReloadThatTheServerNeverConfirms)
{
    AHCPlayerCharacter* Shooter = SpawnShooter();
    UHCWeaponComponent* Weapon = Shooter->GetWeapon();
    BecomeClientOf(Shooter);
    Weapon->StartFire();
    TestWorld.Step();
    Weapon->StopFire();

    // The recorder drops the call, as a server whose magazine is still full would refuse it.
    Weapon->Reload();
    const float ReloadSeconds = Weapon->Definition.ReloadSeconds;
    // The wait follows the definition's own reload time plus half a second of grace, in frames of
    // a sixtieth. The 60 frames further on bring the grace to a second and a half, so the client
    // must give up somewhere between the two.
    TestWorld.Step(static_cast<int32>(ReloadSeconds * 60.f) + 30);
    EXPECT_TRUE(Weapon->IsReloading()) << "the server's answer may still be on its way";

    TestWorld.Step(60);
    EXPECT_FALSE(Weapon->IsReloading());
    Weapon->StartFire();
    TestWorld.Step();
    EXPECT_EQ(Calls.Fires.size(), 2u) << "the weapon fires again";
}
