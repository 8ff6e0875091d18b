// A dead character keeps its place, whether it died in mid-air or was moved while dead, until it revives.
#include "HCPlayerCharacter.h"
#include "HCTestWorld.h"
#include "HCVitalsComponent.h"
#include "Movement/CharacterMovementComponent.h"

#include <gtest/gtest.h>

namespace
{
// The height of a standing test player's centre: its capsule's half height over the floor, plus the hover.
constexpr double StandingHeightMin = 88.0;
constexpr double StandingHeightMax = 92.0;
}

TEST(DeadCharacterTest, DiesInMidAirStaysThereAndRevivesStandingAtItsSpawnPoint)
{
    FHCTestWorld TestWorld = MakeTestWorld();
    AHCPlayerCharacter* Player = TestWorld.SpawnTestPlayer(FVector(0.0, 0.0, 600.0));
    UHCVitalsComponent* Vitals = Player->GetVitals();
    Vitals->RespawnDelaySeconds = 2.0f;
    ASSERT_TRUE(Player->GetCharacterMovement()->IsFalling());

    Vitals->ApplyDamage(500.0f, nullptr);
    ASSERT_TRUE(Vitals->IsDead());
    const FVector WhereItDied = Player->GetActorLocation();
    TestWorld.Step(60);
    EXPECT_TRUE(Player->GetActorLocation().Equals(WhereItDied, 0.01)) << "a dead character in mid-air stays there";

    const FVector MovedTo(400.0, 0.0, 300.0);
    Player->SetActorLocation(MovedTo);
    TestWorld.Step(30);
    EXPECT_TRUE(Player->GetActorLocation().Equals(MovedTo, 0.01)) << "a dead character moved elsewhere stays there";
    EXPECT_TRUE(Vitals->IsDead());

    TestWorld.Step(120);
    ASSERT_FALSE(Vitals->IsDead());
    EXPECT_TRUE(Player->GetCharacterMovement()->IsMovingOnGround());
    EXPECT_NEAR(Player->GetActorLocation().X, 0.0, 1.0);
    EXPECT_GE(Player->GetActorLocation().Z, StandingHeightMin);
    EXPECT_LE(Player->GetActorLocation().Z, StandingHeightMax);
}
