// Jumping and falling: the jump's height and landing, one jump per press, gravity, air control, launches.
#include "MovementTestFixture.h"

#include <gtest/gtest.h>

#include <vector>

// Counts its landings and remembers the velocity it landed with.
class AMovementLandingCharacter : public ACharacter
{
    GENERATED_BODY(AMovementLandingCharacter, ACharacter)

public:
    // Runs while the landing is being handled, when Velocity still holds the fall's speed. Once
    // the step is over its vertical part is zero, so the impact can be read only here.
    void OnLanded(const FHitResult& Hit) override
    {
        Super::OnLanded(Hit);
        ++Landings;
        LandingVelocity = GetCharacterMovement()->Velocity;
        // Judges the hit passed in, not the floor the movement finds afterwards.
        bLandedOnWalkableFloor = GetCharacterMovement()->IsWalkableFloor(Hit);
    }

    // A count instead of a flag, so that a landing reported twice shows up.
    int32 Landings = 0;
    FVector LandingVelocity = FVector::ZeroVector;
    bool bLandedOnWalkableFloor = false;
};

TEST(MovementJump, AJumpRisesAbove80AndLandsBackAtTheSameHeight)
{
    FMovementTestWorld Test;
    AMovementLandingCharacter* Character = Test.SpawnCharacter<AMovementLandingCharacter>(FVector(0, 0, 120));
    Test.Step(30);
    // Taken after settling, so the rise is measured from the rest height and not from the spawn
    // height.
    const double StartZ = Character->GetActorLocation().Z;

    Character->Jump();
    double Highest = StartZ;
    int32 FramesInAir = 0;
    // Two seconds, more than twice the jump's length: a second jump or a repeated landing would
    // still show in the counts below.
    for (int32 Frame = 0; Frame < 120; ++Frame)
    {
        Test.Step();
        Highest = FMath::Max(Highest, Character->GetActorLocation().Z);
        FramesInAir += Character->GetCharacterMovement()->IsFalling() ? 1 : 0;
    }
    // 420 cm/s against 980 cm/s²: 90 cm up, 0.86 s in the air.
    EXPECT_GT(Highest - StartZ, 80.0);
    // 420² / (2 × 980) = 90 cm. The peak is sampled once a frame, so it can fall slightly between
    // two samples.
    EXPECT_NEAR(Highest - StartZ, 90.0, 1.0);
    // 2 × 420 / 980 = 0.857 s, or 51.4 frames at 60 a second.
    EXPECT_NEAR(FramesInAir, 51, 2);
    EXPECT_TRUE(Character->GetCharacterMovement()->IsMovingOnGround());
    EXPECT_NEAR(Character->GetActorLocation().Z, StartZ, 2.0);
    EXPECT_NEAR(Character->GetActorLocation().Z, StartZ, 0.5);
    EXPECT_EQ(Character->Landings, 1);
    EXPECT_TRUE(Character->bLandedOnWalkableFloor);
    // One frame of gravity is 980 / 60 = 16.3 cm/s, so the tolerance allows touching down about a
    // frame early or late.
    EXPECT_NEAR(Character->LandingVelocity.Z, -420.0, 20.0) << "OnLanded sees the fall's velocity";
    EXPECT_FALSE(Character->bPressedJump);
}

TEST(MovementJump, OnePressJumpsOnceAndAPressInTheAirWaitsForTheGround)
{
    FMovementTestWorld Test;
    AMovementLandingCharacter* Character = Test.SpawnCharacter<AMovementLandingCharacter>(FVector(0, 0, 120));
    Test.Step(30);

    Character->Jump();
    Test.Step();
    EXPECT_TRUE(Character->GetCharacterMovement()->IsFalling());
    EXPECT_FALSE(Character->bPressedJump) << "the press is taken by the step that jumped";
    Test.Step(90);
    EXPECT_EQ(Character->Landings, 1);
    EXPECT_TRUE(Character->GetCharacterMovement()->IsMovingOnGround()) << "no second jump from one press";

    Character->Jump();
    // 10 of the jump's roughly 51 frames: the character is still well off the ground for the next
    // press.
    Test.Step(10);
    Character->Jump();
    EXPECT_FALSE(Character->CanJump());
    // The first landing comes some 41 frames into these 60. The waiting press then starts another
    // jump, which is still in the air when they end.
    Test.Step(60);
    EXPECT_EQ(Character->Landings, 2);
    EXPECT_TRUE(Character->GetCharacterMovement()->IsFalling()) << "the press made in the air jumped on landing";
    // Long enough to finish that jump and show that no third one follows it.
    Test.Step(90);
    EXPECT_EQ(Character->Landings, 3);
    EXPECT_TRUE(Character->GetCharacterMovement()->IsMovingOnGround());

    Character->Jump();
    // Released before any step has run, so no step ever sees the press.
    Character->StopJumping();
    Test.Step(5);
    EXPECT_TRUE(Character->GetCharacterMovement()->IsMovingOnGround()) << "a released press jumps no more";
}

