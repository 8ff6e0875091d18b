// Server shots: the remote call's checks, the rewind clamp, the origin check, the shot gate, spread seeds,
// the head zone and the team rule.
#include "Collision/HitResult.h"
#include "Core/RandomStream.h"
#include "HalcrestCore/WeaponMath.h"
#include "HCDummyTarget.h"
#include "HCScenarioActors.h"
#include "HCVitalsComponent.h"
#include "WeaponTestFixture.h"
#include "World/World.h"

#include <cstdint>
#include <limits>

namespace
{
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();
const FVector Up(0.0, 0.0, 1.0);
const FVector Forward(1.0, 0.0, 0.0);

// The direction a result flew, from its origin to its point.
FVector DirectionOf(const FHCShotResult& Result)
{
    // The two points must lie apart, since GetSafeNormal gives a zero vector for a length near
    // zero.
    return (Result.Point - Result.Origin).GetSafeNormal();
}

// Base and maximum are equal, so the cone stays at SpreadDeg however many shots have gone before.
FHCWeaponDefinition MakeSpreadingRifle(float SpreadDeg)
{
    FHCWeaponDefinition Rifle = MakeSteadyRifle();
    Rifle.SpreadBaseDeg = SpreadDeg;
    Rifle.SpreadMaxDeg = SpreadDeg;
    return Rifle;
}
}

class FServerShotTest : public FWeaponTestWorld
{
protected:
    float Now() const { return static_cast<float>(TestWorld.World->GetTimeSeconds()); }
};

// The gate's schedule, shot by shot: each row waits Wait seconds of world time, then tries a shot. The rifle's
// interval is 0.1 s and a shot may come up to 0.05 s before its slot.
TEST_F(FServerShotTest, TheGateSchedulesEachSlotFromTheLaterOfThePreviousSlotAndNow)
{
    // Traced from the first shot at 0: the next slot is 0.1. A shot at 0.06 is accepted and moves
    // the slot to 0.2, counted from the old slot. At 0.13 it is refused, which leaves the slot
    // alone, and at 0.19 accepted. After the pause the shot at 1.19 is later than its slot, so the
    // next one is 1.29: 1.19 and 1.23 are refused, and 1.25 is accepted.
    const struct
    {
        const char* What;
        float WaitSeconds;
        bool bAccepted;
    } Shots[] = {
        {"the first shot", 0.f, true},
        {"0.04 s before its slot (at 0.1)", 0.06f, true},
        {"0.07 s before its slot at 0.2, which follows the previous slot, not the early shot", 0.07f, false},
        {"0.01 s before that slot", 0.06f, true},
        {"after a pause", 1.f, true},
        {"at the same instant: the slot follows the late shot, not the old schedule", 0.f, false},
        {"0.06 s before the slot", 0.04f, false},
        {"0.04 s before the slot", 0.02f, true},
    };
    UHCWeaponComponent* Weapon = SpawnShooter()->GetWeapon();
    ASSERT_FLOAT_EQ(HalcrestCore::ShotInterval(Weapon->Definition.ToWeaponTuning()), 0.1f);
    for (const auto& Shot : Shots)
    {
        // A wait of zero must not tick at all, so that the shot falls at the very same instant as
        // the one before.
        if (Shot.WaitSeconds > 0.f)
        {
            TestWorld.World->Tick(LEVELTICK_All, Shot.WaitSeconds);
        }
        EXPECT_EQ(Weapon->TryServerShot(Weapon->GetShotOrigin(), Forward, false), Shot.bAccepted) << Shot.What;
    }
}

