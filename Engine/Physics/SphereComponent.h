// USphereComponent: a sphere of a radius, scaled by the smallest of the component's world scales.
#pragma once

#include "Physics/PrimitiveComponent.h"

// Takes the "OverlapAll" profile until told otherwise.
class USphereComponent : public UPrimitiveComponent
{
    GENERATED_BODY(USphereComponent, UPrimitiveComponent)

public:
    USphereComponent();

    // For constructors; the same as SetSphereRadius.
    void InitSphereRadius(float InSphereRadius) { SetSphereRadius(InSphereRadius, false); }
    // A negative radius counts as 0; one that is not finite is refused with a warning. There are no overlap
    // events here, so bUpdateOverlaps changes nothing.
    void SetSphereRadius(float InSphereRadius, bool bUpdateOverlaps = true);
    float GetUnscaledSphereRadius() const { return SphereRadius; }
    float GetScaledSphereRadius() const;

    FCollisionShape GetCollisionShape() const override;

private:
    float SphereRadius = 32.0f;
};
