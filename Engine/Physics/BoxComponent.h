// UBoxComponent: a box of half extents that turns with the component's yaw.
#pragma once

#include "Core/Vector.h"
#include "Physics/PrimitiveComponent.h"

// Takes the "OverlapAll" profile until told otherwise. The box turns about Z only (a tilt is dropped) and scales
// with the absolute world scale on each axis. Boxes are query shapes in overlaps and targets of every query, but
// are never swept: a box's swept move moves it unchecked, with a warning.
class UBoxComponent : public UPrimitiveComponent
{
    GENERATED_BODY(UBoxComponent, UPrimitiveComponent)

public:
    UBoxComponent();

    // For constructors; the same as SetBoxExtent.
    void InitBoxExtent(const FVector& InBoxExtent) { SetBoxExtent(InBoxExtent, false); }
    // Negative half extents count as 0; an extent that is not finite is refused with a warning. There are no
    // overlap events here, so bUpdateOverlaps changes nothing.
    void SetBoxExtent(const FVector& InBoxExtent, bool bUpdateOverlaps = true);
    FVector GetUnscaledBoxExtent() const { return BoxExtent; }
    FVector GetScaledBoxExtent() const;

    FCollisionShape GetCollisionShape() const override;

private:
    FVector BoxExtent = FVector(32.0);
};
