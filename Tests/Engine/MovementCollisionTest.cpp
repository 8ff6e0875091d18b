// Blocking: sliding along walls and into corners, pawns blocking pawns, characters without collision or control.
#include "MovementTestFixture.h"

#include <gtest/gtest.h>

namespace
{
// Unit length, so each axis gets about 0.707 of a full push: a walker given this input presses
// into a wall along y as hard as it moves along x.
const FVector Diagonal = FVector(1, 1, 0).GetSafeNormal();

ACharacter* SpawnWalker(FMovementTestWorld& Test, const FVector& Location)
{
    ACharacter* Character = Test.SpawnCharacter(Location);
    Character->GetCharacterMovement()->MaxWalkSpeed = 450.0f;
    return Character;
}
}

TEST(MovementCollision, SlidesAlongAWallWithoutSticking)
{
    FMovementTestWorld Test;
    // A wall whose face is at y = 100, along x.
    Test.AddBox(FVector(0, 150, 200), FVector(5000, 50, 200));
    ACharacter* Character = SpawnWalker(Test, FVector(0, 0, 120));
    Test.Step(5);

    // Starts far above any real gap, so the first frame replaces it. The gap is taken after each
    // single step because a brief dip into the wall would not show in the final position.
    double LeastGap = 1e9;
    for (int32 Frame = 0; Frame < 120; ++Frame)
    {
        Test.StepWithInput(Character, Diagonal, 1);
        // The wall face at 100 less the capsule radius of 34 puts the closest allowed centre at y
        // = 66; a negative gap means overlap.
        LeastGap = FMath::Min(LeastGap, 100.0 - 34.0 - Character->GetActorLocation().Y);
    }
    EXPECT_GE(LeastGap, -1e-3) << "never inside the wall";
    EXPECT_NEAR(Character->GetActorLocation().Y, 66.0, 0.01) << "against it";
    EXPECT_GT(Character->GetActorLocation().X, 600.0) << "and far along it";
    // The diagonal's share of 450 along x is only about 318, so passing 400 takes speed built up
    // along the wall, not just what remains once the y part is blocked.
    EXPECT_GT(HorizontalSpeed(Character), 400.0);
    EXPECT_TRUE(Character->GetCharacterMovement()->IsMovingOnGround());
}

TEST(MovementCollision, StopsInACorner)
{
    FMovementTestWorld Test;
    // Centre 250 less half extent 50 puts this wall's near face at x = 200; the next box does the
    // same for y, so the two meet in front of the walker.
    Test.AddBox(FVector(250, 0, 200), FVector(50, 1000, 200));
    Test.AddBox(FVector(0, 250, 200), FVector(1000, 50, 200));
    ACharacter* Character = SpawnWalker(Test, FVector(0, 0, 120));
    Test.Step(5);
    Test.StepWithInput(Character, Diagonal, 120);
    const FVector Location = Character->GetActorLocation();
    EXPECT_NEAR(Location.X, 200.0 - 34.0, 0.01);
    EXPECT_NEAR(Location.Y, 200.0 - 34.0, 0.01);
    // Input is still held on the last step, so a low speed here means both walls cancel it, with
    // no jitter between them.
    EXPECT_LT(HorizontalSpeed(Character), 1.0);
    EXPECT_TRUE(Character->GetCharacterMovement()->IsMovingOnGround());
}

TEST(MovementCollision, PawnsBlockPawns)
{
    FMovementTestWorld Test;
    ACharacter* Walker = SpawnWalker(Test, FVector(0, 0, 120));
    ACharacter* Standing = SpawnWalker(Test, FVector(200, 0, 120));
    Test.Step(5);
    const FVector StandingAt = Standing->GetActorLocation();
    // Ninety steps at 60 a second and 450 cm/s could cover 675 cm, far more than the 132 cm to
    // contact, so most of them are spent pushing.
    Test.StepWithInput(Walker, FVector(1, 0, 0), 90);
    // Two capsule radii of 34 make 68, the least distance between centres without overlap.
    EXPECT_GE(FVector::Dist2D(Walker->GetActorLocation(), Standing->GetActorLocation()), 68.0 - 1e-3);
    EXPECT_NEAR(Walker->GetActorLocation().X, 200.0 - 68.0, 0.01);
    EXPECT_EQ(Standing->GetActorLocation(), StandingAt) << "a pawn is not pushed";
    EXPECT_TRUE(Walker->GetCharacterMovement()->IsMovingOnGround()) << "nor climbed";
}

