// Box components: half extents, their scaled size and the box shape.
#include "Physics/BoxComponent.h"

#include "Collision/CollisionLog.h"
#include "Physics/CollisionProfile.h"

// Keeps the half extents unscaled and applies the component's scale when a size or shape is asked
// for, so the stored extent does not depend on the scale.
UBoxComponent::UBoxComponent()
{
    SetCollisionProfileName(FCollisionProfile::OverlapAll_ProfileName());
}

void UBoxComponent::SetBoxExtent(const FVector& InBoxExtent, bool /*bUpdateOverlaps*/)
{
    if (InBoxExtent.ContainsNaN())
    {
        UE_LOG(LogCollision, Warning, "%s keeps its extent: %s is not finite", *GetPathName(),
               *InBoxExtent.ToString());
        return;
    }
    BoxExtent = FVector(FMath::Max(InBoxExtent.X, 0.0), FMath::Max(InBoxExtent.Y, 0.0), FMath::Max(InBoxExtent.Z, 0.0));
    UpdateCollisionShape();
}

FVector UBoxComponent::GetScaledBoxExtent() const
{
    // The absolute scale keeps a mirrored box positive: a half extent of 32 under a scale of -2
    // gives 64.
    return BoxExtent * GetComponentScale().GetAbs();
}

FCollisionShape UBoxComponent::GetCollisionShape() const
{
    return FCollisionShape::MakeBox(GetScaledBoxExtent());
}
