// The game's movement: the sprint rule, top speeds, and starting, running and ending a slide.
#include "MovementTestFixture.h"

namespace
{
// Adds two drivers to the shared test world. One feeds input through whole world steps; the other
// sets a velocity and runs only the slide update. Most slide rules are tested the second way, by
// writing the component's wish, state and timer directly, so that no acceleration or friction
// blurs the numbers; the last test runs sprint, slide and crouch end to end through steps.
class FMovementComponentTest : public FMovementTestWorld
{
protected:
    void StepWithInput(const FVector& Input, int32 Frames = 1)
    {
        for (int32 Index = 0; Index < Frames; ++Index)
        {
            // Input is added again before each step, because a movement update uses up what was
            // pending.
            Player->AddMovementInput(Input);
            TestWorld.Step();
        }
    }

    // Runs the slide update once, as the movement step does, with the character moving at Velocity.
    void UpdateStateWithVelocity(const FVector& Velocity)
    {
        // The velocity is set last, just before the update, so whatever the caller did to the
        // movement mode cannot change it. No world step runs, so the results come from this single
        // update of one frame.
        Movement->Velocity = Velocity;
        Movement->UpdateCharacterStateBeforeMovement(Frame);
    }
};
}

TEST_F(FMovementComponentTest, SetsUpCrouchingAndTheTunedWalkingSpeeds)
{
    EXPECT_TRUE(Movement->bCanCrouch);
    EXPECT_FLOAT_EQ(Movement->CrouchedHalfHeight, 58.0f);
    EXPECT_FLOAT_EQ(Movement->MaxWalkSpeed, 450.0f);
    EXPECT_FLOAT_EQ(Movement->MaxWalkSpeedCrouched, 220.0f);

    // The new values differ from the defaults of 450 and 220, so speeds left over from the setup
    // would fail the checks.
    Movement->Tuning.WalkSpeed = 500.0f;
    Movement->Tuning.CrouchSpeed = 250.0f;
    Movement->ApplyTuningSpeeds();
    EXPECT_FLOAT_EQ(Movement->MaxWalkSpeed, 500.0f);
    EXPECT_FLOAT_EQ(Movement->MaxWalkSpeedCrouched, 250.0f);
}

TEST_F(FMovementComponentTest, SprintsOnlyWhenPushingForwardEnough)
{
    struct FCase
    {
        // Only the direction counts: (0.3, 0, 0) has cosine 1 and sprints, (1, 1, 0) has 0.71 and
        // sprints, (1, 2, 0) has 0.45 and does not. Straight up and zero input have no forward
        // part.
        FVector Input;
        bool bSprinting;
    };
    // Facing +X; the least cosine that sprints is 0.5.
    const FCase Cases[] = {{FVector(1.0, 0.0, 0.0), true},   {FVector(1.0, 1.0, 0.0), true},
                           {FVector(0.3, 0.0, 0.0), true},   {FVector(1.0, 2.0, 0.0), false},
                           {FVector(0.0, 1.0, 0.0), false},  {FVector(-1.0, 0.0, 0.0), false},
                           {FVector(0.0, 0.0, 1.0), false},  {FVector::ZeroVector, false}};
    // The wish stays on for all cases, so the input alone decides the result.
    Player->SetSprinting(true);
    for (const FCase& Case : Cases)
    {
        StepWithInput(Case.Input);
        EXPECT_EQ(Movement->IsSprinting(), Case.bSprinting) << *Case.Input.ToString();
    }
}

TEST_F(FMovementComponentTest, NeverSprintsWithoutTheWishCrouchedOrInTheAir)
{
    StepWithInput(FVector(1.0, 0.0, 0.0));
    EXPECT_FALSE(Movement->IsSprinting());

    Player->SetSprinting(true);
    // Wish and forward input are both present here, so the crouch alone must stop the sprint and
    // hold the top speed at 220.
    Player->Crouch();
    StepWithInput(FVector(1.0, 0.0, 0.0));
    EXPECT_FALSE(Movement->IsSprinting());
    EXPECT_FLOAT_EQ(Movement->GetMaxSpeed(), 220.0f);

    Player->UnCrouch();
    // Standing up gets a step of its own, so the jump that follows is not also a crouched case.
    TestWorld.Step();
    Player->Jump();
    StepWithInput(FVector(1.0, 0.0, 0.0));
    ASSERT_TRUE(Movement->IsFalling());
    EXPECT_FALSE(Movement->IsSprinting());
}

