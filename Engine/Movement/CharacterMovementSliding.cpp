// Moving the capsule: swept moves that get out of what they start inside, and sliding along what blocks them.
#include "Core/MathUtility.h"
#include "Movement/CharacterMovementComponent.h"
#include "Physics/CapsuleComponent.h"

namespace
{
// Moves shorter than this (cm) are not made: the collision queries refuse them.
constexpr double MinMoveDistance = 1e-4;
// How far past the surface a capsule that starts inside something is put (cm).
constexpr double PenetrationPullback = 0.125;
// How many bodies a capsule is moved out of, one after another, before it gives up for this move.
constexpr int32 MaxDepenetrationAttempts = 4;
// The length of the sweep that asks what blocks a spot and which way leads out of it (cm).
constexpr double PenetrationProbeDistance = 0.01;
// How far a blocked move backs off from what it touches (cm), so that the next move, along the surface or away
// from it, starts clear of it rather than at the touching distance, where "along" and "into" are a rounding apart.
constexpr double ContactSeparation = 1e-3;
}

bool UCharacterMovementComponent::SafeMoveUpdatedComponent(const FVector& Delta, FHitResult& OutHit)
{
    OutHit = FHitResult();
    if (Delta.SizeSquared() < FMath::Square(MinMoveDistance))
    {
        return true;
    }
    const FQuat Rotation = UpdatedCapsule->GetComponentQuat();
    bool bMoved = MoveUpdatedComponent(Delta, Rotation, true, &OutHit);
    if (OutHit.bStartPenetrating && ResolvePenetration(OutHit))
    {
        OutHit = FHitResult();
        bMoved = MoveUpdatedComponent(Delta, Rotation, true, &OutHit);
    }
    if (OutHit.IsValidBlockingHit())
    {
        FHitResult BackOffHit;
        MoveUpdatedComponent(OutHit.Normal * ContactSeparation, Rotation, true, &BackOffHit);
    }
    return bMoved;
}

bool UCharacterMovementComponent::ResolvePenetration(const FHitResult& Hit)
{
    const FCollisionShape Shape = GetCapsuleShape();
    const FVector Start = UpdatedCapsule->GetComponentLocation();
    FVector Candidate = Start;
    FHitResult Blocker = Hit;
    for (int32 Attempt = 0; Attempt < MaxDepenetrationAttempts && Blocker.bStartPenetrating; ++Attempt)
    {
        const FVector OutOfIt = Blocker.Normal * (Blocker.PenetrationDepth + PenetrationPullback);
        Candidate += OutOfIt;
        if (!IsCapsuleBlockedAt(Candidate, Shape))
        {
            return MoveUpdatedComponent(Candidate - Start, UpdatedCapsule->GetComponentQuat(), false, nullptr,
                                        ETeleportType::TeleportPhysics);
        }
        SweepCapsule(Blocker, Candidate, Candidate + Blocker.Normal * PenetrationProbeDistance, Shape);
    }
    return false;
}

FVector UCharacterMovementComponent::GetSlideNormal(const FHitResult& Hit) const
{
    if (IsMovingOnGround() && !IsWalkable(Hit))
    {
        return FVector(Hit.Normal.X, Hit.Normal.Y, 0.0).GetSafeNormal();
    }
    return Hit.Normal;
}

FVector UCharacterMovementComponent::ComputeSlideVector(const FVector& Delta, float Time, const FVector& Normal) const
{
    return FVector::VectorPlaneProject(Delta, Normal) * Time;
}

float UCharacterMovementComponent::SlideAlongSurface(const FVector& Delta, float Time, const FVector& Normal,
                                                     FHitResult& Hit)
{
    FVector SlideDelta = ComputeSlideVector(Delta, Time, Normal);
    if ((SlideDelta | Delta) <= 0.0)
    {
        return 0.0f;
    }
    SafeMoveUpdatedComponent(SlideDelta, Hit);
    float PercentApplied = static_cast<float>(Hit.Time);
    if (Hit.IsValidBlockingHit())
    {
        TwoWallAdjust(SlideDelta, Hit, Normal);
        if ((SlideDelta | Delta) > 0.0)
        {
            const float FirstPercent = PercentApplied;
            SafeMoveUpdatedComponent(SlideDelta, Hit);
            PercentApplied = FirstPercent + static_cast<float>(Hit.Time) * (1.0f - FirstPercent);
        }
    }
    return FMath::Clamp(PercentApplied, 0.0f, 1.0f);
}

void UCharacterMovementComponent::TwoWallAdjust(FVector& Delta, const FHitResult& Hit,
                                                const FVector& OldHitNormal) const
{
    const FVector InDelta = Delta;
    const FVector HitNormal = GetSlideNormal(Hit);
    if ((OldHitNormal | HitNormal) <= 0.0)
    {
        // A corner of 90 degrees or less: go on along the crease between the two surfaces.
        const FVector Crease = (HitNormal ^ OldHitNormal).GetSafeNormal();
        Delta = Crease * ((Delta | Crease) * (1.0 - Hit.Time));
        if (IsMovingOnGround())
        {
            Delta.Z = 0.0;
        }
    }
    else
    {
        Delta = ComputeSlideVector(Delta, static_cast<float>(1.0 - Hit.Time), HitNormal);
    }
    if ((Delta | InDelta) <= 0.0)
    {
        Delta = FVector::ZeroVector;
    }
}
