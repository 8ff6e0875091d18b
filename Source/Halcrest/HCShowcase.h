// hc.Showcase: a fixed 200-second scene for the presentation video, a camera flight along five keys and then the
// player fighting the boss beside four bots on a timetable.
#pragma once

#include "Core/Array.h"
#include "Core/Rotator.h"
#include "Core/Vector.h"

// One key of a camera path: where the view is and where it looks (degrees).
struct FHCCameraKey
{
    FVector Location = FVector::ZeroVector;
    FRotator Rotation = FRotator::ZeroRotator;
};

// The five keys of the showcase's flight.
const TArray<FHCCameraKey>& GetShowcaseCameraPath();

// The view at Alpha (0 to 1) along Keys: each segment takes an equal share and is eased in and out; angles turn the
// short way round. Alpha outside 0 to 1 stays at the ends; one key is a fixed view, no keys a zero one.
FHCCameraKey SampleCameraPath(const TArray<FHCCameraKey>& Keys, float Alpha);