TEST(MovementCollision, WalksRoundAPawnItMeetsOffCentre)
{
    FMovementTestWorld Test;
    ACharacter* Walker = SpawnWalker(Test, FVector(0, 0, 120));
    // An offset of 25 is less than 68, so they still collide, at about x = 137, but the contact is
    // slanted and turns the walker towards negative y.
    SpawnWalker(Test, FVector(200, 25, 120));
    Test.Step(5);
    Test.StepWithInput(Walker, FVector(1, 0, 0), 120);
    EXPECT_GT(Walker->GetActorLocation().X, 400.0);
    // Clearing the other pawn sideways takes y = 25 - 68 = -43; the 10 is slack for drifting back
    // afterwards.
    EXPECT_LT(Walker->GetActorLocation().Y, 25.0 - 68.0 + 10.0);
}

TEST(MovementCollision, CharactersSpawnedOnTheSameSpotMoveApart)
{
    FMovementTestWorld Test;
    ACharacter* First = SpawnWalker(Test, FVector(0, 0, 120));
    // Centres 10 cm apart overlap by 58, which the steps below must undo without any input.
    ACharacter* Second = SpawnWalker(Test, FVector(10, 0, 120));
    Test.Step(10);
    EXPECT_GE(FVector::Dist2D(First->GetActorLocation(), Second->GetActorLocation()), 68.0 - 1e-3);
    for (ACharacter* Character : {First, Second})
    {
        EXPECT_TRUE(Character->GetCharacterMovement()->IsMovingOnGround());
        // Accepts 1.9 to 2.4 cm: a walking capsule hovers slightly above the floor, and being
        // pushed apart must not lift or sink it.
        EXPECT_NEAR(HeightAboveFloor(Character), 2.15, 0.25);
    }
}

TEST(MovementCollision, ACharacterWithoutCollisionStaysWhereItIs)
{
    FMovementTestWorld Test;
    ACharacter* OnFloor = SpawnWalker(Test, FVector(0, 0, 120));
    ACharacter* InAir = SpawnWalker(Test, FVector(500, 0, 400));
    // Kept to two steps so that the second character is still in the air when its collision goes
    // off.
    Test.Step(2);
    const FVector FloorSpot = OnFloor->GetActorLocation();
    const FVector AirSpot = InAir->GetActorLocation();
    // Given a speed first, so that the zero velocity checked below shows it was cleared and not
    // merely never set.
    OnFloor->GetCharacterMovement()->Velocity = FVector(300, 0, 0);
    OnFloor->SetActorEnableCollision(false);
    InAir->SetActorEnableCollision(false);
    for (int32 Frame = 0; Frame < 60; ++Frame)
    {
        OnFloor->AddMovementInput(FVector(1, 0, 0));
        OnFloor->Jump();
        Test.Step();
    }
    EXPECT_EQ(OnFloor->GetActorLocation(), FloorSpot);
    EXPECT_EQ(InAir->GetActorLocation(), AirSpot);
    EXPECT_TRUE(OnFloor->GetCharacterMovement()->Velocity.IsZero());
    EXPECT_TRUE(InAir->GetCharacterMovement()->Velocity.IsZero());

    InAir->SetActorEnableCollision(true);
    Test.Step(120);
    EXPECT_TRUE(InAir->GetCharacterMovement()->IsMovingOnGround()) << "falls again once it collides";
}

TEST(MovementCollision, ACharacterWithoutAControllerRunsNoPhysicsUnlessAskedTo)
{
    FMovementTestWorld Test;
    ACharacter* Idle = Test.Spawn<ACharacter>(FVector(0, 0, 300));
    ACharacter* Simulated = Test.Spawn<ACharacter>(FVector(300, 0, 300));
    Simulated->GetCharacterMovement()->bRunPhysicsWithNoController = true;
    Test.Step(90);
    // Compared exactly: not even gravity may act on it, while the other character, differing only
    // in the flag and its x, lands.
    EXPECT_EQ(Idle->GetActorLocation(), FVector(0, 0, 300));
    EXPECT_TRUE(Simulated->GetCharacterMovement()->IsMovingOnGround());
    EXPECT_NEAR(HeightAboveFloor(Simulated), 2.15, 0.25);
}