// The target stood still, then rose 300 cm; a shot rewound to before the rise meets its old head, which is judged
// where the target stood then (the top band of its old capsule), not where it stands now.
TEST_F(FServerShotTest, ARewoundShotJudgesTheHeadWhereTheTargetStood)
{
    // Falloff is moved out of reach so that the damage is exactly the base damage times the head
    // multiplier.
    UHCWeaponComponent* Weapon = SpawnShooter(WithFalloffOutOfReach(MakeSteadyRifle()))->GetWeapon();
    AHCPlayerCharacter* Target = TestWorld.SpawnTestPlayer(FVector(1000.0, 0.0, 90.0));
    RecordShotsOf(Weapon);
    // These frames let the target's positions be sampled. The five that follow keep the rewind to
    // about 0.08 s, inside the quarter second that a shot may go back.
    TestWorld.Step(40);
    const float Then = Now();
    TestWorld.Step(5);
    Target->SetActorLocation(FVector(1000.0, 0.0, 390.0), false, nullptr, ETeleportType::TeleportPhysics);

    const FVector Origin(0.0, 0.0, 90.0);
    // The line runs from a height of 90 cm to 170 cm at the old place. The target now stands 300
    // cm higher, so without the rewind the shot would pass beneath it.
    ASSERT_TRUE(Weapon->TryServerShot(Origin, (FVector(1000.0, 0.0, 170.0) - Origin).GetSafeNormal(), false, nullptr,
                                      Then));
    ASSERT_EQ(Shots.size(), 1u);
    EXPECT_EQ(Shots[0].HitActor.Get(), Target);
    EXPECT_EQ(Shots[0].BoneName, FName("head"));
    EXPECT_FLOAT_EQ(Shots[0].Damage, Weapon->Definition.Damage * Target->GetVitals()->HeadMultiplier);
    EXPECT_NEAR(Target->GetActorLocation().Z, 390.0, 1.0) << "the target is back where it stands now";
}

TEST_F(FServerShotTest, ServerFireRefusesNumbersThatAreNotFinite)
{
    UHCWeaponComponent* Weapon = SpawnShooter()->GetWeapon();
    const FVector Origin = Weapon->GetShotOrigin();
    // Each row spoils a single number and keeps the rest valid, so a refusal can only come from
    // that number.
    const struct
    {
        FVector Origin;
        FVector Direction;
        float Time;
    } Refused[] = {
        {FVector(NaN, Origin.Y, Origin.Z), Forward, Now()},
        {FVector(Origin.X, Inf, Origin.Z), Forward, Now()},
        {FVector(Origin.X, Origin.Y, -Inf), Forward, Now()},
        {Origin, FVector(NaN, 0.0, 0.0), Now()},
        {Origin, FVector(1.0, -Inf, 0.0), Now()},
        {Origin, FVector(1.0, 0.0, Inf), Now()},
        {Origin, Forward, std::numeric_limits<float>::quiet_NaN()},
        {Origin, Forward, std::numeric_limits<float>::infinity()},
    };
    for (const auto& Case : Refused)
    {
        EXPECT_FALSE(ArriveServerFire(*Weapon, Case.Origin, Case.Direction, Case.Time));
    }
    // Refused calls must leave no trace, neither a counted shot nor a spent round.
    EXPECT_EQ(Weapon->ServerShots, 0);
    EXPECT_EQ(Weapon->GetAmmo(), 30);

    // The same call with finite numbers succeeds at the same instant, so the refused ones did not
    // use up the schedule either.
    EXPECT_TRUE(ArriveServerFire(*Weapon, Origin, Forward, Now()));
    EXPECT_EQ(Weapon->ServerShots, 1);
}

TEST_F(FServerShotTest, AClientOriginFartherThan300CmIsReplacedByTheServers)
{
    // The limit itself is still allowed: at exactly 300 cm the client's origin stands, and at 301
    // cm the server's takes its place.
    const struct
    {
        double OffsetCm;
        bool bReplaced;
    } Cases[] = {{300.0, false}, {301.0, true}};
    UHCWeaponComponent* Weapon = SpawnShooter()->GetWeapon();
    RecordShotsOf(Weapon);
    for (const auto& Case : Cases)
    {
        // Both cases run at one instant, so the second needs a fresh schedule to be accepted.
        Weapon->ApplyDefinition();
        const FVector ServerOrigin = Weapon->GetShotOrigin();
        const FVector ClientOrigin = ServerOrigin + FVector(0.0, Case.OffsetCm, 0.0);
        // The counter runs on across the cases, so only its growth is compared.
        const int32 CorrectionsBefore = Weapon->StartCorrections;
        ASSERT_TRUE(ArriveServerFire(*Weapon, ClientOrigin, Up, Now()));
        ASSERT_FALSE(Shots.empty());
        EXPECT_EQ(Shots.back().Origin, Case.bReplaced ? ServerOrigin : ClientOrigin) << Case.OffsetCm;
        EXPECT_EQ(Weapon->StartCorrections - CorrectionsBefore, Case.bReplaced ? 1 : 0) << Case.OffsetCm;
    }
}

