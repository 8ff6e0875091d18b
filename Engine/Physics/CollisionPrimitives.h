// The two convex solids every query reduces to, and the exact ray and distance tests against them.
#pragma once

#include "Core/CoreTypes.h"
#include "Core/Vector.h"

// A sweep of a sphere or upright capsule against a shape is a ray of the swept shape's centre against the
// Minkowski sum of the two. For the shapes here that sum is always one of two solids centred on the origin of
// their own frame:
// - a capsule: the points within Radius of the segment [-HalfLength, HalfLength] along one coordinate axis
//   (spheres and capsules summed with spheres and upright capsules);
// - a rounded box: the points within Radius of the axis-aligned box of HalfExtent (a box summed with a sphere or
//   an upright capsule, whose segment only makes the box taller).
namespace CollisionPrimitives
{
struct FCapsuleSolid
{
    int32 Axis = 2;
    double HalfLength = 0.0;
    double Radius = 0.0;
};

struct FRoundedBoxSolid
{
    FVector HalfExtent = FVector::ZeroVector;
    double Radius = 0.0;
};

// The first point where the ray Origin + Direction * T, for T in [0, MaxT] and a unit Direction, enters the
// solid from outside: its T and the solid's outward unit normal there. False when the ray misses.
bool Raycast(const FCapsuleSolid& Solid, const FVector& Origin, const FVector& Direction, double MaxT, double& OutT,
             FVector& OutNormal);
bool Raycast(const FRoundedBoxSolid& Solid, const FVector& Origin, const FVector& Direction, double MaxT,
             double& OutT, FVector& OutNormal);

// The distance from Point to the solid's surface, negative inside, and the unit direction of the shortest way out.
// On a capsule's segment every way out along a perpendicular is as short: the part of PreferredNormal that
// leaves the segment is taken, else a fixed perpendicular. In a box the nearest face wins, the lowest axis on a tie.
double SignedDistance(const FCapsuleSolid& Solid, const FVector& Point, const FVector& PreferredNormal,
                      FVector& OutNormal);
double SignedDistance(const FRoundedBoxSolid& Solid, const FVector& Point, FVector& OutNormal);
}