TEST(MovementJump, FallsUnderGravityWithLittleAirControl)
{
    FMovementTestWorld Test;
    // High enough not to land during the test: 31 frames of falling cover only about 130 cm.
    ACharacter* Character = Test.SpawnCharacter(FVector(0, 0, 2000));
    Test.Step();
    ASSERT_TRUE(Character->GetCharacterMovement()->IsFalling());
    Test.StepWithInput(Character, FVector(0, 1, 0), 30);
    const FVector Velocity = Character->GetCharacterMovement()->Velocity;
    // 31 frames of gravity; the sideways input gains 0.05 × 2048 cm/s² for 30 of them.
    EXPECT_NEAR(Velocity.Z, -980.0 * 31.0 / 60.0, 1e-3);
    // 51.2 cm/s after half a second, where full acceleration would have given 1024.
    EXPECT_NEAR(Velocity.Y, 0.05 * 2048.0 * 30.0 / 60.0, 1e-3);
    EXPECT_NEAR(Velocity.X, 0.0, 1e-9);
}

TEST(MovementJump, ALaunchReplacesOrAddsToTheVelocity)
{
    struct FCase
    {
        bool bXYOverride;
        bool bZOverride;
        // The velocity without the downward 50 cm/s that the test adds below for the cases that
        // keep Z.
        FVector Expected;
    };
    const FVector Before(100, 0, 0);
    const FVector Launch(0, 200, 300);
    const FCase Cases[] = {
        {false, false, {100, 200, 300}},
        {true, false, {0, 200, 300}},
        {false, true, {100, 200, 300}},
        {true, true, {0, 200, 300}},
    };
    for (const FCase& Case : Cases)
    {
        FMovementTestWorld Test;
        ACharacter* Character = Test.SpawnCharacter(FVector(0, 0, 120));
        Test.Step(5);
        UCharacterMovementComponent* Movement = Character->GetCharacterMovement();
        // Set before the launch, which builds on the velocity the character has at that moment.
        Movement->Velocity = Before + FVector(0, 0, -50);
        Character->LaunchCharacter(Launch, Case.bXYOverride, Case.bZOverride);
        // With Z kept, 300 - 50 = 250 is expected; with Z replaced, the 50 is lost and 300
        // remains.
        const FVector Expected = Case.bZOverride ? Case.Expected : Case.Expected + FVector(0, 0, -50);
        // The launch is only stored so far; the character takes it up in its next step.
        ASSERT_TRUE(Movement->HasPendingLaunch());
        EXPECT_EQ(Movement->GetPendingLaunchVelocity(), Expected) << Case.bXYOverride << Case.bZOverride;
        // The next step starts from the launch: the fall keeps its horizontal part and gravity pulls on the rest.
        Test.Step();
        EXPECT_FALSE(Movement->HasPendingLaunch());
        EXPECT_TRUE(Movement->IsFalling());
        EXPECT_NEAR(Movement->Velocity.X, Expected.X, 1e-9) << Case.bXYOverride << Case.bZOverride;
        EXPECT_NEAR(Movement->Velocity.Y, Expected.Y, 1e-9) << Case.bXYOverride << Case.bZOverride;
        // GetGravityZ is negative, so a launch at 300 ends the step near 283.7.
        EXPECT_NEAR(Movement->Velocity.Z, Expected.Z + Movement->GetGravityZ() / 60.0, 1e-3);
    }
}

TEST(MovementJump, ALaunchAlongTheGroundCarriesTheCharacterAndLands)
{
    FMovementTestWorld Test;
    ACharacter* Character = Test.SpawnCharacter(FVector(0, 0, 120));
    Test.Step(5);
    Character->LaunchCharacter(FVector(2000, 0, 100), true, true);
    // Rising at 100 cm/s gives 2 × 100 / 980 = 0.2 s in the air, and 2000 cm/s carries the
    // character about 400 cm in that time. The other frames brake it on the ground.
    Test.Step(60);
    EXPECT_GT(Character->GetActorLocation().X, 300.0);
    EXPECT_TRUE(Character->GetCharacterMovement()->IsMovingOnGround());
}

TEST(MovementJump, AFallAgainstAWallSlidesDownIt)
{
    FMovementTestWorld Test;
    // The near face is at X 100 and the top at z 1000, so the character starts beside the wall,
    // below its top.
    Test.AddBox(FVector(150, 0, 500), FVector(50, 500, 500));
    ACharacter* Character = Test.SpawnCharacter(FVector(0, 0, 600));
    Test.Step();
    // Set after the first step, once the character is falling. At 600 cm/s it crosses the 66 cm to
    // contact in about 7 frames, long before it lands.
    Character->GetCharacterMovement()->Velocity = FVector(600, 0, 0);
    Test.StepWithInput(Character, FVector(1, 0, 0), 120);
    EXPECT_TRUE(Character->GetCharacterMovement()->IsMovingOnGround());
    // Still pressed against the face, one capsule radius away: the wall takes the forward motion
    // without pushing the character back.
    EXPECT_NEAR(Character->GetActorLocation().X, 100.0 - 34.0, 0.01);
    // Measured from z 0, so the slide ended at the foot of the wall and the fall was not held up
    // by it.
    EXPECT_NEAR(HeightAboveFloor(Character), 2.15, 0.25);
}
