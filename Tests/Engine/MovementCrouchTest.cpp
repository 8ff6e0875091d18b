// Crouching: the capsule shrinks and grows back with its bottom in place, the eye height follows, standing up
// waits for room, and the crouched top speed applies.
#include "MovementTestFixture.h"

#include <gtest/gtest.h>

// Crouches the way the game's player character does: 88 cm standing, 58 crouched, eyes at 74 and 44.
class AMovementCrouchCharacter : public ACharacter
{
    GENERATED_BODY(AMovementCrouchCharacter, ACharacter)

public:
    AMovementCrouchCharacter()
    {
        BaseEyeHeight = 74.0f;
        CrouchedEyeHeight = 44.0f;
        // Without this flag a crouch request has no effect, as the plain ACharacter shows in
        // ACharacterThatCannotCrouchStaysStanding.
        GetCharacterMovement()->bCanCrouch = true;
        GetCharacterMovement()->CrouchedHalfHeight = 58.0f;
        GetCharacterMovement()->MaxWalkSpeed = 450.0f;
        GetCharacterMovement()->MaxWalkSpeedCrouched = 220.0f;
    }
};

TEST(MovementCrouch, CrouchesToItsCrouchedHeightAndBackWithItsFeetInPlace)
{
    FMovementTestWorld Test;
    AMovementCrouchCharacter* Character = Test.SpawnCharacter<AMovementCrouchCharacter>(FVector(0, 0, 120));
    Test.Step(30);
    const UCapsuleComponent* Capsule = Character->GetCapsuleComponent();
    const double StandingHalfHeight = Capsule->GetScaledCapsuleHalfHeight();
    // Taken while standing, as the reference for both changes below. The half height drops by 30
    // on crouching, so the capsule's centre has to go down 30 to leave this value unchanged.
    const double Feet = HeightAboveFloor(Character);
    EXPECT_GT(StandingHalfHeight, 80.0);

    Character->Crouch();
    EXPECT_FALSE(Character->bIsCrouched) << "the movement crouches at its next step";
    Test.Step();
    EXPECT_TRUE(Character->bIsCrouched);
    EXPECT_TRUE(Character->GetCharacterMovement()->IsCrouching());
    EXPECT_NEAR(Capsule->GetScaledCapsuleHalfHeight(), 58.0, 0.5);
    EXPECT_NEAR(HeightAboveFloor(Character), Feet, 1e-6);
    EXPECT_FLOAT_EQ(Character->BaseEyeHeight, 44.0f);
    EXPECT_FALSE(Character->CanJump()) << "no jumping while crouched";

    Test.StepWithInput(Character, FVector(1, 0, 0), 120);
    // The standing limit is 450, so settling near 220 shows that the crouched limit is the one in
    // force.
    EXPECT_NEAR(HorizontalSpeed(Character), 220.0, 5.0);
    EXPECT_TRUE(Character->bIsCrouched);

    Character->UnCrouch();
    Test.Step();
    EXPECT_FALSE(Character->bIsCrouched);
    EXPECT_NEAR(Capsule->GetScaledCapsuleHalfHeight(), StandingHalfHeight, 1e-6);
    EXPECT_NEAR(HeightAboveFloor(Character), Feet, 1e-6);
    EXPECT_FLOAT_EQ(Character->BaseEyeHeight, 74.0f);
}

TEST(MovementCrouch, ACharacterThatCannotCrouchStaysStanding)
{
    FMovementTestWorld Test;
    ACharacter* Character = Test.SpawnCharacter(FVector(0, 0, 120));
    Test.Step(5);
    EXPECT_FALSE(Character->CanCrouch());
    Character->Crouch();
    Test.Step();
    // The flag is checked as well as the state, so a refused request is not left pending.
    EXPECT_FALSE(Character->GetCharacterMovement()->bWantsToCrouch);
    EXPECT_FALSE(Character->bIsCrouched);
    EXPECT_FLOAT_EQ(Character->GetCapsuleComponent()->GetScaledCapsuleHalfHeight(), 88.0f);
}