TEST_F(FServerShotTest, TimePairsKeepTheClientStampAsReceivedAndStopAt4000)
{
    UHCWeaponComponent* Weapon = SpawnShooter()->GetWeapon();
    const FVector Origin = Weapon->GetShotOrigin();
    // One second is further back than a shot may be rewound, so a stamp recorded after clamping
    // would differ from this one.
    const float ClientTime = Now() - 1.f;
    // One shot more than the lists may hold. It must still be accepted and counted, while the
    // lists stay at their limit.
    const int32 Accepted = UHCWeaponComponent::MaxShotTimePairs + 1;
    for (int32 Shot = 0; Shot < Accepted; ++Shot)
    {
        // A fresh magazine and schedule, so that every shot is accepted at this one instant.
        Weapon->ApplyDefinition();
        ASSERT_TRUE(ArriveServerFire(*Weapon, Origin, Up, ClientTime));
    }
    EXPECT_EQ(Weapon->ServerShots, Accepted);
    ASSERT_EQ(Weapon->ShotClientTimes.Num(), UHCWeaponComponent::MaxShotTimePairs);
    ASSERT_EQ(Weapon->ShotServerTimes.Num(), UHCWeaponComponent::MaxShotTimePairs);
    EXPECT_EQ(Weapon->ShotClientTimes[0], ClientTime);
    EXPECT_EQ(Weapon->ShotServerTimes[0], Now());
}

TEST_F(FServerShotTest, ARefusedShotCountsUnderItsFirstReasonAndSpendsNothing)
{
    enum class ESetup
    {
        Dead,
        DeadWhileReloading,
        Reloading,
        ReloadingEmpty,
        Empty,
        TooSoon,
    };
    const struct
    {
        const char* What;
        ESetup Setup;
        // A pointer to member, so each row names the counter that its refusal must raise.
        int32 UHCWeaponComponent::*Counter;
    } Cases[] = {
        {"dead", ESetup::Dead, &UHCWeaponComponent::RejectedDead},
        {"dead while reloading", ESetup::DeadWhileReloading, &UHCWeaponComponent::RejectedDead},
        {"reloading", ESetup::Reloading, &UHCWeaponComponent::RejectedReload},
        {"reloading an empty magazine", ESetup::ReloadingEmpty, &UHCWeaponComponent::RejectedReload},
        {"empty", ESetup::Empty, &UHCWeaponComponent::RejectedAmmo},
        {"too soon", ESetup::TooSoon, &UHCWeaponComponent::RejectedRate},
    };
    for (const auto& Case : Cases)
    {
        // A new world for each case, so that its counters start at zero and a count of exactly 1
        // can be expected.
        FHCTestWorld CaseWorld = MakeTestWorld();
        FHCWeaponDefinition OneRound = MakeSteadyRifle();
        OneRound.MagazineSize = 1;
        // The first shot empties a magazine of one round, so these two cases meet the trigger with
        // no ammunition left.
        const bool bOneRound = Case.Setup == ESetup::Empty || Case.Setup == ESetup::ReloadingEmpty;
        AHCPlayerCharacter* Shooter = CaseWorld.SpawnTestPlayer(FVector(0.0, 0.0, 90.0));
        UHCWeaponComponent* Weapon = Shooter->GetWeapon();
        Weapon->Definition = bOneRound ? OneRound : MakeSteadyRifle();
        Weapon->ApplyDefinition();
        const FVector Origin = Weapon->GetShotOrigin();
        // This shot prepares every case: it makes room for a reload, empties the one-round
        // magazine and starts the fire interval.
        ASSERT_TRUE(Weapon->TryServerShot(Origin, Up, false)) << Case.What;
        if (Case.Setup != ESetup::TooSoon)
        {
            // Seven frames are about 0.117 s, past the 0.1 s interval, so the rate is no longer a
            // reason to refuse. The case that tests the rate skips this wait.
            CaseWorld.Step(7);
        }
        if (Case.Setup == ESetup::Reloading || Case.Setup == ESetup::ReloadingEmpty ||
            Case.Setup == ESetup::DeadWhileReloading)
        {
            Weapon->Reload();
        }
        // Death comes after the reload has begun, so in the combined case both reasons hold at
        // once and the dead counter has to win.
        if (Case.Setup == ESetup::Dead || Case.Setup == ESetup::DeadWhileReloading)
        {
            Shooter->GetVitals()->ApplyDamage(100000.f, nullptr);
            ASSERT_TRUE(Shooter->GetVitals()->IsDead()) << Case.What;
        }

        int32 ShotsRaised = 0;
        // Subscribed only now, so that the preparing shot is not counted.
        Weapon->OnShot.AddLambda([&ShotsRaised](const FHCShotResult&) { ++ShotsRaised; });
        const int32 AmmoBefore = Weapon->GetAmmo();
        const int32 RefusalsBefore =
            Weapon->RejectedDead + Weapon->RejectedReload + Weapon->RejectedAmmo + Weapon->RejectedRate;
        EXPECT_FALSE(Weapon->TryServerShot(Origin, Up, false)) << Case.What;
        EXPECT_EQ(Weapon->*Case.Counter, 1) << Case.What;
        // The sum grows by one, so a shot with two reasons against it is not counted under both.
        EXPECT_EQ(Weapon->RejectedDead + Weapon->RejectedReload + Weapon->RejectedAmmo + Weapon->RejectedRate,
                  RefusalsBefore + 1)
            << Case.What;
        EXPECT_EQ(Weapon->GetAmmo(), AmmoBefore) << Case.What;
        EXPECT_EQ(Weapon->ServerShots, 1) << Case.What;
        // The index feeds the spread seed, so a refused shot that advanced it would change the
        // direction of the next accepted one.
        EXPECT_EQ(Weapon->ShotIndex, 1) << Case.What;
        EXPECT_EQ(ShotsRaised, 0) << Case.What;
    }
}

