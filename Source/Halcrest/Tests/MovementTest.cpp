// Movement scenarios: walking, sprinting, jumping, crouching and sliding of a player character on the test floor.
#include "Automation/AutomationTest.h"
#include "HCMovementComponent.h"
#include "HCPlayerCharacter.h"
#include "HCTestWorld.h"
#include "Physics/CapsuleComponent.h"
#include "World/World.h"

namespace
{
// Runs each movement ability of the player character in its own small world and checks the speed,
// height or state that comes out. A scenario builds a test world, gets a landed player from
// SpawnMovementTestPlayer, requests sprint, crouch or jump on the character, and then steps
// frames, mostly through StepWithMoveInput. Results are read through MovementOf and
// HorizontalSpeed only after enough frames for the movement to take effect. Scenarios share no
// state, and each destroys its world at the end. In the input vectors Y is forward and X is right.
const FVector2D ForwardInput(0.0, 1.0);
const FVector2D RightInput(1.0, 0.0);

// A player character at (0, 0, 120) with its default controller, after 30 frames to land and settle.
AHCPlayerCharacter* SpawnMovementTestPlayer(FHCTestWorld& TestWorld)
{
    // AlwaysSpawn makes the spawn succeed at the requested place even when something overlaps it.
    // A spawn refused for collision would return null, which CastChecked treats as fatal.
    FActorSpawnParameters Parameters;
    Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
    const FTransform SpawnTransform(FRotator::ZeroRotator, FVector(0.0, 0.0, 120.0));
    AHCPlayerCharacter* Player = CastChecked<AHCPlayerCharacter>(
        TestWorld.World->SpawnActor(AHCPlayerCharacter::StaticClass(), &SpawnTransform, Parameters));
    // The controller comes before the settling frames, so the character already lands while
    // possessed, in the same state in which it later takes input.
    Player->SpawnDefaultController();
    TestWorld.Step(30);
    return Player;
}

// The cast is checked, so a player whose movement component is of another class stops the run here
// instead of giving misleading numbers. The reference is mutable although the player is const.
UHCMovementComponent& MovementOf(const AHCPlayerCharacter* Player)
{
    return *CastChecked<UHCMovementComponent>(Player->GetCharacterMovement());
}

// Leaves out the vertical part of the velocity, so falling or rising does not count as speed: a
// velocity of (300, 400, -900) gives 500.
double HorizontalSpeed(const AHCPlayerCharacter* Player)
{
    return MovementOf(Player).Velocity.Size2D();
}

// Frames with the same move input before each.
void StepWithMoveInput(FHCTestWorld& TestWorld, AHCPlayerCharacter* Player, const FVector2D& MoveValue,
                       int32 Frames)
{
    for (int32 Frame = 0; Frame < Frames; ++Frame)
    {
        // The input is given again before every frame, which makes it act like a held key rather
        // than a single tap.
        Player->ApplyMoveInput(MoveValue);
        TestWorld.Step();
    }
}
}

// Checks the base case the other scenarios build on: rest after settling, then plain walking with
// no sprint or crouch request.
IMPLEMENT_SIMPLE_AUTOMATION_TEST(FHCWalkTest, "Halcrest.Movement.Walk",
                                 EAutomationTestFlags::ApplicationContextMask | EAutomationTestFlags::ProductFilter)

bool FHCWalkTest::RunTest(const FString&)
{
    FHCTestWorld TestWorld = MakeTestWorld();
    AHCPlayerCharacter* Player = SpawnMovementTestPlayer(TestWorld);
    UHCMovementComponent& Movement = MovementOf(Player);
    TestTrue(TEXT("grounded after settling"), Movement.IsMovingOnGround());
    TestTrue(TEXT("standing still"), HorizontalSpeed(Player) < 1.0);

    // The distance is measured along world X because the player spawns with zero rotation, so
    // forward input moves it towards +X. At 60 frames a second, 120 frames are 2 s; full walking
    // speed would cover 900 cm, so the 300 cm limit leaves ample room for acceleration.
    const double StartX = Player->GetActorLocation().X;
    StepWithMoveInput(TestWorld, Player, ForwardInput, 120);
    TestEqual(TEXT("walk speed reached"), HorizontalSpeed(Player), 450.0, 5.0);
    TestTrue(TEXT("moved forward"), Player->GetActorLocation().X - StartX > 300.0);
    TestFalse(TEXT("not sprinting"), Movement.IsSprinting());

    TestWorld.DestroyTestWorld();
    return true;
}

