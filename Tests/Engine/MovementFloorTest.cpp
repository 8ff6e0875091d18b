// Floors: settling onto the floor, the hover distance, stepping up and down, and walking off ledges.
#include "MovementTestFixture.h"

#include <gtest/gtest.h>

namespace
{
// Takes the gap between the capsule's bottom and the surface it stands on, both limits included.
// HeightAboveFloor measures from z 0, so a test with the character on a platform must subtract the
// platform's top before asking.
bool IsAtRestHeight(double Height)
{
    return Height >= UCharacterMovementComponent::MinFloorDist && Height <= UCharacterMovementComponent::MaxFloorDist;
}
}

TEST(MovementFloor, ACharacterSpawnedAboveTheFloorStandsOnItAfterItsFirstStep)
{
    FMovementTestWorld Test;
    ACharacter* Character = Test.SpawnCharacter(FVector(0, 0, 120));
    // One step has to be enough here: the capsule starts a little above its rest height and has to
    // be walking, not falling, when the step ends.
    Test.Step();
    EXPECT_TRUE(Character->GetCharacterMovement()->IsMovingOnGround());
    EXPECT_TRUE(IsAtRestHeight(HeightAboveFloor(Character))) << HeightAboveFloor(Character);

    // 30 steps in all, half a second. Checking again shows that the height holds and that settling
    // leaves no sideways drift.
    Test.Step(29);
    EXPECT_TRUE(Character->GetCharacterMovement()->IsMovingOnGround());
    EXPECT_TRUE(IsAtRestHeight(HeightAboveFloor(Character))) << HeightAboveFloor(Character);
    EXPECT_LT(HorizontalSpeed(Character), 1.0);
    EXPECT_TRUE(Character->GetCharacterMovement()->CurrentFloor.IsWalkableFloor());
}

TEST(MovementFloor, ACharacterSpawnedOutOfReachFallsAndLandsAtTheSameRestHeight)
{
    FMovementTestWorld Test;
    ACharacter* Standing = Test.SpawnCharacter(FVector(0, 0, 120));
    // 300 cm to the side keeps the two capsules, each 34 cm in radius, from touching, so both meet
    // the same bare floor.
    ACharacter* Dropped = Test.SpawnCharacter(FVector(300, 0, 260));
    Test.Step();
    EXPECT_TRUE(Dropped->GetCharacterMovement()->IsFalling());
    // Even a full 260 cm drop takes sqrt(2 × 260 / 980) = 0.73 s, about 44 frames, so 60 leave
    // time to land and settle.
    Test.Step(60);
    EXPECT_TRUE(Dropped->GetCharacterMovement()->IsMovingOnGround());
    // Both actors have the same capsule, so comparing their centres compares their rest heights.
    EXPECT_NEAR(Dropped->GetActorLocation().Z, Standing->GetActorLocation().Z, 0.5);
    EXPECT_TRUE(IsAtRestHeight(HeightAboveFloor(Dropped)));
    // Exactly zero, with no tolerance: landing has to clear the fall's speed, not merely reduce
    // it.
    EXPECT_EQ(Dropped->GetCharacterMovement()->Velocity.Z, 0.0);
}

TEST(MovementFloor, ASunkCharacterRisesBackToItsRestHeight)
{
    FMovementTestWorld Test;
    // The centre starts lower than a standing character's, so the capsule begins inside the floor.
    // SpawnCharacter asks for AlwaysSpawn, so the overlap does not prevent the spawn.
    ACharacter* Character = Test.SpawnCharacter(FVector(0, 0, 80));
    Test.Step(3);
    EXPECT_TRUE(Character->GetCharacterMovement()->IsMovingOnGround());
    EXPECT_TRUE(IsAtRestHeight(HeightAboveFloor(Character))) << HeightAboveFloor(Character);
}

