// UCapsuleComponent: an upright capsule of a radius and a half height (centre to the top of a cap).
#pragma once

#include "Physics/PrimitiveComponent.h"

// Takes the "OverlapAll" profile until told otherwise (a character sets "Pawn" on its own capsule). The capsule
// stays upright whatever the rotation. Scaled, the radius takes the smaller of the absolute world X and Y scales
// and the half height the absolute Z scale, never below the scaled radius.
class UCapsuleComponent : public UPrimitiveComponent
{
    GENERATED_BODY(UCapsuleComponent, UPrimitiveComponent)

public:
    UCapsuleComponent();

    // For constructors; the same as SetCapsuleSize.
    void InitCapsuleSize(float InRadius, float InHalfHeight) { SetCapsuleSize(InRadius, InHalfHeight, false); }
    // A negative radius counts as 0 and the half height as at least the radius; sizes that are not finite are
    // refused with a warning. There are no overlap events here, so bUpdateOverlaps changes nothing.
    void SetCapsuleSize(float InRadius, float InHalfHeight, bool bUpdateOverlaps = true);
    void SetCapsuleRadius(float InRadius, bool bUpdateOverlaps = true)
    {
        SetCapsuleSize(InRadius, CapsuleHalfHeight, bUpdateOverlaps);
    }
    void SetCapsuleHalfHeight(float InHalfHeight, bool bUpdateOverlaps = true)
    {
        SetCapsuleSize(CapsuleRadius, InHalfHeight, bUpdateOverlaps);
    }

    float GetUnscaledCapsuleRadius() const { return CapsuleRadius; }
    float GetUnscaledCapsuleHalfHeight() const { return CapsuleHalfHeight; }
    float GetScaledCapsuleRadius() const;
    float GetScaledCapsuleHalfHeight() const;
    // The half length of the straight part between the caps' centres.
    float GetScaledCapsuleHalfHeight_WithoutHemisphere() const
    {
        return GetScaledCapsuleHalfHeight() - GetScaledCapsuleRadius();
    }

    FCollisionShape GetCollisionShape() const override;

private:
    float CapsuleRadius = 22.0f;
    float CapsuleHalfHeight = 44.0f;
};
