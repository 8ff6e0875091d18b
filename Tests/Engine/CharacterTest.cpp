// ACharacter: its subobjects, a subclass's own movement class, and the order a step calls the movement's hooks.
#include "MovementTestFixture.h"

#include "World/DefaultSubobjectClass.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Records the hooks a step calls, in order.
class UCharacterHookMovement : public UCharacterMovementComponent
{
    GENERATED_BODY(UCharacterHookMovement, UCharacterMovementComponent)

public:
    float GetMaxSpeed() const override
    {
        Calls.push_back("GetMaxSpeed");
        return Super::GetMaxSpeed();
    }
    // A slide gives no acceleration, so held input can't change its velocity. The step asks for
    // this before the state hook runs, so the step that starts a slide still gets the normal
    // value.
    float GetMaxAcceleration() const override
    {
        Calls.push_back("GetMaxAcceleration");
        return bSliding ? 0.0f : Super::GetMaxAcceleration();
    }
    // During a slide the base gets zero friction and braking, the two arguments that would slow
    // the character.
    void CalcVelocity(float DeltaTime, float Friction, bool bFluid, float BrakingDeceleration) override
    {
        Calls.push_back("CalcVelocity");
        Super::CalcVelocity(DeltaTime, bSliding ? 0.0f : Friction, bFluid, bSliding ? 0.0f : BrakingDeceleration);
    }
    // Runs before CalcVelocity in a step, so a velocity set here is the one that step goes on to
    // use.
    void UpdateCharacterStateBeforeMovement(float DeltaSeconds) override
    {
        Calls.push_back("UpdateCharacterStateBeforeMovement");
        if (bStartSlide)
        {
            // Cleared at once so the velocity is set a single time; setting it every step would
            // hide any loss of speed in the steps after.
            bStartSlide = false;
            bSliding = true;
            Velocity = FVector(850, 0, 0);
        }
        Super::UpdateCharacterStateBeforeMovement(DeltaSeconds);
    }

    // Mutable because the const getters record their calls too.
    mutable std::vector<std::string> Calls;
    bool bStartSlide = false;
    bool bSliding = false;
};

// Adds nothing to its base; it is a separate class so that the override below leaves plain
// ACharacter alone.
class ACharacterWithHooks : public ACharacter
{
    GENERATED_BODY(ACharacterWithHooks, ACharacter)
};

// Ties the class to the subobject name, so the movement made under that name for
// ACharacterWithHooks is a UCharacterHookMovement. The casts further down depend on it.
OVERRIDE_DEFAULT_SUBOBJECT_CLASS(ACharacterWithHooks, ACharacter::CharacterMovementComponentName,
                                 UCharacterHookMovement);

TEST(Character, HasACapsuleRootAMovementAndAMeshSlot)
{
    FMovementTestWorld Test;
    ACharacter* Character = Test.Spawn<ACharacter>(FVector(0, 0, 120));
    UCapsuleComponent* Capsule = Character->GetCapsuleComponent();
    ASSERT_NE(Capsule, nullptr);
    EXPECT_EQ(Character->GetRootComponent(), Capsule);
    EXPECT_EQ(Capsule->GetFName(), FName("CollisionCylinder"));
    EXPECT_FLOAT_EQ(Capsule->GetScaledCapsuleRadius(), 34.0f);
    // The half height includes the cap, so the straight part reaches 88 - 34 = 54 either way from
    // the centre.
    EXPECT_FLOAT_EQ(Capsule->GetScaledCapsuleHalfHeight(), 88.0f);
    EXPECT_EQ(Capsule->GetCollisionProfileName(), FCollisionProfile::Pawn_ProfileName());
    EXPECT_EQ(Capsule->GetCollisionObjectType(), ECC_Pawn);

    UCharacterMovementComponent* Movement = Character->GetCharacterMovement();
    ASSERT_NE(Movement, nullptr);
    EXPECT_EQ(Movement->GetFName(), ACharacter::CharacterMovementComponentName);
    EXPECT_EQ(Character->GetMovementComponent(), Movement);
    EXPECT_EQ(Movement->GetUpdatedComponent(), Capsule);
    EXPECT_EQ(Movement->GetCharacterOwner(), Character);
    EXPECT_TRUE(Movement->IsMovingOnGround()) << "a new character walks";

    USceneComponent* Mesh = Character->GetMesh();
    ASSERT_NE(Mesh, nullptr);
    EXPECT_EQ(Mesh->GetFName(), FName("CharacterMesh0"));
    EXPECT_EQ(Mesh->GetAttachParent(), Capsule);

    const auto& Components = Character->GetComponents();
    ASSERT_EQ(Components.Num(), 3);
    EXPECT_EQ(Components[0].Get(), Capsule);
    EXPECT_EQ(Components[1].Get(), Movement);
    EXPECT_EQ(Components[2].Get(), Mesh);
}

