// The rewind component on a client, a refused query that leaves its answer untouched, and a player's history
// across a death.
#include "HCPlayerCharacter.h"
#include "HCRewindComponent.h"
#include "HCTestWorld.h"
#include "HCVitalsComponent.h"
#include "HCWeaponComponent.h"
#include "HCWeaponScenarioActors.h"
#include "World/World.h"

#include <gtest/gtest.h>

// The tests step a world so that a player's rewind component records positions, then ask it for a
// moment by world time. Two ask the component directly; the third fires a shot dated in the past
// and checks whom it hit. History grows only as the world steps, so the steps before a query
// decide which moments it can answer.
class FRewindComponentTest : public ::testing::Test
{
protected:
    FHCTestWorld TestWorld = MakeTestWorld();

    // Read anew at each call, since every step moves the time on.
    float Now() const { return static_cast<float>(TestWorld.World->GetTimeSeconds()); }
};

TEST_F(FRewindComponentTest, AClientCopyRecordsNothing)
{
    AHCPlayerCharacter* Player = SpawnPlayerAt(TestWorld, FVector(0, 0, 90));
    ASSERT_NE(Player, nullptr);
    // Set before the first step, so no position is recorded while the player still has its
    // original role.
    Player->SetRole(ROLE_SimulatedProxy);
    const UHCRewindComponent* Rewind = Player->FindComponentByClass<UHCRewindComponent>();
    ASSERT_NE(Rewind, nullptr);

    TestWorld.Step(10);

    FVector Position;
    EXPECT_FALSE(Rewind->GetPositionAt(Now(), Position));
    EXPECT_FALSE(Rewind->GetPositionAt(Now() - 0.1f, Position));
}

TEST_F(FRewindComponentTest, ARefusedQueryLeavesThePositionAsItWas)
{
    AHCPlayerCharacter* Player = SpawnPlayerAt(TestWorld, FVector(0, 0, 90));
    ASSERT_NE(Player, nullptr);
    const UHCRewindComponent* Rewind = Player->FindComponentByClass<UHCRewindComponent>();
    ASSERT_NE(Rewind, nullptr);
    TestWorld.Step(10);

    const FVector Marker(1, 2, 3);
    FVector Position = Marker;
    // Ten frames give about 0.17 s of history, so a full second back lies before its start.
    EXPECT_FALSE(Rewind->GetPositionAt(Now() - 1.0f, Position));
    EXPECT_EQ(Position, Marker);
    EXPECT_TRUE(Rewind->GetPositionAt(Now(), Position));
    EXPECT_NEAR(Position.X, 0.0, 0.01);
}

TEST_F(FRewindComponentTest, AShotRewoundIntoAPlayersFormerLifeDoesNotFindItAtItsDeathSpot)
{
    AHCPlayerCharacter* Shooter = SpawnPlayerAt(TestWorld, FVector(0, 0, 90));
    AHCPlayerCharacter* Target = SpawnPlayerAt(TestWorld, FVector(1000, 600, 90));
    ASSERT_NE(Shooter, nullptr);
    ASSERT_NE(Target, nullptr);
    UHCWeaponComponent* Weapon = Shooter->GetWeapon();
    // Without spread the shot runs exactly along +X, and a miss can only come from the rewind.
    Weapon->Definition.SpreadBaseDeg = 0.0f;
    Weapon->Definition.SpreadMaxDeg = 0.0f;
    Weapon->ApplyDefinition();
    UHCVitalsComponent* TargetVitals = Target->GetVitals();
    TargetVitals->RespawnDelaySeconds = 0.1f;

    // It walks into the line of fire and dies there; it comes back at its spawn point, out of the line.
    Target->SetActorLocation(FVector(1000, 0, 90), false, nullptr, ETeleportType::TeleportPhysics);
    TestWorld.Step(20);
    // By now about 20 frames of history place the target in the line of fire.
    TargetVitals->ApplyDamage(1000.0f, nullptr);
    ASSERT_TRUE(TargetVitals->IsDead());
    // The respawn takes 0.1 s, or 6 frames; nine are enough.
    TestWorld.Step(9);
    ASSERT_FALSE(TargetVitals->IsDead());

    AActor* HitActor = nullptr;
    Weapon->OnShot.AddLambda([&HitActor](const FHCShotResult& Result) { HitActor = Result.HitActor.Get(); });
    // 0.2 s back is 12 frames, about three before the death, when the target stood in the line at
    // Y 0. A rewind across the respawn would put it there again and score a hit.
    ASSERT_TRUE(Weapon->TryServerShot(Shooter->GetPawnViewLocation(), FVector(1, 0, 0), false, nullptr, Now() - 0.2f));
    EXPECT_NE(HitActor, Target);
    EXPECT_NEAR(Target->GetActorLocation().Y, 600.0, 1.0);
}
