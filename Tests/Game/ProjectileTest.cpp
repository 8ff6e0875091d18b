// Projectiles in flight: range and age ends, the shooter never hit, flat damage, a lost weapon, an unarmed shell.
#include "HCDummyTarget.h"
#include "HCPlayerCharacter.h"
#include "HCProjectile.h"
#include "HCTestWorld.h"
#include "HCWeaponComponent.h"
#include "HCWeaponScenarioActors.h"
#include "World/World.h"

#include <gtest/gtest.h>

#include <vector>

// The fixture spawns a player near the origin and gathers each shot its weapon reports in Results.
// Launch sends a projectile along +X on behalf of that weapon; the tests then step the world and
// read how the flight ended. A shell reports through the weapon it was given, so losing the weapon
// means no result. Tests hold shells by weak pointer, because a shell that ends is destroyed.
class FProjectileTest : public ::testing::Test
{
protected:
    // Declared before the world, so it is destroyed after it: the shot callback writes here
    // through this.
    std::vector<FHCShotResult> Results;
    FHCTestWorld TestWorld = MakeTestWorld();
    AHCPlayerCharacter* Shooter = nullptr;

    void SetUp() override
    {
        Shooter = SpawnPlayerAt(TestWorld, FVector(0, 0, 90));
        ASSERT_NE(Shooter, nullptr);
        Shooter->GetWeapon()->OnShot.AddLambda([this](const FHCShotResult& Result) { Results.push_back(Result); });
    }

    // Spawning alone does not make the shell fly; InitProjectile arms it.
    AHCProjectile* Launch(const FVector& Start, float Speed, float Range = 8000.0f, float Damage = 90.0f)
    {
        const FVector Direction(1, 0, 0);
        AHCProjectile* Projectile = TestWorld.World->SpawnActor<AHCProjectile>(Start, Direction.Rotation());
        if (Projectile != nullptr)
        {
            Projectile->InitProjectile(Shooter->GetWeapon(), Start, Direction, Speed, 0.0f, Range, Damage);
        }
        return Projectile;
    }
};

TEST_F(FProjectileTest, WithNothingInTheWayItEndsAtItsRangeWithNoHitAndNoDamage)
{
    const TWeakObjectPtr<AHCProjectile> Projectile = Launch(FVector(0, 0, 500), 6000.0f);
    ASSERT_TRUE(Projectile.IsValid());

    // 8000 cm at 6000 cm/s takes 1.33 s, or 80 frames at 60 a second; 90 leaves some room.
    TestWorld.Step(90);

    ASSERT_EQ(Results.size(), 1u);
    EXPECT_FALSE(Results[0].bHit);
    EXPECT_EQ(Results[0].Damage, 0.0f);
    EXPECT_EQ(Results[0].HitActor, nullptr);
    // The flight advances a whole step at a time, so the end may lie past the range.
    EXPECT_GE(Results[0].DistanceCm, 8000.0f);
    EXPECT_FALSE(Projectile.IsValid());
}

TEST_F(FProjectileTest, ASlowShellThatNeverReachesItsRangeEndsAtTheAgeOfTenSeconds)
{
    // At 100 cm/s ten seconds cover only 1000 cm of the 8000 cm range, so age alone can end it.
    const TWeakObjectPtr<AHCProjectile> Projectile = Launch(FVector(0, 0, 500), 100.0f);

    // 595 frames are about 9.92 s, just short of the limit; the ten that follow pass it.
    TestWorld.Step(595);
    EXPECT_TRUE(Results.empty());
    EXPECT_TRUE(Projectile.IsValid());

    TestWorld.Step(10);
    ASSERT_EQ(Results.size(), 1u);
    EXPECT_FALSE(Results[0].bHit);
    EXPECT_NEAR(Results[0].DistanceCm, 1000.0f, 2.0f);
    EXPECT_FALSE(Projectile.IsValid());
}

TEST_F(FProjectileTest, ItFliesOutOfThePawnThatFiredItAndHitsTheWallBeyond)
{
    const AActor* Wall = SpawnTestWall(TestWorld, 1000);
    // Starts at the shooter's own location, so a shell that could hit its owner would end at once.
    Launch(Shooter->GetActorLocation(), 2000.0f);

    TestWorld.Step(60);

    ASSERT_EQ(Results.size(), 1u);
    EXPECT_TRUE(Results[0].bHit);
    EXPECT_EQ(Results[0].HitActor, Wall);
    EXPECT_NEAR(Results[0].Point.X, 980.0, 0.01);
}

TEST_F(FProjectileTest, AHitDealsTheFlatDamageWithoutAHeadZone)
{
    const AHCDummyTarget* Dummy =
        TestWorld.World->SpawnActor<AHCDummyTarget>(FVector(1000, 0, 90), FRotator::ZeroRotator);
    // Flies 80 cm above the dummy's location, where a bonus for the head would show as more than
    // 90.
    Launch(FVector(200, 0, 170), 6000.0f, 8000.0f, 90.0f);

    TestWorld.Step(30);

    ASSERT_EQ(Results.size(), 1u);
    EXPECT_EQ(Results[0].HitActor, Dummy);
    EXPECT_EQ(Results[0].Damage, 90.0f);
    EXPECT_NE(Results[0].BoneName, FName("head"));
}

TEST_F(FProjectileTest, AShellWhoseWeaponIsGoneStillEndsAndDropsItsResult)
{
    SpawnTestWall(TestWorld, 1000);
    const TWeakObjectPtr<AHCProjectile> Projectile = Launch(FVector(0, 0, 200), 2000.0f);
    Shooter->Destroy();
    // One frame shows that the shell outlives its weapon and ends later by itself.
    TestWorld.Step(1);
    ASSERT_TRUE(Projectile.IsValid());

    TestWorld.Step(60);

    EXPECT_FALSE(Projectile.IsValid());
    EXPECT_TRUE(Results.empty());
}

TEST_F(FProjectileTest, AShellThatWasNeverArmedStaysWhereItWasSpawned)
{
    const FVector Start(0, 0, 500);
    // Spawned directly instead of through Launch, so InitProjectile is never called.
    const TWeakObjectPtr<AHCProjectile> Projectile =
        TestWorld.World->SpawnActor<AHCProjectile>(Start, FRotator::ZeroRotator);

    TestWorld.Step(30);

    ASSERT_TRUE(Projectile.IsValid());
    EXPECT_EQ(Projectile->GetActorLocation(), Start);
    EXPECT_TRUE(Results.empty());
}