// Requests sprint twice, once moving forward and once sideways, to show that the request alone is
// not enough: the direction of the input decides whether the character really sprints.
IMPLEMENT_SIMPLE_AUTOMATION_TEST(FHCSprintTest, "Halcrest.Movement.Sprint",
                                 EAutomationTestFlags::ApplicationContextMask | EAutomationTestFlags::ProductFilter)

bool FHCSprintTest::RunTest(const FString&)
{
    FHCTestWorld TestWorld = MakeTestWorld();
    AHCPlayerCharacter* Player = SpawnMovementTestPlayer(TestWorld);
    UHCMovementComponent& Movement = MovementOf(Player);

    Player->SetSprinting(true);
    StepWithMoveInput(TestWorld, Player, ForwardInput, 120);
    TestTrue(TEXT("is sprinting"), Movement.IsSprinting());
    TestEqual(TEXT("sprint speed reached"), HorizontalSpeed(Player), 700.0, 5.0);

    Player->SetSprinting(false);
    // Two seconds without input let the forward run die down, so the strafe that follows is not
    // measured with leftover sprint velocity.
    TestWorld.Step(120);
    Player->SetSprinting(true);
    StepWithMoveInput(TestWorld, Player, RightInput, 120);
    TestFalse(TEXT("strafing does not sprint"), Movement.IsSprinting());
    TestEqual(TEXT("strafe at walk speed"), HorizontalSpeed(Player), 450.0, 5.0);

    TestWorld.DestroyTestWorld();
    return true;
}

// Follows the whole arc of one jump, with no move input, from the settled height back to the
// ground.
IMPLEMENT_SIMPLE_AUTOMATION_TEST(FHCJumpTest, "Halcrest.Movement.Jump",
                                 EAutomationTestFlags::ApplicationContextMask | EAutomationTestFlags::ProductFilter)

bool FHCJumpTest::RunTest(const FString&)
{
    FHCTestWorld TestWorld = MakeTestWorld();
    AHCPlayerCharacter* Player = SpawnMovementTestPlayer(TestWorld);
    const double StartZ = Player->GetActorLocation().Z;

    Player->Jump();
    // Starting the maximum at StartZ means a jump that never happens yields a rise of exactly 0
    // and fails the 80 cm check. The peak must be sampled each frame, since the player is back on
    // the ground by the end of the loop.
    double HighestZ = StartZ;
    for (int32 Frame = 0; Frame < 120; ++Frame)
    {
        TestWorld.Step();
        HighestZ = FMath::Max(HighestZ, Player->GetActorLocation().Z);
    }
    TestTrue(TEXT("rose at least 80 cm"), HighestZ - StartZ > 80.0);
    TestTrue(TEXT("landed again"), MovementOf(Player).IsMovingOnGround());
    TestEqual(TEXT("back at ground height"), Player->GetActorLocation().Z, StartZ, 2.0);

    TestWorld.DestroyTestWorld();
    return true;
}

// Crouches from a standstill, so the crouch must not turn into a slide, and then checks that
// releasing it restores the standing pose.
IMPLEMENT_SIMPLE_AUTOMATION_TEST(FHCCrouchTest, "Halcrest.Movement.Crouch",
                                 EAutomationTestFlags::ApplicationContextMask | EAutomationTestFlags::ProductFilter)