TEST_F(FMovementComponentTest, TopSpeedFollowsWalkSprintAndSlide)
{
    Player->SetSprinting(true);
    // Sideways input does not sprint even with the wish on, so the walking speed applies.
    StepWithInput(FVector(0.0, 1.0, 0.0));
    EXPECT_FLOAT_EQ(Movement->GetMaxSpeed(), 450.0f);
    StepWithInput(FVector(1.0, 0.0, 0.0));
    EXPECT_FLOAT_EQ(Movement->GetMaxSpeed(), 700.0f);
    // Set without a step: the sprint from the last input still stands, and the slide's 850 must
    // win over its 700.
    Movement->bSliding = true;
    EXPECT_FLOAT_EQ(Movement->GetMaxSpeed(), 850.0f);
}

TEST_F(FMovementComponentTest, StartsASlideOnlyFastEnoughAndAfterTheCooldown)
{
    struct FCase
    {
        double Speed;
        // Time on the slide clock before the update. With one frame of 1/60 s added, 0.79 becomes
        // about 0.807 and passes the cooldown, while 0.7 becomes about 0.717 and does not.
        float SinceSlideSeconds;
        bool bSlides;
    };
    // The threshold is 0.9 × 700 = 630 cm/s; the clock gains one frame before the 0.8 s test.
    const FCase Cases[] = {{630.0, 100.0f, true}, {629.0, 100.0f, false}, {900.0, 0.79f, true},
                           {900.0, 0.7f, false}};
    for (const FCase& Case : Cases)
    {
        // Clears the slide a previous case may have started; otherwise the update would continue
        // that slide instead of testing a start.
        Movement->bSliding = false;
        Movement->bWantsToSlide = true;
        Movement->SinceSlideSeconds = Case.SinceSlideSeconds;
        UpdateStateWithVelocity(FVector(Case.Speed, 0.0, 0.0));
        EXPECT_EQ(Movement->IsSliding(), Case.bSlides) << Case.Speed << " " << Case.SinceSlideSeconds;
    }
}

TEST_F(FMovementComponentTest, NeedsTheCrouchKeyAndTheGroundToStartASlide)
{
    // 800 is above the threshold of 630, so speed is not what prevents the slide. The first call
    // lacks only the key, the second only the ground.
    UpdateStateWithVelocity(FVector(800.0, 0.0, 0.0));
    EXPECT_FALSE(Movement->IsSliding());

    Movement->bWantsToSlide = true;
    Movement->SetMovementMode(MOVE_Falling);
    UpdateStateWithVelocity(FVector(800.0, 0.0, 0.0));
    EXPECT_FALSE(Movement->IsSliding());
}

TEST_F(FMovementComponentTest, ASlideStartsAlongTheGroundAtTheStartSpeedAndCrouches)
{
    Movement->bWantsToSlide = true;
    // The ground speed is √(600² + 300²) ≈ 671, enough to start. The update drops Z and scales the
    // rest to 850, about (760, 380, 0), which keeps the ratio of Y to X at 0.5.
    UpdateStateWithVelocity(FVector(600.0, 300.0, 120.0));
    ASSERT_TRUE(Movement->IsSliding());
    EXPECT_FLOAT_EQ(Movement->SinceSlideSeconds, 0.0f);
    EXPECT_DOUBLE_EQ(Movement->Velocity.Z, 0.0);
    EXPECT_NEAR(Movement->Velocity.Size2D(), 850.0, 1e-3);
    EXPECT_NEAR(Movement->Velocity.Y / Movement->Velocity.X, 0.5, 1e-9);
    // The wish to crouch and the crouch itself both happen within the same update.
    EXPECT_TRUE(Movement->bWantsToCrouch);
    EXPECT_TRUE(Player->bIsCrouched);
}

