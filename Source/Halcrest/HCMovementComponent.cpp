// Sprint, crouch and slide on top of the engine's character movement, and the move flags that carry the wishes.
#include "HCMovementComponent.h"

#include "HCMovementPrediction.h"
#include "HalcrestCore/Movement.h"
#include "Movement/Character.h"

namespace
{
// Squared horizontal lengths below this have no direction.
constexpr double MinDirectionSizeSquared = 1e-8;
// A horizontal direction with no component above this counts as none.
constexpr double NearlyZeroDirection = 0.0001;
// Share of the sprint speed that is fast enough to start a slide.
constexpr float SlideStartSprintShare = 0.9f;

// Copied field by field because the two structs are separate types; a field added to both must be
// added here too, or the core rules keep their own default. Callers convert on each use, so a
// change to Tuning reaches the sprint and slide rules at once.
HalcrestCore::MovementTuning ToCoreTuning(const FHCMovementTuning& Tuning)
{
    HalcrestCore::MovementTuning Core;
    Core.walk_speed = Tuning.WalkSpeed;
    Core.sprint_speed = Tuning.SprintSpeed;
    Core.crouch_speed = Tuning.CrouchSpeed;
    Core.slide_start_speed = Tuning.SlideStartSpeed;
    Core.slide_decel = Tuning.SlideDecel;
    Core.slide_end_speed = Tuning.SlideEndSpeed;
    Core.slide_cooldown = Tuning.SlideCooldown;
    Core.sprint_min_forward_dot = Tuning.SprintMinForwardDot;
    return Core;
}

FVector HorizontalDirection(const FVector& Vector)
{
    // A vector shorter than 0.0001 (squared 1e-8) gives the zero vector rather than a division by
    // almost nothing, so callers can test for "no direction".
    return Vector.GetSafeNormal2D(MinDirectionSizeSquared);
}
}

UHCMovementComponent::UHCMovementComponent()
{
    bCanCrouch = true;
    CrouchedHalfHeight = 58.0f;
    // The engine reads its own copies of these two speeds, so changing Tuning later needs another
    // call; sprint and slide speeds are read straight from Tuning.
    ApplyTuningSpeeds();
}

void UHCMovementComponent::ApplyTuningSpeeds()
{
    MaxWalkSpeed = Tuning.WalkSpeed;
    MaxWalkSpeedCrouched = Tuning.CrouchSpeed;
}

bool UHCMovementComponent::IsSprinting() const
{
    if (!bWantsToSprint || bSliding || !IsMovingOnGround() || IsCrouching() || UpdatedComponent.Get() == nullptr)
    {
        return false;
    }
    // Direction comes from the acceleration, not the velocity, so a character coasting without
    // input does not sprint.
    const FVector AccelDirection = HorizontalDirection(GetCurrentAcceleration());
    if (AccelDirection.IsNearlyZero(NearlyZeroDirection))
    {
        return false;
    }
    const FVector Facing = HorizontalDirection(UpdatedComponent->GetForwardVector());
    // Both vectors are unit length, so this is the cosine of the angle between them: about 0.71
    // for running diagonally forward, 0 for a pure strafe, against a default limit of 0.5.
    const float ForwardDot = static_cast<float>(FVector::DotProduct(AccelDirection, Facing));
    return HalcrestCore::SprintDirectionOk(ForwardDot, ToCoreTuning(Tuning));
}

float UHCMovementComponent::GetMaxSpeed() const
{
    if (GetMovementMode() == MOVE_Walking)
    {
        // Tested first because a slide also crouches, and the engine's crouched speed (220 by
        // default) would otherwise cap it. The cap stays at the launch speed while UpdateSlide
        // lowers the velocity itself.
        if (bSliding)
        {
            return Tuning.SlideStartSpeed;
        }
        if (IsSprinting())
        {
            return HalcrestCore::MaxSpeedForMode(HalcrestCore::SpeedMode::Sprint, ToCoreTuning(Tuning));
        }
    }
    return Super::GetMaxSpeed();
}