bool FHCCrouchTest::RunTest(const FString&)
{
    FHCTestWorld TestWorld = MakeTestWorld();
    AHCPlayerCharacter* Player = SpawnMovementTestPlayer(TestWorld);
    // Read before the crouch request. It proves that the 58 cm measured later is a real shrink and
    // not the capsule's usual size.
    const double StandingHalfHeight = Player->GetCapsuleComponent()->GetScaledCapsuleHalfHeight();

    Player->SetCrouchHeld(true);
    StepWithMoveInput(TestWorld, Player, ForwardInput, 120);
    TestTrue(TEXT("is crouched"), Player->bIsCrouched);
    TestEqual(TEXT("capsule shrinks"), Player->GetCapsuleComponent()->GetScaledCapsuleHalfHeight(), 58.0, 0.5);
    TestTrue(TEXT("capsule was taller"), StandingHalfHeight > 80.0);
    TestEqual(TEXT("crouch speed"), HorizontalSpeed(Player), 220.0, 5.0);
    TestFalse(TEXT("no slide from walking speed"), MovementOf(Player).IsSliding());

    Player->SetCrouchHeld(false);
    TestWorld.Step(30);
    TestFalse(TEXT("stands up"), Player->bIsCrouched);

    TestWorld.DestroyTestWorld();
    return true;
}

// Takes one slide from its start out of a sprint to its natural end, then tries at once to start
// another.
IMPLEMENT_SIMPLE_AUTOMATION_TEST(FHCSlideTest, "Halcrest.Movement.Slide",
                                 EAutomationTestFlags::ApplicationContextMask | EAutomationTestFlags::ProductFilter)

bool FHCSlideTest::RunTest(const FString&)
{
    // Bounds the loop below to 3 s. A slide that never stops then fails the "slide ended" check
    // instead of hanging the run.
    constexpr int32 MaxSlideFrames = 180;
    FHCTestWorld TestWorld = MakeTestWorld();
    AHCPlayerCharacter* Player = SpawnMovementTestPlayer(TestWorld);
    UHCMovementComponent& Movement = MovementOf(Player);

    Player->SetSprinting(true);
    StepWithMoveInput(TestWorld, Player, ForwardInput, 120);
    Player->SetCrouchHeld(true);
    StepWithMoveInput(TestWorld, Player, ForwardInput, 3);
    TestTrue(TEXT("slide started"), Movement.IsSliding());
    TestTrue(TEXT("slide is faster than sprint"), HorizontalSpeed(Player) > 700.0);

    // Once false it stays false, so one frame of speeding up fails the test. Each frame is
    // compared with the one before and may exceed it by 1 cm/s to absorb noise: 800 to 800.6
    // passes, 800 to 802 does not.
    bool bOnlyDecreased = true;
    double PreviousSpeed = HorizontalSpeed(Player);
    int32 SlideFrames = 0;
    while (Movement.IsSliding() && SlideFrames < MaxSlideFrames)
    {
        StepWithMoveInput(TestWorld, Player, ForwardInput, 1);
        ++SlideFrames;
        const double Speed = HorizontalSpeed(Player);
        bOnlyDecreased = bOnlyDecreased && Speed <= PreviousSpeed + 1.0;
        PreviousSpeed = Speed;
    }
    TestTrue(TEXT("slide speed only decreased"), bOnlyDecreased);
    TestFalse(TEXT("slide ended"), Movement.IsSliding());
    // The count leaves out the 3 frames stepped before the loop. 51 to 89 frames are 0.85 to 1.48
    // s, or about 0.9 to 1.53 s with those 3 added.
    TestTrue(TEXT("slide lasted about a second"), SlideFrames >= 51 && SlideFrames <= 89);
    TestTrue(TEXT("still crouched after the slide"), Player->bIsCrouched);

    // Crouch has to be released and pressed again to ask for a new slide. The 10 frames between
    // are only about 0.17 s, so either rule named in the check, cooldown or too little speed, may
    // be what refuses it.
    Player->SetCrouchHeld(false);
    Player->SetSprinting(true);
    StepWithMoveInput(TestWorld, Player, ForwardInput, 10);
    Player->SetCrouchHeld(true);
    StepWithMoveInput(TestWorld, Player, ForwardInput, 3);
    TestFalse(TEXT("no slide during cooldown or at low speed"), Movement.IsSliding());

    TestWorld.DestroyTestWorld();
    return true;
}