TEST(MovementCrouch, StandsUpOnlyWhereThereIsRoom)
{
    FMovementTestWorld Test;
    // A ceiling 130 cm up between x -100 and 100: room for the crouched capsule (118 cm), not the standing one.
    Test.AddBox(FVector(0, 0, 180), FVector(100, 500, 50));
    AMovementCrouchCharacter* Character = Test.SpawnCharacter<AMovementCrouchCharacter>(FVector(-300, 0, 120));
    Test.Step(5);
    Character->Crouch();
    Test.Step();
    // At 220 cm/s, 80 steps cover at most about 293 cm, which takes the character from x = -300 to
    // just short of the ceiling's middle. It has to be crouched already, as a standing capsule of
    // 176 cm would not fit under 130.
    Test.StepWithInput(Character, FVector(1, 0, 0), 80);
    // No input here, so the character brakes to a halt before its position is checked.
    Test.Step(30);
    // Within 66 cm of the middle the whole capsule, radius 34, is under the ceiling. These are
    // assertions because the rest proves nothing from anywhere else.
    ASSERT_GT(Character->GetActorLocation().X, -100.0 + 34.0);
    ASSERT_LT(Character->GetActorLocation().X, 100.0 - 34.0);

    Character->UnCrouch();
    Test.Step(30);
    EXPECT_TRUE(Character->bIsCrouched) << "no room under the ceiling";
    EXPECT_NEAR(Character->GetCapsuleComponent()->GetScaledCapsuleHalfHeight(), 58.0, 1e-6);

    bool bStoodUpUnderTheCeiling = false;
    // Ends on the first frame the character stands. Ninety steps at 220 cm/s allow up to 330 cm,
    // enough to reach x = 134 from near the middle.
    for (int32 Frame = 0; Frame < 90 && Character->bIsCrouched; ++Frame)
    {
        // UnCrouch is not called again: the earlier request has to stay pending and succeed once
        // there is room.
        Test.StepWithInput(Character, FVector(1, 0, 0), 1);
        // Plain assignment is enough, since the loop stops as soon as the character stands and so
        // keeps that frame's value. Below x = 134 part of the capsule would still be under the
        // ceiling's edge.
        bStoodUpUnderTheCeiling = !Character->bIsCrouched && Character->GetActorLocation().X < 100.0 + 34.0;
    }
    EXPECT_FALSE(Character->bIsCrouched) << "stands once out from under it";
    EXPECT_FALSE(bStoodUpUnderTheCeiling);
    EXPECT_NEAR(HeightAboveFloor(Character), 2.15, 0.25);
}

TEST(MovementCrouch, ACrouchAskedForAgainWhileWaitingForRoomHolds)
{
    FMovementTestWorld Test;
    Test.AddBox(FVector(0, 0, 180), FVector(100, 500, 50));
    AMovementCrouchCharacter* Character = Test.SpawnCharacter<AMovementCrouchCharacter>(FVector(-300, 0, 120));
    Test.Step(5);
    Character->Crouch();
    Test.StepWithInput(Character, FVector(1, 0, 0), 80);
    Test.Step(30);
    Character->UnCrouch();
    Test.Step(5);
    // Still crouched only for lack of room, so a request to stand is pending when Crouch is called
    // next; that call has to cancel it.
    ASSERT_TRUE(Character->bIsCrouched);
    Character->Crouch();
    Test.StepWithInput(Character, FVector(1, 0, 0), 90);
    // Checked first because staying crouched means nothing while the ceiling still prevents
    // standing.
    EXPECT_GT(Character->GetActorLocation().X, 100.0 + 34.0) << "out from under the ceiling";
    EXPECT_TRUE(Character->bIsCrouched) << "and still crouched, as asked";
}