TEST_F(FServerShotTest, TheSameShotIndexAndSpreadGiveTheSameDirection)
{
    UHCWeaponComponent* First = SpawnShooter(MakeSpreadingRifle(2.f))->GetWeapon();
    // The second shooter stands 500 cm away, so an equal direction cannot depend on who shoots or
    // from where.
    UHCWeaponComponent* Second = SpawnShooter(MakeSpreadingRifle(2.f), FVector(0.0, 500.0, 90.0))->GetWeapon();
    RecordShotsOf(First);
    RecordShotsOf(Second);

    ASSERT_TRUE(First->TryServerShot(First->GetShotOrigin(), Up, false));
    ASSERT_TRUE(Second->TryServerShot(Second->GetShotOrigin(), Up, false));
    // Long enough for the fire interval to pass. The third result is then the first weapon's shot
    // with index 1, which has to go another way.
    TestWorld.Step(7);
    ASSERT_TRUE(First->TryServerShot(First->GetShotOrigin(), Up, false));
    ASSERT_EQ(Shots.size(), 3u);

    const FVector FirstShot = DirectionOf(Shots[0]);
    EXPECT_NEAR(FVector::Dist(FirstShot, DirectionOf(Shots[1])), 0.0, 1e-9);
    EXPECT_GT(FVector::Dist(FirstShot, DirectionOf(Shots[2])), 1e-6);
    // Spread, but within its 2 degree cone.
    EXPECT_LT(FirstShot.Z, 1.0);
    // The Z part is the cosine of the angle from straight up, so a 2 degree cone keeps it at or
    // above about 0.99939.
    EXPECT_GE(FirstShot.Z, FMath::Cos(2.0 * 0.017453292) - 1e-9);
}

TEST_F(FServerShotTest, AWeaponWithoutSpreadShootsExactlyAlongItsAim)
{
    UHCWeaponComponent* Weapon = SpawnShooter()->GetWeapon();
    RecordShotsOf(Weapon);
    // Not of unit length: the gate normalises it.
    ASSERT_TRUE(Weapon->TryServerShot(Weapon->GetShotOrigin(), FVector(3.0, 0.0, 4.0), false));
    ASSERT_EQ(Shots.size(), 1u);
    // The aim has length 5, so its unit direction is (3/5, 0, 4/5).
    EXPECT_NEAR(FVector::Dist(DirectionOf(Shots[0]), FVector(0.6, 0.0, 0.8)), 0.0, 1e-9);
}