void UHCMovementComponent::CalcVelocity(float DeltaTime, float Friction, bool bFluid, float BrakingDeceleration)
{
    // A slide keeps its speed here; only its own decay slows it.
    if (bSliding)
    {
        Super::CalcVelocity(DeltaTime, 0.0f, bFluid, 0.0f);
        return;
    }
    Super::CalcVelocity(DeltaTime, Friction, bFluid, BrakingDeceleration);
}

float UHCMovementComponent::GetMaxAcceleration() const
{
    // With no acceleration, input can neither steer nor prolong a slide.
    return bSliding ? 0.0f : Super::GetMaxAcceleration();
}

void UHCMovementComponent::UpdateCharacterStateBeforeMovement(float DeltaSeconds)
{
    // Runs first so that a crouch requested by StartSlide is picked up by the engine's crouch
    // handling in the same move.
    UpdateSlide(DeltaSeconds);
    Super::UpdateCharacterStateBeforeMovement(DeltaSeconds);
}

void UHCMovementComponent::UpdateSlide(float DeltaSeconds)
{
    SinceSlideSeconds += DeltaSeconds;
    const HalcrestCore::MovementTuning CoreTuning = ToCoreTuning(Tuning);
    const float Speed = static_cast<float>(Velocity.Size2D());
    const bool bOnGround = IsMovingOnGround();
    if (bSliding)
    {
        if (bWantsToSlide && !HalcrestCore::ShouldEndSlide(Speed, bOnGround, CoreTuning))
        {
            // Keeps the heading and replaces the speed. With the defaults, 850 falls by 520 per
            // second and reaches the end speed of 300 after about 1.06 s.
            Velocity = HorizontalDirection(Velocity) * HalcrestCore::DecaySlideSpeed(Speed, DeltaSeconds, CoreTuning);
            return;
        }
        // Returning right after the end means a new slide cannot begin in the same update, even
        // with a cooldown of zero.
        EndSlide();
        return;
    }
    if (bWantsToSlide)
    {
        // With the default sprint speed of 700 the threshold is 630, so walking at 450 is too slow
        // to slide.
        const bool bFastEnough = Speed >= SlideStartSprintShare * CoreTuning.sprint_speed;
        if (HalcrestCore::CanStartSlide(bOnGround, bFastEnough, Speed, SinceSlideSeconds, CoreTuning))
        {
            StartSlide();
        }
    }
}

void UHCMovementComponent::StartSlide()
{
    bSliding = true;
    SinceSlideSeconds = 0.0f;
    Velocity = HorizontalDirection(Velocity) * Tuning.SlideStartSpeed;
    if (ACharacter* Character = GetCharacterOwner())
    {
        Character->Crouch();
    }
}

void UHCMovementComponent::EndSlide()
{
    bSliding = false;
    // Restarted here as well as in StartSlide, so the cooldown counts from the end of the slide
    // and not from its launch.
    SinceSlideSeconds = 0.0f;
}

void UHCMovementComponent::UpdateFromCompressedFlags(uint8 Flags)
{
    Super::UpdateFromCompressedFlags(Flags);
    // These two bits must match the ones FHCSavedMove::GetCompressedFlags sets; otherwise the
    // server would simulate different wishes from the client.
    bWantsToSprint = (Flags & FSavedMove_Character::FLAG_Custom_0) != 0;
    bWantsToSlide = (Flags & FSavedMove_Character::FLAG_Custom_1) != 0;
}

FNetworkPredictionData_Client_Character* UHCMovementComponent::GetPredictionData_Client() const
{
    if (!ClientPredictionData)
    {
        // Created on first use. Supplying this type is what makes new moves FHCSavedMove; the
        // engine's own data would allocate moves without the wishes.
        ClientPredictionData = std::make_unique<FHCPredictionData>();
    }
    return ClientPredictionData.get();
}