TEST_F(FMovementComponentTest, ARunningSlideDecaysAndDropsItsVerticalSpeed)
{
    Movement->bWantsToSlide = true;
    Movement->bSliding = true;
    Movement->SinceSlideSeconds = 0.2f;
    // One frame takes off 520 / 60 ≈ 8.67 cm/s, leaving about 841.33. Moving along −Y shows that
    // the decay shortens the velocity whatever its direction. The clock keeps counting during the
    // slide.
    UpdateStateWithVelocity(FVector(0.0, -850.0, 30.0));
    EXPECT_TRUE(Movement->IsSliding());
    EXPECT_TRUE(Movement->Velocity.Equals(FVector(0.0, -(850.0 - 520.0 * Frame), 0.0), 1e-3));
    EXPECT_NEAR(Movement->SinceSlideSeconds, 0.2f + Frame, 1e-6);
}

TEST_F(FMovementComponentTest, ASlideEndsOnReleaseInTheAirOrBelowTheEndSpeed)
{
    struct FCase
    {
        const char* What;
        bool bWantsToSlide;
        EMovementMode Mode;
        double Speed;
    };
    // Each case breaks one condition and meets the others; 299 is just under the end speed of 300.
    const FCase Cases[] = {{"released", false, MOVE_Walking, 800.0},
                           {"in the air", true, MOVE_Falling, 800.0},
                           {"too slow", true, MOVE_Walking, 299.0}};
    for (const FCase& Case : Cases)
    {
        Movement->SetMovementMode(Case.Mode);
        Movement->bWantsToSlide = Case.bWantsToSlide;
        Movement->bSliding = true;
        // A value other than zero shows that ending a slide restarts the clock, so the cooldown
        // counts from the end of the slide.
        Movement->SinceSlideSeconds = 0.5f;
        UpdateStateWithVelocity(FVector(Case.Speed, 0.0, 0.0));
        EXPECT_FALSE(Movement->IsSliding()) << Case.What;
        EXPECT_FLOAT_EQ(Movement->SinceSlideSeconds, 0.0f) << Case.What;
        // The update that ends the slide takes no decay from the speed.
        EXPECT_DOUBLE_EQ(Movement->Velocity.X, Case.Speed) << Case.What;
        Movement->SetMovementMode(MOVE_Walking);
    }
}

TEST_F(FMovementComponentTest, ASlideIgnoresInputFrictionAndBraking)
{
    Movement->bSliding = true;
    EXPECT_FLOAT_EQ(Movement->GetMaxAcceleration(), 0.0f);
    Movement->Velocity = FVector(800.0, 0.0, 0.0);
    // Without acceleration this call would normally brake. During a slide it must leave the speed
    // alone, since the decay belongs to the state update.
    Movement->CalcVelocity(Frame, Movement->GroundFriction, false, Movement->BrakingDecelerationWalking);
    EXPECT_DOUBLE_EQ(Movement->Velocity.X, 800.0);

    Movement->bSliding = false;
    EXPECT_FLOAT_EQ(Movement->GetMaxAcceleration(), Movement->MaxAcceleration);
    // The same call outside a slide does slow the character, which proves that the check above can
    // fail.
    Movement->CalcVelocity(Frame, Movement->GroundFriction, false, Movement->BrakingDecelerationWalking);
    EXPECT_LT(Movement->Velocity.X, 800.0);
}

TEST_F(FMovementComponentTest, ASprintSlideRunsItsCourseAndStaysCrouched)
{
    Player->SetSprinting(true);
    // Two seconds of sprinting bring the speed past the 630 needed for a slide.
    StepWithInput(FVector(1.0, 0.0, 0.0), 120);
    Player->SetCrouchHeld(true);
    StepWithInput(FVector(1.0, 0.0, 0.0));
    ASSERT_TRUE(Movement->IsSliding());
    EXPECT_NEAR(Movement->Velocity.Size2D(), 850.0, 1e-3);

    // (850 − 300) / 520 s is 63.5 frames of decay after the start frame.
    int32 Frames = 0;
    // The limit makes a slide that never ends fail the test instead of hanging it.
    while (Movement->IsSliding() && Frames < 180)
    {
        StepWithInput(FVector(1.0, 0.0, 0.0));
        ++Frames;
    }
    EXPECT_GE(Frames, 63);
    EXPECT_LE(Frames, 65);
    EXPECT_TRUE(Player->bIsCrouched);
    // Crouch is still held, but the speed is far below 630, so no new slide starts and the
    // character settles at the crouched speed.
    StepWithInput(FVector(1.0, 0.0, 0.0), 60);
    EXPECT_NEAR(Movement->Velocity.Size2D(), 220.0, 1.0);
}
