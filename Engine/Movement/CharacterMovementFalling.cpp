// Falling: air control, gravity, sliding along what the fall meets, and landing on a walkable floor.
#include "Core/MathUtility.h"
#include "Movement/Character.h"
#include "Movement/CharacterMovementComponent.h"
#include "Physics/CapsuleComponent.h"

// Advances a fall in short steps until the time runs out, the mode changes or the capsule lands.
// Each step works out a new velocity, makes a swept move, and on a blocking hit either lands or
// slides, with a second slide where two surfaces meet. IsValidLandingSpot decides after each of
// these moves whether the contact ends the fall. ProcessLanded then switches to walking and hands
// on the unused time, so the loop must return straight after it.
void UCharacterMovementComponent::PhysFalling(float DeltaSeconds, int32 Iterations)
{
    float RemainingTime = DeltaSeconds;
    while (RemainingTime >= MinTickTime && Iterations < MaxSimulationIterations && MovementMode == MOVE_Falling &&
           IsCollisionEnabled())
    {
        ++Iterations;
        const float TimeTick = GetSimulationTimeStep(RemainingTime, Iterations);
        RemainingTime -= TimeTick;

        // The horizontal velocity follows the input as much as AirControl lets it; gravity takes the vertical.
        const FVector OldVelocity = Velocity;
        const FVector InputAcceleration = Acceleration;
        Acceleration = GetFallingLateralAcceleration();
        // Without its vertical part a fast fall does not count against the top speed or get braked
        // in CalcVelocity. It is put back from OldVelocity below.
        Velocity.Z = 0.0;
        CalcVelocity(TimeTick, FallingLateralFriction, false, BrakingDecelerationFalling);
        // The input is restored because the next step scales it by AirControl again; otherwise the
        // control would shrink with every step.
        Acceleration = InputAcceleration;
        Velocity.Z = OldVelocity.Z + GetGravityZ() * TimeTick;

        // The mean of the old and new velocity is exact under constant gravity: from rest at -980
        // for 0.1 s, the speed becomes -98 and the drop is 4.9.
        const FVector Delta = (OldVelocity + Velocity) * (0.5 * TimeTick);
        FHitResult Hit;
        SafeMoveUpdatedComponent(Delta, Hit);
        if (!Hit.bBlockingHit)
        {
            continue;
        }
        if (IsValidLandingSpot(UpdatedCapsule->GetComponentLocation(), Hit))
        {
            // The part of the step after the hit is given back: a 0.02 s step stopped at Hit.Time
            // 0.25 returns 0.015 s.
            ProcessLanded(Hit, RemainingTime + TimeTick * static_cast<float>(1.0 - Hit.Time), Iterations);
            return;
        }

        // Slide along what was met, losing the velocity into it.
        const FVector Normal = Hit.Normal;
        const double IntoSurface = Velocity | Normal;
        if (IntoSurface < 0.0)
        {
            Velocity -= Normal * IntoSurface;
        }
        FVector SlideDelta = ComputeSlideVector(Delta, static_cast<float>(1.0 - Hit.Time), Normal);
        // A head-on hit leaves nothing to slide along.
        if ((SlideDelta | Delta) <= 0.0)
        {
            continue;
        }
        SafeMoveUpdatedComponent(SlideDelta, Hit);
        if (!Hit.IsValidBlockingHit())
        {
            continue;
        }
        if (IsValidLandingSpot(UpdatedCapsule->GetComponentLocation(), Hit))
        {
            ProcessLanded(Hit, RemainingTime, Iterations);
            return;
        }
        TwoWallAdjust(SlideDelta, Hit, Normal);
        const double IntoSecond = Velocity | Hit.Normal;
        if (IntoSecond < 0.0)
        {
            Velocity -= Hit.Normal * IntoSecond;
        }
        // TwoWallAdjust only keeps the new move from opposing the slide, so it is also checked
        // against the original fall.
        if ((SlideDelta | Delta) > 0.0)
        {
            SafeMoveUpdatedComponent(SlideDelta, Hit);
            if (IsValidLandingSpot(UpdatedCapsule->GetComponentLocation(), Hit))
            {
                ProcessLanded(Hit, RemainingTime, Iterations);
                return;
            }
        }
    }
}

bool UCharacterMovementComponent::IsValidLandingSpot(const FVector& CapsuleLocation, const FHitResult& Hit) const
{
    if (!Hit.IsValidBlockingHit())
    {
        return false;
    }
    // Only the lower hemisphere lands.
    const double LowerHemisphereCentreZ =
        CapsuleLocation.Z - UpdatedCapsule->GetScaledCapsuleHalfHeight() + UpdatedCapsule->GetScaledCapsuleRadius();
    // With the centre at Z 100, half height 88 and radius 34, the limit is 46: a contact at 20 may
    // land, one at 60 is a side hit.
    return Hit.ImpactPoint.Z < LowerHemisphereCentreZ && IsWalkableFloor(Hit);
}

void UCharacterMovementComponent::ProcessLanded(const FHitResult& Hit, float RemainingTime, int32 Iterations)
{
    CharacterOwner->OnLanded(Hit);
    // OnLanded may have changed the mode, and that choice must not be overwritten with walking.
    if (MovementMode != MOVE_Falling)
    {
        return;
    }
    SetMovementMode(MOVE_Walking);
    StartNewPhysics(RemainingTime, Iterations);
}
