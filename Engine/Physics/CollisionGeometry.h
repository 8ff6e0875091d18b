// Exact sweeps of lines, spheres and upright capsules against placed shapes, and overlaps between placed shapes.
#pragma once

#include "Collision/CollisionShape.h"
#include "Collision/HitResult.h"
#include "Core/Box.h"
#include "Core/Quat.h"
#include "Core/Vector.h"

// A shape set in the world. Boxes turn about Z only: the rotation's yaw is kept and any tilt dropped. Capsules
// and spheres stay upright whatever the rotation says. A rotation that is not finite counts as none.
struct FPlacedCollisionShape
{
    FCollisionShape Shape;
    FVector Location = FVector::ZeroVector;
    double CosYaw = 1.0;
    double SinYaw = 0.0;

    FPlacedCollisionShape() = default;
    FPlacedCollisionShape(const FCollisionShape& InShape, const FVector& InLocation, const FQuat& Rotation);

    // The smallest axis-aligned box that holds the shape.
    FBox GetBounds() const;

    // Between the world and the frame of the shape (its centre at the origin, its yaw undone).
    FVector PointToLocal(const FVector& WorldPoint) const { return DirectionToLocal(WorldPoint - Location); }
    FVector PointToWorld(const FVector& LocalPoint) const { return Location + DirectionToWorld(LocalPoint); }
    FVector DirectionToLocal(const FVector& V) const
    {
        return {CosYaw * V.X + SinYaw * V.Y, CosYaw * V.Y - SinYaw * V.X, V.Z};
    }
    FVector DirectionToWorld(const FVector& V) const
    {
        return {CosYaw * V.X - SinYaw * V.Y, SinYaw * V.X + CosYaw * V.Y, V.Z};
    }
};

// A sweep checked and measured once, to be tested against many shapes.
struct FCollisionSweep
{
    FCollisionShape Shape;
    FVector Start = FVector::ZeroVector;
    FVector End = FVector::ZeroVector;
    FVector Direction = FVector::ZeroVector;
    double Length = 0.0;

    // False (and OutSweep unusable) for a query that is refused: an end that is not finite, a length below
    // MinQueryLength, or a box as the swept shape. A shape too small to tell from a line sweeps as a line.
    static bool Make(const FCollisionShape& Shape, const FVector& Start, const FVector& End, FCollisionSweep& OutSweep);
};

namespace CollisionGeometry
{
// Shapes closer than this count as touching, not overlapping: a query that starts touching a shape and moves away
// from it or along it does not hit it, and one that moves into it hits at Time 0 without starting in penetration.
inline constexpr double TouchTolerance = 1e-4;
// Queries shorter than this are refused.
inline constexpr double MinQueryLength = 1e-4;

// The first contact of the sweep with Target, filled into OutHit as a blocking hit (the caller decides whether it
// blocks). A sweep that starts inside Target by more than TouchTolerance hits at Time 0 with bStartPenetrating.
// False, with OutHit reset to the sweep's ends, when it does not touch Target.
bool Sweep(const FCollisionSweep& Sweep, const FPlacedCollisionShape& Target, FHitResult& OutHit);

// The same for one query; a refused query leaves OutHit with no hit and nothing that is not finite.
bool Sweep(const FCollisionShape& Shape, const FVector& Start, const FVector& End, const FPlacedCollisionShape& Target,
           FHitResult& OutHit);
bool LineTrace(const FVector& Start, const FVector& End, const FPlacedCollisionShape& Target, FHitResult& OutHit);

// True when the shapes interpenetrate by more than TouchTolerance. A line overlaps nothing.
bool Overlap(const FPlacedCollisionShape& A, const FPlacedCollisionShape& B);
}
