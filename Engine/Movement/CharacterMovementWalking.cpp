// Walking: the ground velocity, moving along the floor, stepping up, and leaving the floor when it ends.
#include "Core/MathUtility.h"
#include "Movement/CharacterMovementComponent.h"
#include "Physics/CapsuleComponent.h"
#include "World/Pawn.h"

namespace
{
// A step may come out this much (cm) higher than MaxStepHeight, for rounding.
constexpr double StepHeightTolerance = 0.01;
}

void UCharacterMovementComponent::PhysWalking(float DeltaSeconds, int32 Iterations)
{
    float RemainingTime = DeltaSeconds;
    while (RemainingTime >= MinTickTime && Iterations < MaxSimulationIterations && MovementMode == MOVE_Walking &&
           IsCollisionEnabled())
    {
        ++Iterations;
        const float TimeTick = GetSimulationTimeStep(RemainingTime, Iterations);
        RemainingTime -= TimeTick;

        // What is under the capsule now: something may have moved it, or the floor, since the last step. A
        // capsule that starts inside something other than its floor (another pawn put on the same spot) first
        // moves out of it.
        FindFloor(UpdatedCapsule->GetComponentLocation(), CurrentFloor);
        if (CurrentFloor.HitResult.bStartPenetrating && !CurrentFloor.bWalkableFloor &&
            ResolvePenetration(CurrentFloor.HitResult))
        {
            FindFloor(UpdatedCapsule->GetComponentLocation(), CurrentFloor);
        }
        if (!CurrentFloor.IsWalkableFloor())
        {
            SetMovementMode(MOVE_Falling);
            StartNewPhysics(RemainingTime + TimeTick, Iterations);
            return;
        }
        AdjustFloorHeight();

        const FVector OldLocation = UpdatedCapsule->GetComponentLocation();
        Acceleration.Z = 0.0;
        Velocity.Z = 0.0;
        CalcVelocity(TimeTick, GroundFriction, false, BrakingDecelerationWalking);
        MoveAlongFloor(Velocity, TimeTick);

        FindFloor(UpdatedCapsule->GetComponentLocation(), CurrentFloor);
        const FVector Moved = UpdatedCapsule->GetComponentLocation() - OldLocation;
        // The velocity is what the move achieved in the ground plane (less where something blocked it).
        Velocity = FVector(Moved.X, Moved.Y, 0.0) / TimeTick;
        if (!CurrentFloor.IsWalkableFloor())
        {
            SetMovementMode(MOVE_Falling);
            StartNewPhysics(RemainingTime, Iterations);
            return;
        }
        AdjustFloorHeight();
    }
}

FVector UCharacterMovementComponent::ComputeGroundMovementDelta(const FVector& Delta, const FHitResult& RampHit) const
{
    const FVector& FloorNormal = RampHit.Normal;
    if (IsWalkable(RampHit) && FloorNormal.Z < 1.0 - UE_DOUBLE_KINDA_SMALL_NUMBER)
    {
        // Along the ramp, with the same horizontal part.
        return FVector(Delta.X, Delta.Y, -(FloorNormal | Delta) / FloorNormal.Z);
    }
    return Delta;
}

void UCharacterMovementComponent::MoveAlongFloor(const FVector& InVelocity, float DeltaSeconds)
{
    const FVector Delta = FVector(InVelocity.X, InVelocity.Y, 0.0) * DeltaSeconds;
    if (Delta.IsNearlyZero(1e-6) || !CurrentFloor.IsWalkableFloor())
    {
        return;
    }
    FHitResult Hit;
    SafeMoveUpdatedComponent(ComputeGroundMovementDelta(Delta, CurrentFloor.HitResult), Hit);
    if (!Hit.IsValidBlockingHit())
    {
        return;
    }
    float PercentApplied = static_cast<float>(Hit.Time);
    if (IsWalkable(Hit))
    {
        // Up a ramp (or over an edge low enough that the capsule rides it): the rest follows the ramp.
        const float PercentRemaining = 1.0f - PercentApplied;
        SafeMoveUpdatedComponent(ComputeGroundMovementDelta(Delta * PercentRemaining, Hit), Hit);
        PercentApplied += static_cast<float>(Hit.Time) * PercentRemaining;
        if (!Hit.IsValidBlockingHit())
        {
            return;
        }
    }
    const FVector Rest = Delta * (1.0f - PercentApplied);
    if (!CanStepUp(Hit) || !StepUp(Rest, Hit))
    {
        SlideAlongSurface(Delta, 1.0f - PercentApplied, GetSlideNormal(Hit), Hit);
    }
}

bool UCharacterMovementComponent::CanStepUp(const FHitResult& Hit) const
{
    if (!Hit.IsValidBlockingHit() || !IsMovingOnGround() || MaxStepHeight <= 0.0f)
    {
        return false;
    }
    // Pawns are walked around, not climbed.
    const AActor* HitActor = Hit.GetActor();
    return HitActor == nullptr || !HitActor->IsA<APawn>();
}

bool UCharacterMovementComponent::StepUp(const FVector& Delta, const FHitResult& Hit)
{
    const FVector OldLocation = UpdatedCapsule->GetComponentLocation();
    const double HalfHeight = UpdatedCapsule->GetScaledCapsuleHalfHeight();
    const double OldBottom = OldLocation.Z - HalfHeight;
    const double OldFloorZ = CurrentFloor.IsWalkableFloor() ? OldBottom - CurrentFloor.FloorDist : OldBottom;
    const double MaxStepTop = OldFloorZ + MaxStepHeight + StepHeightTolerance;
    if (Hit.ImpactPoint.Z > MaxStepTop || Delta.IsNearlyZero(1e-6))
    {
        return false;
    }
    const auto Undo = [this, &OldLocation]() {
        MoveUpdatedComponent(OldLocation - UpdatedCapsule->GetComponentLocation(), UpdatedCapsule->GetComponentQuat(),
                             false);
        return false;
    };

    FHitResult StepHit;
    SafeMoveUpdatedComponent(FVector(0.0, 0.0, MaxStepHeight), StepHit);
    if (StepHit.bStartPenetrating)
    {
        return Undo();
    }
    const double Raised = UpdatedCapsule->GetComponentLocation().Z - OldLocation.Z;

    SafeMoveUpdatedComponent(Delta, StepHit);
    if (StepHit.bStartPenetrating || (StepHit.bBlockingHit && StepHit.Time <= UE_DOUBLE_KINDA_SMALL_NUMBER))
    {
        return Undo();
    }

    SafeMoveUpdatedComponent(FVector(0.0, 0.0, -(Raised + (OldBottom - OldFloorZ) + MaxFloorDist)), StepHit);
    if (!StepHit.IsValidBlockingHit() || !IsWalkableFloor(StepHit))
    {
        return Undo();
    }
    // A step lifts the capsule, and by no more than the step height.
    const double NewBottom = UpdatedCapsule->GetComponentLocation().Z - HalfHeight;
    if (NewBottom <= OldBottom || NewBottom > MaxStepTop)
    {
        return Undo();
    }
    return true;
}
