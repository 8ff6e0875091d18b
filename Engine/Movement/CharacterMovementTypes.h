// The movement modes of a character and what a floor search found under it.
#pragma once

#include "Collision/HitResult.h"
#include "Core/CoreTypes.h"

enum EMovementMode : uint8
{
    // No movement at all: the character keeps its place and its velocity is zero.
    MOVE_None,
    // On a walkable floor, kept at the hover distance above it.
    MOVE_Walking,
    // In the air under gravity, with air control.
    MOVE_Falling,
};

// The result of sweeping the capsule down from where it stands.
struct FFindFloorResult
{
    // The sweep met something within reach.
    bool bBlockingHit = false;
    // What it met can be stood on (see UCharacterMovementComponent::IsWalkableFloor).
    bool bWalkableFloor = false;
    // How far the capsule's bottom is above what it met; negative when the capsule starts inside it.
    double FloorDist = 0.0;
    FHitResult HitResult;

    bool IsWalkableFloor() const { return bBlockingHit && bWalkableFloor; }
    void Clear() { *this = FFindFloorResult(); }
};
