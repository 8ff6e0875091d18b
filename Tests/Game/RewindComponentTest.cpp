// The rewind component on a client, and a refused query that leaves its answer untouched.
#include "HCPlayerCharacter.h"
#include "HCRewindComponent.h"
#include "HCTestWorld.h"
#include "HCWeaponScenarioActors.h"
#include "World/World.h"

#include <gtest/gtest.h>

class FRewindComponentTest : public ::testing::Test
{
protected:
    FHCTestWorld TestWorld = MakeTestWorld();

    float Now() const { return static_cast<float>(TestWorld.World->GetTimeSeconds()); }
};

TEST_F(FRewindComponentTest, AClientCopyRecordsNothing)
{
    AHCPlayerCharacter* Player = SpawnPlayerAt(TestWorld, FVector(0, 0, 90));
    ASSERT_NE(Player, nullptr);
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
    EXPECT_FALSE(Rewind->GetPositionAt(Now() - 1.0f, Position));
    EXPECT_EQ(Position, Marker);
    EXPECT_TRUE(Rewind->GetPositionAt(Now(), Position));
    EXPECT_NEAR(Position.X, 0.0, 0.01);
}
