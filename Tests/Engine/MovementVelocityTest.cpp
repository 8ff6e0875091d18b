// CalcVelocity: acceleration toward the input, the top speed, braking, and the braking the game's clips rely on.
#include "MovementTestFixture.h"

#include "World/DefaultSubobjectClass.h"

#include <gtest/gtest.h>

// Lets a test set a step's input and call CalcVelocity on its own.
class UMovementVelocityProbe : public UCharacterMovementComponent
{
    GENERATED_BODY(UMovementVelocityProbe, UCharacterMovementComponent)

public:
    // Fills in by hand the two values CalcVelocity reads as a step's input. The input is not
    // clamped here, so it should be no longer than 1.
    void SetInput(const FVector& Input)
    {
        Acceleration = Input * GetMaxAcceleration();
        AnalogInputModifier = static_cast<float>(Input.Size());
    }
};

class AMovementVelocityCharacter : public ACharacter
{
    GENERATED_BODY(AMovementVelocityCharacter, ACharacter)
};

// Without this the character would get the default movement, and the tests' casts to the probe
// would be invalid.
OVERRIDE_DEFAULT_SUBOBJECT_CLASS(AMovementVelocityCharacter, ACharacter::CharacterMovementComponentName,
                                 UMovementVelocityProbe);

namespace
{
constexpr float Frame = 1.0f / 60.0f;

struct FCalcVelocityCase
{
    const char* Name;
    FVector StartVelocity;
    FVector Input;
    float Friction;
    float Braking;
    FVector Expected;
};

// What one braking frame leaves of a speed, as the movement model has it: friction 8 × factor 2, 2048 cm/s².
double BrakedSpeed(double Speed)
{
    // From 500 cm/s a frame takes (8000 + 2048) / 60 = 167.5 and leaves 332.5. From 20 it would
    // take 39.5, more than there is, so the result stops at 0.
    return FMath::Max(0.0, Speed - (16.0 * Speed + 2048.0) * Frame);
}
}

TEST(MovementVelocity, CalcVelocityFollowsTheModel)
{
    FMovementTestWorld Test;
    // Spawned at about its rest height; no step runs in this test, so each velocity comes from one
    // direct call.
    AMovementVelocityCharacter* Character = Test.SpawnCharacter<AMovementVelocityCharacter>(FVector(0, 0, 90.15));
    auto* Movement = static_cast<UMovementVelocityProbe*>(Character->GetCharacterMovement());
    ASSERT_TRUE(Movement->IsA<UMovementVelocityProbe>());
    Movement->MaxWalkSpeed = 450.0f;
    // What one frame of full input adds, about 34.1 cm/s.
    const double Gain = 2048.0 * Frame;
    // The share of the velocity that friction turns toward the input in one frame, about 0.133.
    const double Turn = 8.0 * Frame;

    // Worked values: 440 + 34.1 passes 450 and is cut to it. 700 brakes to 479.2, still too fast,
    // and gains nothing. 460 would brake to 303.2, below the top speed, so it ends at 450. In the
    // turn, 60 of the 450 moves over to Y, giving 390 and 94.1, a speed of about 401 that needs no
    // clamp.
    const FCalcVelocityCase Cases[] = {
        {"no friction, no braking, no input: unchanged", {300, 40, 0}, {0, 0, 0}, 0, 0, {300, 40, 0}},
        {"braking without input", {500, 0, 0}, {0, 0, 0}, 8, 2048, {BrakedSpeed(500), 0, 0}},
        {"braking never goes past zero", {20, 0, 0}, {0, 0, 0}, 8, 2048, {0, 0, 0}},
        {"accelerating from rest", {0, 0, 0}, {1, 0, 0}, 8, 2048, {Gain, 0, 0}},
        {"clamped to the top speed", {440, 0, 0}, {1, 0, 0}, 8, 2048, {450, 0, 0}},
        {"half the input, half the top speed", {220, 0, 0}, {0.5, 0, 0}, 8, 2048, {225, 0, 0}},
        {"braked from above the top speed but never sped up", {700, 0, 0}, {1, 0, 0}, 8, 2048,
         {BrakedSpeed(700), 0, 0}},
        {"braked from just above the top speed stops at it", {460, 0, 0}, {1, 0, 0}, 8, 2048, {450, 0, 0}},
        {"turning toward the input", {450, 0, 0}, {0, 1, 0}, 8, 2048, {450 - 450 * Turn, 450 * Turn + Gain, 0}},
    };
    for (const FCalcVelocityCase& Case : Cases)
    {
        // Both velocity and input are set anew, so no case depends on the result of the one
        // before.
        Movement->Velocity = Case.StartVelocity;
        Movement->SetInput(Case.Input);
        Movement->CalcVelocity(Frame, Case.Friction, false, Case.Braking);
        EXPECT_TRUE(Movement->Velocity.Equals(Case.Expected, 1e-3))
            << Case.Name << ": (" << Movement->Velocity.X << ", " << Movement->Velocity.Y << ")";
    }
}

