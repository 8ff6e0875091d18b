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

namespace
{
// The sizes under a scale given as its absolute values.
float ScaledRadius(float Radius, const FVector& AbsScale)
{
    return static_cast<float>(Radius * FMath::Min(AbsScale.X, AbsScale.Y));
}

float ScaledHalfHeight(float HalfHeight, float InScaledRadius, const FVector& AbsScale)
{
    return FMath::Max(static_cast<float>(HalfHeight * AbsScale.Z), InScaledRadius);
}
}

float UCapsuleComponent::GetScaledCapsuleRadius() const
{
    return ScaledRadius(CapsuleRadius, GetComponentScale().GetAbs());
}

float UCapsuleComponent::GetScaledCapsuleHalfHeight() const
{
    const FVector Scale = GetComponentScale().GetAbs();
    return ScaledHalfHeight(CapsuleHalfHeight, ScaledRadius(CapsuleRadius, Scale), Scale);
}

FCollisionShape UCapsuleComponent::GetCollisionShape() const
{
    // Every move and floor check asks: the scale is read once for both sizes.
    const FVector Scale = GetComponentScale().GetAbs();
    const float Radius = ScaledRadius(CapsuleRadius, Scale);
    return FCollisionShape::MakeCapsule(Radius, ScaledHalfHeight(CapsuleHalfHeight, Radius, Scale));
}
