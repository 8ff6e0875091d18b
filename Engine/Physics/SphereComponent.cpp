// Sphere components: the radius, its scaled size and the sphere shape.
#include "Physics/SphereComponent.h"

#include "Collision/CollisionLog.h"
#include "Physics/CollisionProfile.h"

USphereComponent::USphereComponent()
{
    // The base constructor has already run, so this replaces the "BlockAll" profile taken there.
    SetCollisionProfileName(FCollisionProfile::OverlapAll_ProfileName());
}

void USphereComponent::SetSphereRadius(float InSphereRadius, bool /*bUpdateOverlaps*/)
{
    // Tested before the clamp, which would let positive infinity through.
    if (!FMath::IsFinite(InSphereRadius))
    {
        UE_LOG(LogCollision, Warning, "%s keeps its radius: %f is not finite", *GetPathName(),
               static_cast<double>(InSphereRadius));
        return;
    }
    SphereRadius = FMath::Max(InSphereRadius, 0.0f);
    // Comes after the store, because the shape is computed from SphereRadius.
    UpdateCollisionShape();
}

float USphereComponent::GetScaledSphereRadius() const
{
    // Absolute values keep mirrored scales positive: radius 32 at scale (2, -3, 1.5) gives 32 *
    // 1.5 = 48.
    return static_cast<float>(SphereRadius * GetComponentScale().GetAbs().GetMin());
}

FCollisionShape USphereComponent::GetCollisionShape() const
{
    return FCollisionShape::MakeSphere(GetScaledSphereRadius());
}