TEST(MovementVelocity, TheTopSpeedIsTheCrouchedOneWhileCrouched)
{
    FMovementTestWorld Test;
    AMovementVelocityCharacter* Character = Test.SpawnCharacter<AMovementVelocityCharacter>(FVector(0, 0, 90.15));
    auto* Movement = static_cast<UMovementVelocityProbe*>(Character->GetCharacterMovement());
    Movement->MaxWalkSpeed = 450.0f;
    Movement->MaxWalkSpeedCrouched = 220.0f;
    EXPECT_FLOAT_EQ(Movement->GetMaxSpeed(), 450.0f);
    // Sets the flag alone, without a real crouch; the top speed must follow the flag.
    Character->bIsCrouched = true;
    EXPECT_FLOAT_EQ(Movement->GetMaxSpeed(), 220.0f);
    // The character still counts as crouched here, so the mode has to win over the crouched speed.
    Movement->SetMovementMode(MOVE_None);
    EXPECT_FLOAT_EQ(Movement->GetMaxSpeed(), 0.0f);
}

// The game's character clips read the velocity one frame after setting it: running from 500 cm/s must stay
// above 250, walking from 150 at 25 or more.
TEST(MovementVelocity, ASetVelocityBrakesGentlyForOneFrame)
{
    struct FCase
    {
        FVector Set;
        double AtLeast;
    };
    // One braked frame leaves 332.5 of 500 and 75.9 of 150, so each limit is met with room to
    // spare.
    const FCase Cases[] = {{{500, 0, 0}, 250.0}, {{0, 150, 0}, 25.0}, {{-150, 0, 0}, 25.0}};
    FMovementTestWorld Test;
    ACharacter* Character = Test.SpawnCharacter(FVector(0, 0, 120));
    Test.Step(30);
    for (const FCase& Case : Cases)
    {
        Character->GetCharacterMovement()->Velocity = Case.Set;
        Test.Step();
        const FVector After = Character->GetCharacterMovement()->Velocity;
        EXPECT_GT(After.Size2D(), Case.AtLeast);
        // A whole step has to brake exactly as a single CalcVelocity call does, so the step may
        // not brake twice or skip it.
        EXPECT_NEAR(After.Size2D(), BrakedSpeed(Case.Set.Size()), 1e-3);
        // The dot product with the set velocity is positive only while the motion still points the
        // same way.
        EXPECT_GT(After | Case.Set, 0.0) << "keeps its direction";
        // Stops the character and runs a step at rest, so the next case does not follow on from
        // this one's motion.
        Character->GetCharacterMovement()->StopMovementImmediately();
        Test.Step();
    }
}

TEST(MovementVelocity, WalkingReachesTheTopSpeedAndStopsWithoutInput)
{
    FMovementTestWorld Test;
    ACharacter* Character = Test.SpawnCharacter(FVector(0, 0, 120));
    Character->GetCharacterMovement()->MaxWalkSpeed = 450.0f;
    Test.Step(30);
    const double StartX = Character->GetActorLocation().X;

    // Two seconds; at about 34 cm/s a frame the top speed is reached within the first 14.
    Test.StepWithInput(Character, FVector(1, 0, 0), 120);
    EXPECT_NEAR(HorizontalSpeed(Character), 450.0, 5.0);
    EXPECT_GT(Character->GetActorLocation().X - StartX, 300.0);
    EXPECT_TRUE(Character->GetCharacterMovement()->IsMovingOnGround());

    // Braking from 450 leaves about 296, 183, 100, 39 and then 0, so five of these frames are
    // enough.
    Test.Step(30);
    EXPECT_LT(HorizontalSpeed(Character), 1.0);
    // Exactly zero: braking has to end in a full stop, not in an ever smaller remainder.
    EXPECT_TRUE(Character->GetCharacterMovement()->GetLastUpdateVelocity().IsZero());

    Test.StepWithInput(Character, FVector(1, 0, 0), 30);
    ASSERT_GT(Character->GetVelocity().Size2D(), 400.0) << "the pawn reports its movement's velocity";
    // Checked before another step runs, so the stop itself has to clear both velocities.
    Character->GetCharacterMovement()->StopMovementImmediately();
    EXPECT_TRUE(Character->GetVelocity().IsZero());
    EXPECT_TRUE(Character->GetCharacterMovement()->GetLastUpdateVelocity().IsZero());
    const FVector StoppedAt = Character->GetActorLocation();
    Test.Step();
    // Exact equality: the step after a stop may not move the character, either sideways or in
    // height.
    EXPECT_EQ(Character->GetActorLocation(), StoppedAt);
}

TEST(MovementVelocity, AnalogInputScalesTheTopSpeed)
{
    FMovementTestWorld Test;
    ACharacter* Character = Test.SpawnCharacter(FVector(0, 0, 120));
    Character->GetCharacterMovement()->MaxWalkSpeed = 450.0f;
    Test.Step(30);
    Test.StepWithInput(Character, FVector(0, 0.8, 0), 120);
    // 0.8 × 450: the input's strength lowers the speed that is reached, not only the rate of
    // getting there.
    EXPECT_NEAR(HorizontalSpeed(Character), 360.0, 0.5);
    // Input longer than 1 counts as 1, and its vertical part does not count at all.
    Test.StepWithInput(Character, FVector(0, 3, 5), 60);
    EXPECT_NEAR(HorizontalSpeed(Character), 450.0, 0.5);
    // The 5 upward is dropped and the remaining 3 counts as 1, which leaves the full acceleration
    // of 2048 along the ground.
    EXPECT_NEAR(Character->GetCharacterMovement()->GetCurrentAcceleration().Size(), 2048.0, 1e-6);
}
