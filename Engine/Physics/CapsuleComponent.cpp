// Capsule components: radius and half height, their scaled sizes and the capsule shape.
#include "Physics/CapsuleComponent.h"

#include "Collision/CollisionLog.h"
#include "Physics/CollisionProfile.h"

UCapsuleComponent::UCapsuleComponent()
{
    SetCollisionProfileName(FCollisionProfile::OverlapAll_ProfileName());
}

void UCapsuleComponent::SetCapsuleSize(float InRadius, float InHalfHeight, bool /*bUpdateOverlaps*/)
{
    if (!FMath::IsFinite(InRadius) || !FMath::IsFinite(InHalfHeight))
    {
        UE_LOG(LogCollision, Warning, "%s keeps its size: radius %f and half height %f are not both finite",
               *GetPathName(), static_cast<double>(InRadius), static_cast<double>(InHalfHeight));
        return;
    }
    CapsuleRadius = FMath::Max(InRadius, 0.0f);
    CapsuleHalfHeight = FMath::Max(InHalfHeight, CapsuleRadius);
    UpdateCollisionShape();
}

float UCapsuleComponent::GetScaledCapsuleRadius() const
{
    const FVector Scale = GetComponentScale().GetAbs();
    return static_cast<float>(CapsuleRadius * FMath::Min(Scale.X, Scale.Y));
}

float UCapsuleComponent::GetScaledCapsuleHalfHeight() const
{
    const float ScaledHalfHeight = static_cast<float>(CapsuleHalfHeight * GetComponentScale().GetAbs().Z);
    return FMath::Max(ScaledHalfHeight, GetScaledCapsuleRadius());
}

FCollisionShape UCapsuleComponent::GetCollisionShape() const
{
    return FCollisionShape::MakeCapsule(GetScaledCapsuleRadius(), GetScaledCapsuleHalfHeight());
}