TEST(MovementFloor, StepsUpToTheStepHeightAndNoHigher)
{
    struct FCase
    {
        double Height;
        bool bClimbs;
    };
    // 44 and 47 close in on the step limit from both sides; a change of the limit beyond that gap
    // turns one of them over.
    const FCase Cases[] = {{5, true}, {20, true}, {30, true}, {44, true}, {47, false}, {60, false}, {120, false}};
    for (const FCase& Case : Cases)
    {
        // A new world for each case, or the block of the case before would still stand in the way.
        FMovementTestWorld Test;
        Test.AddBlockAhead(100, Case.Height);
        ACharacter* Character = Test.SpawnCharacter(FVector(0, 0, 120));
        Character->GetCharacterMovement()->MaxWalkSpeed = 450.0f;
        // Settles first, so that the walk starts from the ground and not from a fall that could
        // carry the capsule onto the block.
        Test.Step(5);
        // At 450 cm/s, 90 frames cover at most 675 cm: enough to pass X 200, and far from the
        // block's back face at X 2100.
        Test.StepWithInput(Character, FVector(1, 0, 0), 90);
        const FVector Location = Character->GetActorLocation();
        EXPECT_TRUE(Character->GetCharacterMovement()->IsMovingOnGround()) << Case.Height;
        if (Case.bClimbs)
        {
            EXPECT_GT(Location.X, 200.0) << Case.Height << " cm: walked onto the step";
            // Still measured from z 0, so the step's own height is part of it: on the 20 cm step
            // the capsule's bottom is near 22.15.
            EXPECT_NEAR(HeightAboveFloor(Character), Case.Height + 2.15, 0.25) << Case.Height;
        }
        else
        {
            // The capsule's radius is 34 cm, so its centre can come no nearer to the face at X 100
            // than X 66.
            EXPECT_LE(Location.X, 100.0 - 34.0 + 1e-3) << Case.Height << " cm: stopped at its face";
            EXPECT_TRUE(IsAtRestHeight(HeightAboveFloor(Character))) << Case.Height;
        }
    }
}

TEST(MovementFloor, WalksDownALowLedgeAndFallsOffAHighOne)
{
    struct FCase
    {
        double Height;
        bool bEverFalls;
    };
    // One drop lower than the step heights a character can climb, one well above them.
    const FCase Cases[] = {{30, false}, {100, true}};
    for (const FCase& Case : Cases)
    {
        FMovementTestWorld Test;
        // A platform from x -300 to 100 with the character on it, walking off its +X edge.
        Test.AddBox(FVector(-100, 0, Case.Height * 0.5), FVector(200, 500, Case.Height * 0.5));
        ACharacter* Character = Test.SpawnCharacter(FVector(0, 0, Case.Height + 100));
        Test.Step(30);
        // Stops the test if the character is not on the platform, since the walk off its edge
        // would then prove nothing.
        ASSERT_NEAR(HeightAboveFloor(Character), Case.Height + 2.15, 0.25);
        bool bFell = false;
        // One frame at a time, because a fall can begin and end within the walk; looking only
        // afterwards would miss it.
        for (int32 Frame = 0; Frame < 90; ++Frame)
        {
            Test.StepWithInput(Character, FVector(1, 0, 0), 1);
            bFell = bFell || Character->GetCharacterMovement()->IsFalling();
        }
        Test.Step(60);
        EXPECT_EQ(bFell, Case.bEverFalls) << Case.Height;
        // The platform ends at X 100 and the radius is 34 cm, so beyond X 134 no part of the
        // capsule is above it.
        EXPECT_GT(Character->GetActorLocation().X, 140.0) << Case.Height;
        EXPECT_TRUE(Character->GetCharacterMovement()->IsMovingOnGround()) << Case.Height;
        // No platform height is subtracted, so this holds only down on the world's floor.
        EXPECT_TRUE(IsAtRestHeight(HeightAboveFloor(Character))) << Case.Height << ": " << HeightAboveFloor(Character);
    }
}