TEST_F(FServerShotTest, TheSpreadSeedWrapsInsteadOfOverflowingNearTheLargestShotIndex)
{
    UHCWeaponComponent* Weapon = SpawnShooter(MakeSpreadingRifle(2.f))->GetWeapon();
    RecordShotsOf(Weapon);
    // One below the maximum, so that counting the shot afterwards just reaches the largest value
    // without overflowing the index itself.
    Weapon->ShotIndex = std::numeric_limits<int32>::max() - 1;
    ASSERT_TRUE(Weapon->TryServerShot(Weapon->GetShotOrigin(), Up, false));
    ASSERT_EQ(Shots.size(), 1u);

    // (2^31 - 2) × 7919 + 17 modulo 2^32.
    FRandomStream Expected(2147467827);
    // Repeats the weapon's single draw with the same axis and the angle in radians. As 7919 is
    // odd, 2^31 × 7919 leaves 2^31 modulo 2^32. Less 2 × 7919 and plus 17, that gives 2147467827,
    // which fits a signed 32-bit seed.
    const FVector ExpectedDirection = Expected.VRandCone(Up, 2.f * 0.017453292f);
    EXPECT_NEAR(FVector::Dist(DirectionOf(Shots[0]), ExpectedDirection), 0.0, 1e-9);
    EXPECT_EQ(Weapon->ShotIndex, std::numeric_limits<int32>::max());
}

TEST_F(FServerShotTest, TeamMatesAreNotHurtButTeamZeroHurtsAndIsHurtByEverybody)
{
    const struct
    {
        int32 ShooterTeam;
        int32 TargetTeam;
        bool bDamaged;
    } Cases[] = {
        {1, 1, false}, {2, 2, false}, {1, 2, true}, {0, 0, true}, {1, 0, true}, {0, 1, true},
    };
    AHCPlayerCharacter* Shooter = SpawnShooter();
    UHCWeaponComponent* Weapon = Shooter->GetWeapon();
    AHCDummyTarget* Dummy = SpawnTestDummy(TestWorld, FVector(1000.0, 0.0, 90.0));
    UHCVitalsComponent* Target = Dummy->GetVitals();
    RecordShotsOf(Weapon);
    for (const auto& Case : Cases)
    {
        // Restores what the earlier cases took, so every case starts against a living target.
        Target->Revive();
        Weapon->ApplyDefinition();
        Shooter->GetVitals()->TeamId = Case.ShooterTeam;
        Target->TeamId = Case.TargetTeam;
        // Damage can come off the shield or the health, so the two are added before and after the
        // shot.
        const float LifeBefore = Target->GetHealth() + Target->GetShield();
        const FVector Origin = Weapon->GetShotOrigin();
        const FVector AtDummy = (Dummy->GetActorLocation() - Origin).GetSafeNormal();
        ASSERT_TRUE(Weapon->TryServerShot(Origin, AtDummy, false));

        ASSERT_FALSE(Shots.empty());
        EXPECT_EQ(Shots.back().HitActor.Get(), Dummy);
        // The result carries the full damage even for a team mate. The team rule acts when the
        // damage is taken, not when the shot is worked out.
        EXPECT_GT(Shots.back().Damage, 0.f);
        const float LifeLost = LifeBefore - (Target->GetHealth() + Target->GetShield());
        EXPECT_FLOAT_EQ(LifeLost, Case.bDamaged ? Shots.back().Damage : 0.f)
            << Case.ShooterTeam << " on " << Case.TargetTeam;
    }
}

