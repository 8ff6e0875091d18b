// Crouching: shrinking the capsule with its bottom in place, and standing up again when there is room.
#include "Core/MathUtility.h"
#include "Movement/Character.h"
#include "Movement/CharacterMovementComponent.h"
#include "Physics/CapsuleComponent.h"

#include <cmath>

namespace
{
// The unscaled half height the character stands at: its class default's capsule, else the capsule as it is.
float StandingCapsuleHalfHeight(const ACharacter& Character, const UCapsuleComponent& Capsule)
{
    // Taken from the class default because crouching overwrites the half height of the live
    // capsule. With the fallback the standing size equals the current one, so standing up then
    // changes nothing.
    const UCapsuleComponent* Standing = Character.GetClass()->GetDefaultObject<ACharacter>()->GetCapsuleComponent();
    return Standing != nullptr ? Standing->GetUnscaledCapsuleHalfHeight() : Capsule.GetUnscaledCapsuleHalfHeight();
}
}

// Makes at most one change per call. Losing permission while crouched forces a stand-up even if
// crouching is still wanted, and a stand-up refused for lack of room leaves bIsCrouched set, so it
// is tried again on later calls.
void UCharacterMovementComponent::UpdateCharacterStateBeforeMovement(float DeltaSeconds)
{
    (void)DeltaSeconds;
    const bool bAllowed = CanCrouchInCurrentState();
    if (IsCrouching() && (!bWantsToCrouch || !bAllowed))
    {
        UnCrouch();
    }
    else if (!IsCrouching() && bWantsToCrouch && bAllowed)
    {
        Crouch();
    }
}

bool UCharacterMovementComponent::CanCrouchInCurrentState() const
{
    return bCanCrouch && HasValidData() && (IsMovingOnGround() || IsFalling());
}

void UCharacterMovementComponent::Crouch()
{
    if (!HasValidData() || IsCrouching() || !CanCrouchInCurrentState())
    {
        return;
    }
    UCapsuleComponent* Capsule = UpdatedCapsule.Get();
    // Both old heights must be read before SetCapsuleSize, since the adjustments are differences
    // across the resize.
    const float OldHalfHeight = Capsule->GetUnscaledCapsuleHalfHeight();
    const float OldScaledHalfHeight = Capsule->GetScaledCapsuleHalfHeight();
    Capsule->SetCapsuleSize(Capsule->GetUnscaledCapsuleRadius(), CrouchedHalfHeight, true);
    // Measured from the resized capsule rather than from CrouchedHalfHeight, so the move and the
    // callback use the size it really took. Going from 88 to 40 at scale 2 gives 48 unscaled and
    // 96 scaled.
    const float HalfHeightAdjust = OldHalfHeight - Capsule->GetUnscaledCapsuleHalfHeight();
    const float ScaledHalfHeightAdjust = OldScaledHalfHeight - Capsule->GetScaledCapsuleHalfHeight();
    // The crouched capsule lies inside the standing one with the same bottom, so it needs no room test.
    MoveUpdatedComponent(FVector(0.0, 0.0, -ScaledHalfHeightAdjust), Capsule->GetComponentQuat(), false);
    // Set after the resize and the move and before the callback, so OnStartCrouch sees the
    // finished crouched state.
    CharacterOwner->bIsCrouched = true;
    CharacterOwner->OnStartCrouch(HalfHeightAdjust, ScaledHalfHeightAdjust);
}

void UCharacterMovementComponent::UnCrouch()
{
    if (!HasValidData() || !IsCrouching())
    {
        return;
    }
    UCapsuleComponent* Capsule = UpdatedCapsule.Get();
    const float StandingHalfHeight = StandingCapsuleHalfHeight(*CharacterOwner, *Capsule);
    const float OldHalfHeight = Capsule->GetUnscaledCapsuleHalfHeight();
    const float OldScaledHalfHeight = Capsule->GetScaledCapsuleHalfHeight();
    // The scale is recovered from the capsule's two half heights, with 1 used for a zero height to
    // avoid dividing by it. With 40 unscaled and 80 scaled it is 2, so a standing 88 becomes 176
    // and the centre rises by 96.
    const double HeightScale = OldHalfHeight > 0.0f ? OldScaledHalfHeight / OldHalfHeight : 1.0;
    const double ScaledStandingHalfHeight = StandingHalfHeight * HeightScale;
    const double ScaledHalfHeightAdjust = ScaledStandingHalfHeight - OldScaledHalfHeight;

    const FVector StandingLocation = Capsule->GetComponentLocation() + FVector(0.0, 0.0, ScaledHalfHeightAdjust);
    const FCollisionShape StandingShape =
        FCollisionShape::MakeCapsule(Capsule->GetScaledCapsuleRadius(), ScaledStandingHalfHeight);
    // The room test uses the future size and place before anything is altered, so a refusal needs
    // no undoing.
    if (IsCapsuleBlockedAt(StandingLocation, StandingShape))
    {
        return;
    }
    Capsule->SetCapsuleSize(Capsule->GetUnscaledCapsuleRadius(), StandingHalfHeight, true);
    MoveUpdatedComponent(FVector(0.0, 0.0, ScaledHalfHeightAdjust), Capsule->GetComponentQuat(), false);
    CharacterOwner->bIsCrouched = false;
    CharacterOwner->OnEndCrouch(StandingHalfHeight - OldHalfHeight, static_cast<float>(ScaledHalfHeightAdjust));
}

// Switches the size and the flag without moving the capsule or testing for room. The centre stays
// put, so the bottom shifts by the scaled difference, and a caller that needs the feet kept in
// place must move the capsule itself.
void UCharacterMovementComponent::SetCrouchedInPlace(bool bCrouched)
{
    if (!HasValidData() || IsCrouching() == bCrouched)
    {
        return;
    }
    UCapsuleComponent* Capsule = UpdatedCapsule.Get();
    const float StandingHalfHeight = StandingCapsuleHalfHeight(*CharacterOwner, *Capsule);
    const float OldHalfHeight = Capsule->GetUnscaledCapsuleHalfHeight();
    const float OldScaledHalfHeight = Capsule->GetScaledCapsuleHalfHeight();
    Capsule->SetCapsuleSize(Capsule->GetUnscaledCapsuleRadius(), bCrouched ? CrouchedHalfHeight : StandingHalfHeight,
                            true);
    // The capsule may shrink or grow here, and both callbacks are given the change as a positive
    // amount.
    const float HalfHeightAdjust = std::abs(OldHalfHeight - Capsule->GetUnscaledCapsuleHalfHeight());
    const float ScaledHalfHeightAdjust = std::abs(OldScaledHalfHeight - Capsule->GetScaledCapsuleHalfHeight());
    CharacterOwner->bIsCrouched = bCrouched;
    if (bCrouched)
    {
        CharacterOwner->OnStartCrouch(HalfHeightAdjust, ScaledHalfHeightAdjust);
    }
    else
    {
        CharacterOwner->OnEndCrouch(HalfHeightAdjust, ScaledHalfHeightAdjust);
    }
}
