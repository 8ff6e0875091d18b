// UPawnMovementComponent: a movement component that moves a pawn by the pawn's pending movement input.
#pragma once

#include "Core/Vector.h"
#include "World/MovementComponent.h"

class APawn;

class UPawnMovementComponent : public UMovementComponent
{
    GENERATED_BODY(UPawnMovementComponent, UMovementComponent)

public:
    // The pawn that owns the component, or null.
    APawn* GetPawnOwner() const;
    // The pawn's movement input since it was last consumed (zero without a pawn).
    FVector GetPendingInputVector() const;
    // Takes the pawn's movement input and clears it (zero without a pawn).
    FVector ConsumeInputVector();
};