TEST(MovementFloor, StandsOnTheEdgeOfABoxAndOnTopOfOne)
{
    FMovementTestWorld Test;
    Test.AddBox(FVector(0, 0, 50), FVector(50, 50, 50));
    // The capsule's axis 28 cm past the box's side: its lower half rests on the edge, where the contact normal
    // leans too far to be walkable itself.
    ACharacter* OnEdge = Test.SpawnCharacter(FVector(78, 0, 200));
    // 98 cm from the other character, more than two radii, so neither leans on the other.
    ACharacter* OnTop = Test.SpawnCharacter(FVector(-20, 0, 200));
    Test.Step(60);
    for (ACharacter* Character : {OnEdge, OnTop})
    {
        EXPECT_TRUE(Character->GetCharacterMovement()->IsMovingOnGround());
        // For the one on the edge, the contact normal's vertical part is about sqrt(34² - 28²) /
        // 34 = 0.57, a lean of some 55 degrees, and the floor must count as walkable all the same.
        EXPECT_TRUE(Character->GetCharacterMovement()->CurrentFloor.IsWalkableFloor());
    }
    EXPECT_NEAR(HeightAboveFloor(OnTop), 102.15, 0.25);
    // Nearly exact, because a character resting on an edge must not creep off it, however slowly.
    EXPECT_NEAR(OnEdge->GetActorLocation().X, 78.0, 1e-6);
}

TEST(MovementFloor, AStandingCharacterNoticesWhatChangesUnderItBetweenSteps)
{
    // Standing still, each step finds the floor from the same spot as the last; whatever changes there since
    // must still be seen.
    enum class EChange
    {
        PlatformLowered,
        PlatformRaised,
        PlatformRemoved,
        PlatformSwitchedOff,
        FloorIgnored,
    };
    struct FCase
    {
        EChange Change;
        bool bStands;
        // Read only when bStands is true; the falling cases leave it at 0.
        double PlatformTop;
    };
    // The platform's half height is 50, so moving its centre to z 30 puts its top at 80, and to z
    // 80 at 130. The top starts at 100.
    const FCase Cases[] = {
        {EChange::PlatformLowered, true, 80.0},  {EChange::PlatformRaised, true, 130.0},
        {EChange::PlatformRemoved, false, 0.0},  {EChange::PlatformSwitchedOff, false, 0.0},
        {EChange::FloorIgnored, false, 0.0},
    };
    for (const FCase& Case : Cases)
    {
        FMovementTestWorld Test;
        AMovementTestBox* Platform = Test.AddBox(FVector(0, 0, 50), FVector(200, 200, 50));
        // A bystander that moves every frame elsewhere, so the scene changes while the character stands still.
        ACharacter* Bystander = Test.SpawnCharacter(FVector(1000, 0, 120));
        ACharacter* Character = Test.SpawnCharacter(FVector(0, 0, 200));
        // The input goes to the bystander alone. The character gets 30 steps without any, enough
        // to land and then stand still.
        Test.StepWithInput(Bystander, FVector(1, 0, 0), 30);
        ASSERT_TRUE(Character->GetCharacterMovement()->IsMovingOnGround());
        ASSERT_NEAR(HeightAboveFloor(Character), 102.15, 0.25);

        switch (Case.Change)
        {
        case EChange::PlatformLowered:
            Platform->SetActorLocation(FVector(0, 0, 30));
            break;
        case EChange::PlatformRaised:
            // Lifts the top 30 cm, into the standing capsule, so the character has to be raised
            // out of it.
            Platform->SetActorLocation(FVector(0, 0, 80));
            break;
        case EChange::PlatformRemoved:
            Platform->Destroy();
            break;
        case EChange::PlatformSwitchedOff:
            Platform->SetActorEnableCollision(false);
            break;
        case EChange::FloorIgnored:
            // Changes the character's own capsule and leaves the platform as it is, so watching
            // the platform alone would not reveal it.
            Character->GetCapsuleComponent()->SetCollisionResponseToChannel(ECC_WorldStatic, ECR_Ignore);
            break;
        }
        // A single step: the change has to be noticed at once, not after some frames of standing
        // on a floor that is gone.
        Test.StepWithInput(Bystander, FVector(1, 0, 0), 1);
        EXPECT_EQ(Character->GetCharacterMovement()->IsMovingOnGround(), Case.bStands) << int(Case.Change);
        if (Case.bStands)
        {
            // Subtracting the new top gives the gap to the platform itself, so a character left at
            // its old height fails.
            EXPECT_TRUE(IsAtRestHeight(HeightAboveFloor(Character) - Case.PlatformTop))
                << int(Case.Change) << ": " << HeightAboveFloor(Character);
        }
    }
}