TEST(Character, ASubclassMakesItsOwnMovementClass)
{
    FMovementTestWorld Test;
    ACharacterWithHooks* Character = Test.Spawn<ACharacterWithHooks>(FVector(0, 0, 120));
    UCharacterMovementComponent* Movement = Character->GetCharacterMovement();
    EXPECT_TRUE(Movement->IsA<UCharacterHookMovement>());
    EXPECT_EQ(Movement->GetFName(), ACharacter::CharacterMovementComponentName);
    EXPECT_EQ(Movement->GetUpdatedComponent(), Character->GetCapsuleComponent());
    EXPECT_FALSE(Test.Spawn<ACharacter>(FVector(500, 0, 120))->GetCharacterMovement()->IsA<UCharacterHookMovement>());
}

TEST(Character, AStepCallsTheHooksInOrderOnceEach)
{
    FMovementTestWorld Test;
    ACharacterWithHooks* Character = Test.SpawnCharacter<ACharacterWithHooks>(FVector(0, 0, 120));
    auto* Movement = static_cast<UCharacterHookMovement*>(Character->GetCharacterMovement());
    // Lets the character settle first; the calls recorded meanwhile are dropped by the clear
    // below.
    Test.Step(5);
    // The whole list is compared, so a missing, repeated or reordered call fails.
    const std::vector<std::string> OneStep = {"GetMaxAcceleration", "UpdateCharacterStateBeforeMovement",
                                              "CalcVelocity", "GetMaxSpeed"};
    Movement->Calls.clear();
    Test.StepWithInput(Character, FVector(1, 0, 0), 1);
    EXPECT_EQ(Movement->Calls, OneStep) << "walking";

    Character->Jump();
    Test.Step();
    // The step that takes off is dropped too, so that the list holds one step that began in the
    // air.
    Movement->Calls.clear();
    Test.StepWithInput(Character, FVector(1, 0, 0), 1);
    ASSERT_TRUE(Movement->IsFalling());
    EXPECT_EQ(Movement->Calls, OneStep) << "falling";
}

// The game's slide: the state hook sets the velocity at the top speed, and with no acceleration, friction or
// braking the steps' physics carries it unchanged.
TEST(Character, TheStateHookSetsTheVelocityThatStepMoves)
{
    FMovementTestWorld Test;
    ACharacterWithHooks* Character = Test.SpawnCharacter<ACharacterWithHooks>(FVector(0, 0, 120));
    auto* Movement = static_cast<UCharacterHookMovement*>(Character->GetCharacterMovement());
    // Matches the slide's speed. The first slide step still has acceleration from the input, and
    // the top speed keeps that from pushing it past 850.
    Movement->MaxWalkSpeed = 850.0f;
    Test.Step(5);
    const double StartX = Character->GetActorLocation().X;
    Movement->bStartSlide = true;
    Test.StepWithInput(Character, FVector(1, 0, 0), 1);
    // One step lasts 1/60 s, so 850 cm/s covers about 14.17 cm.
    EXPECT_NEAR(Character->GetActorLocation().X - StartX, 850.0 / 60.0, 1e-3);
    for (int32 Frame = 0; Frame < 10; ++Frame)
    {
        Test.StepWithInput(Character, FVector(1, 0, 0), 1);
        EXPECT_NEAR(HorizontalSpeed(Character), 850.0, 1e-6);
    }
}
