// Characters: the capsule, movement and mesh subobjects, jumping, crouching, landing and launching.
#include "Movement/Character.h"

#include "Movement/CharacterMovementComponent.h"
#include "Movement/MovementLog.h"
#include "Physics/CapsuleComponent.h"
#include "Physics/CollisionProfile.h"
#include "World/SceneComponent.h"

// Builds the character's body and turns game calls into requests that the movement component
// carries out in its next step: jumping and crouching set flags, launching stores a velocity. The
// movement answers through the crouch and landing callbacks. The capsule is made first because the
// movement and the mesh are both tied to it.
ACharacter::ACharacter()
{
    UCapsuleComponent* Capsule = CreateDefaultSubobject<UCapsuleComponent>(CapsuleComponentName);
    Capsule->InitCapsuleSize(34.0f, 88.0f);
    Capsule->SetCollisionProfileName(FCollisionProfile::Pawn_ProfileName());
    SetRootComponent(Capsule);
    CapsuleComponent = Capsule;

    UCharacterMovementComponent* Movement =
        CreateDefaultSubobject<UCharacterMovementComponent>(CharacterMovementComponentName);
    Movement->SetUpdatedComponent(Capsule);
    CharacterMovement = Movement;

    USceneComponent* MeshSlot = CreateDefaultSubobject<USceneComponent>(MeshComponentName);
    MeshSlot->SetupAttachment(Capsule);
    Mesh = MeshSlot;
}

UPawnMovementComponent* ACharacter::GetMovementComponent() const
{
    return CharacterMovement.Get();
}

void ACharacter::Jump()
{
    bPressedJump = true;
}

void ACharacter::StopJumping()
{
    // Withdraws a press that no step has taken yet; a jump already under way is not cut short.
    bPressedJump = false;
}

bool ACharacter::CanJump() const
{
    const UCharacterMovementComponent* Movement = CharacterMovement.Get();
    // A falling character fails the ground test, so this base version allows no second jump in
    // mid-air.
    return !bIsCrouched && Movement != nullptr && Movement->IsMovingOnGround() && Movement->JumpZVelocity > 0.0f;
}

bool ACharacter::CanCrouch() const
{
    const UCharacterMovementComponent* Movement = CharacterMovement.Get();
    return Movement != nullptr && Movement->bCanCrouch && CapsuleComponent.Get() != nullptr;
}

void ACharacter::Crouch()
{
    if (CanCrouch())
    {
        CharacterMovement->bWantsToCrouch = true;
    }
}

void ACharacter::UnCrouch()
{
    // Unlike Crouch, this does not ask CanCrouch, so the wish can be withdrawn even after
    // bCanCrouch was turned off.
    if (UCharacterMovementComponent* Movement = CharacterMovement.Get())
    {
        Movement->bWantsToCrouch = false;
    }
}

void ACharacter::OnStartCrouch(float HalfHeightAdjust, float ScaledHalfHeightAdjust)
{
    (void)HalfHeightAdjust;
    (void)ScaledHalfHeightAdjust;
    BaseEyeHeight = CrouchedEyeHeight;
}

void ACharacter::OnEndCrouch(float HalfHeightAdjust, float ScaledHalfHeightAdjust)
{
    (void)HalfHeightAdjust;
    (void)ScaledHalfHeightAdjust;
    // Read from the class's default object, so a subclass gets back its own standing eye height.
    BaseEyeHeight = GetClass()->GetDefaultObject<ACharacter>()->BaseEyeHeight;
}

void ACharacter::OnLanded(const FHitResult& Hit)
{
    (void)Hit;
}

void ACharacter::LaunchCharacter(FVector LaunchVelocity, bool bXYOverride, bool bZOverride)
{
    UCharacterMovementComponent* Movement = CharacterMovement.Get();
    if (Movement == nullptr)
    {
        return;
    }
    // Tested before the sum, since a NaN would spread through the velocity into the capsule's
    // location.
    if (LaunchVelocity.ContainsNaN())
    {
        UE_LOG(LogCharacterMovement, Warning, "%s refused a launch velocity that is not finite", *GetPathName());
        return;
    }
    FVector NewVelocity = LaunchVelocity;
    // With a velocity of (300, 0, -200) and a launch of (0, 0, 500), no override gives (300, 0,
    // 300), while bZOverride alone gives (300, 0, 500).
    if (!bXYOverride)
    {
        NewVelocity.X += Movement->Velocity.X;
        NewVelocity.Y += Movement->Velocity.Y;
    }
    if (!bZOverride)
    {
        NewVelocity.Z += Movement->Velocity.Z;
    }
    Movement->Launch(NewVelocity);
}