TEST_F(FServerShotTest, TheHeadIsTheTopBandOfTheTargetsCapsule)
{
    // At scale 1 the head begins 66 cm above the centre: 156.0 is head and 155.9 is not. Stretched
    // with the capsule, the band would begin at 222 at scale 2, yet 240 is still body and only 250
    // is head. A multiplier of 1 turns the headshot off at any height.
    const struct
    {
        double ImpactZ;
        float HeadMultiplier;
        double CapsuleScaleZ;
        bool bHeadshot;
    } Cases[] = {
        {166.8, 2.f, 1.0, true},  {156.0, 2.f, 1.0, true},  {155.9, 2.f, 1.0, false}, {90.0, 2.f, 1.0, false},
        {170.0, 1.f, 1.0, false}, {250.0, 2.f, 2.0, true},  {240.0, 2.f, 2.0, false},
    };
    AHCDummyTarget* Dummy = SpawnTestDummy(TestWorld, FVector(1000.0, 0.0, 90.0));
    for (const auto& Case : Cases)
    {
        Dummy->GetVitals()->HeadMultiplier = Case.HeadMultiplier;
        Dummy->GetRootComponent()->SetWorldScale3D(FVector(1.0, 1.0, Case.CapsuleScaleZ));
        // Built by hand, so the impact height is exact and no trace or weapon takes part.
        FHitResult Hit;
        Hit.bBlockingHit = true;
        Hit.HitObjectHandle = Dummy;
        Hit.ImpactPoint = FVector(960.0, 0.0, Case.ImpactZ);
        EXPECT_EQ(UHCWeaponComponent::IsHeadshot(Hit), Case.bHeadshot) << Case.ImpactZ << " x" << Case.CapsuleScaleZ;
    }
}

TEST_F(FServerShotTest, NothingButAnActorWithVitalsHasAHead)
{
    FHitResult Nothing;
    Nothing.bBlockingHit = true;
    // On a target standing at 90 cm this height would be in the head band, so only what was hit
    // can decide the answer.
    Nothing.ImpactPoint = FVector(0.0, 0.0, 170.0);
    EXPECT_FALSE(UHCWeaponComponent::IsHeadshot(Nothing));

    FHitResult Wall = Nothing;
    // A plain actor has no vitals component. The rest of the hit is copied from the one above.
    Wall.HitObjectHandle = TestWorld.World->SpawnActor<AActor>(FVector(0.0, 0.0, 90.0), FRotator::ZeroRotator);
    EXPECT_FALSE(UHCWeaponComponent::IsHeadshot(Wall));
}

// The tuple holds the frames stepped after the jump, the client time's offset from now in seconds,
// and whether the shot is to hit.
class FRewindClampTest : public FServerShotTest,
                         public ::testing::WithParamInterface<std::tuple<int32, float, bool>>
{
};

// The target stands in the line of fire, then jumps aside and the shot comes StepsAfterMove frames later with a
// client time ClientTimeOffset from now: it hits only when it is rewound to before the jump.
TEST_P(FRewindClampTest, TheRewindTimeLiesWithinAQuarterSecondBeforeNow)
{
    const auto [StepsAfterMove, ClientTimeOffset, bHitsWhereItStood] = GetParam();
    UHCWeaponComponent* Weapon = SpawnShooter()->GetWeapon();
    AHCPlayerCharacter* Target = TestWorld.SpawnTestPlayer(FVector(1000.0, 0.0, 90.0));
    RecordShotsOf(Weapon);
    // Forty frames record about 0.67 s of the old place, more than the longest rewind reaches.
    TestWorld.Step(40);
    Target->SetActorLocation(FVector(1000.0, 600.0, 90.0), false, nullptr, ETeleportType::TeleportPhysics);
    TestWorld.Step(StepsAfterMove);

    // Twelve frames are 0.2 s. An offset of one second is held to 0.25 s, which lands 0.05 s
    // before the jump and hits; a tenth of a second back lands 0.1 s after the jump and misses.
    ASSERT_TRUE(ArriveServerFire(*Weapon, Weapon->GetShotOrigin(), Forward, Now() + ClientTimeOffset));
    ASSERT_EQ(Shots.size(), 1u);
    EXPECT_EQ(Shots[0].HitActor.Get() == Target, bHitsWhereItStood);
    // The rewind moves the target only for the length of the trace; afterwards it must stand where
    // it jumped to.
    EXPECT_NEAR(Target->GetActorLocation().Y, 600.0, 1.0);
}

INSTANTIATE_TEST_SUITE_P(WeaponRewind, FRewindClampTest,
                         ::testing::Values(
                             // One second back is held to a quarter second: before the jump.
                             std::make_tuple(12, -1.f, true),
                             // A tenth of a second back is after the jump.
                             std::make_tuple(12, -0.1f, false),
                             // The future is held to now, whose sample is still the old place.
                             std::make_tuple(0, 1.f, true)));