// At scale 2 the capsule loses twice its unscaled 30 cm: the move down must be the scaled one.
TEST(MovementCrouch, CrouchingInTheAirKeepsTheFeetInPlace)
{
    // At scale 2 the half height shrinks by 60. Moving the centre down by only 30 would raise the
    // feet by 30, far more than one frame's fall, and fail the check that they went lower.
    for (const double Scale : {1.0, 2.0})
    {
        FMovementTestWorld Test;
        AMovementCrouchCharacter* Character = Test.SpawnCharacter<AMovementCrouchCharacter>(FVector(0, 0, 1000));
        Character->SetActorScale3D(FVector(Scale));
        Test.Step();
        ASSERT_TRUE(Character->GetCharacterMovement()->IsFalling()) << "scale " << Scale;
        const double FeetBefore = HeightAboveFloor(Character);
        // Velocity.Z is negative while falling, hence the sign; a step lasts 1/60 of a second.
        const double FallPerFrame = -Character->GetCharacterMovement()->Velocity.Z / 60.0;
        Character->Crouch();
        Test.Step();
        EXPECT_TRUE(Character->bIsCrouched) << "scale " << Scale;
        EXPECT_LT(HeightAboveFloor(Character), FeetBefore) << "it went on falling, scale " << Scale;
        // The fall speeds up during the crouching step, so twice the last drop plus 1 cm is
        // allowed. A centre moved down too far would put the feet below this bound.
        EXPECT_GT(HeightAboveFloor(Character), FeetBefore - 2.0 * FallPerFrame - 1.0)
            << "from where its feet were, scale " << Scale;
        Test.Step(120);
        EXPECT_TRUE(Character->GetCharacterMovement()->IsMovingOnGround()) << "scale " << Scale;
        EXPECT_NEAR(HeightAboveFloor(Character), 2.15, 0.25) << "scale " << Scale;
    }
}

// A correction names a move made in the air before the crouch changed (where no floor puts the capsule back in
// its place): the replay starts from the capsule that move ended with, so the later moves crouch (or stand up)
// again and end where the prediction did, in both directions.
TEST(MovementCrouch, ACorrectionReplaysFromTheCrouchItsMoveEndedWith)
{
    for (const bool bCrouchAfter : {true, false})
    {
        const char* Case = bCrouchAfter ? "crouching" : "standing up";
        FMovementTestWorld Test;
        AMovementCrouchCharacter* Character = Test.SpawnCharacter<AMovementCrouchCharacter>(FVector(0, 0, 120));
        // Moves are saved for replay in this role; without them there would be nothing to correct
        // from.
        Character->SetRole(ROLE_AutonomousProxy);
        UCharacterMovementComponent* Movement = Character->GetCharacterMovement();
        Test.Step(30);
        Character->Jump();
        Test.StepWithInput(Character, FVector(1, 0, 0), 4);
        if (!bCrouchAfter)
        {
            // Asked for only after the jump has begun, since a crouched character cannot jump.
            Character->Crouch();
        }
        Test.StepWithInput(Character, FVector(1, 0, 0), 4);
        ASSERT_TRUE(Movement->IsFalling()) << Case;
        ASSERT_EQ(Character->bIsCrouched, !bCrouchAfter) << Case;
        // The last move before the crouch changes. The six steps made after it are the ones to be
        // replayed.
        const FSavedMovePtr Corrected = Movement->GetPredictionData_Client()->SavedMoves.Last();

        if (bCrouchAfter)
        {
            Character->Crouch();
        }
        else
        {
            Character->UnCrouch();
        }
        Test.StepWithInput(Character, FVector(1, 0, 0), 6);
        ASSERT_TRUE(Movement->IsFalling()) << Case;
        ASSERT_EQ(Character->bIsCrouched, bCrouchAfter) << Case;
        const FVector PredictedLocation = Character->GetActorLocation();

        // Hands back the client's own result for that move, so the correction agrees with the
        // prediction and any difference at the end comes from the replay itself.
        Movement->ClientAdjustPosition(Corrected->TimeStamp, Corrected->SavedLocation, Corrected->SavedVelocity,
                                       MOVE_Falling);
        EXPECT_EQ(Character->bIsCrouched, bCrouchAfter) << Case;
        // In the crouching case, a replay begun with the capsule already crouched would skip the
        // 30 cm move down and end that much too high; standing up would err the other way.
        EXPECT_TRUE(Character->GetActorLocation().Equals(PredictedLocation, 1e-6))
            << Case << ": off by " << *(Character->GetActorLocation() - PredictedLocation).ToString();
        EXPECT_NEAR(Character->GetCapsuleComponent()->GetScaledCapsuleHalfHeight(), bCrouchAfter ? 58.0 : 88.0, 0.5)
            << Case;
    }
}
