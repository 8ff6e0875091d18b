// FMinimalViewInfo: a point of view (where from, which way, how wide).
#pragma once

#include "Core/Rotator.h"
#include "Core/Vector.h"

struct FMinimalViewInfo
{
    FVector Location = FVector::ZeroVector;
    FRotator Rotation = FRotator::ZeroRotator;
    // Horizontal field of view in degrees.
    float FOV = 90.0f;
};
