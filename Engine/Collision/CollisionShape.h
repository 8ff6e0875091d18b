// FCollisionShape: the shape a query sweeps or tests (a line, a box, a sphere or an upright capsule).
#pragma once

#include "Core/CoreTypes.h"
#include "Core/MathUtility.h"
#include "Core/Vector.h"

namespace ECollisionShape
{
enum Type : uint8
{
    Line,
    Box,
    Sphere,
    Capsule
};
}

// Sizes are half extents and radii in centimetres. The makers turn a negative or non-finite size into 0, and a
// capsule's half height (centre to the top of its cap) into at least its radius.
struct FCollisionShape
{
    // The line: what a trace sweeps.
    constexpr FCollisionShape() = default;

    static FCollisionShape MakeBox(const FVector& HalfExtent)
    {
        FCollisionShape Shape(ECollisionShape::Box);
        Shape.Size = {Sanitise(HalfExtent.X), Sanitise(HalfExtent.Y), Sanitise(HalfExtent.Z)};
        return Shape;
    }
    static FCollisionShape MakeSphere(double Radius)
    {
        FCollisionShape Shape(ECollisionShape::Sphere);
        const double SafeRadius = Sanitise(Radius);
        Shape.Size = {SafeRadius, SafeRadius, SafeRadius};
        return Shape;
    }
    static FCollisionShape MakeCapsule(double Radius, double HalfHeight)
    {
        FCollisionShape Shape(ECollisionShape::Capsule);
        const double SafeRadius = Sanitise(Radius);
        Shape.Size = {SafeRadius, SafeRadius, FMath::Max(Sanitise(HalfHeight), SafeRadius)};
        return Shape;
    }

    ECollisionShape::Type GetShapeType() const { return ShapeType; }
    bool IsLine() const { return ShapeType == ECollisionShape::Line; }
    bool IsBox() const { return ShapeType == ECollisionShape::Box; }
    bool IsSphere() const { return ShapeType == ECollisionShape::Sphere; }
    bool IsCapsule() const { return ShapeType == ECollisionShape::Capsule; }

    // True for the line and for shapes too small to tell from it: a query with such a shape is a line trace.
    bool IsNearlyZero() const { return IsLine() || Size.IsNearlyZero(UE_DOUBLE_KINDA_SMALL_NUMBER); }

    // Half the size of the shape's axis-aligned bounds when it stands unturned.
    FVector GetExtent() const { return Size; }
    FVector GetBox() const { return IsBox() ? Size : FVector::ZeroVector; }
    double GetSphereRadius() const { return IsSphere() ? Size.X : 0.0; }
    double GetCapsuleRadius() const { return IsCapsule() ? Size.X : 0.0; }
    double GetCapsuleHalfHeight() const { return IsCapsule() ? Size.Z : 0.0; }
    // Half the length of the segment between the centres of the capsule's caps.
    double GetCapsuleAxisHalfLength() const { return IsCapsule() ? Size.Z - Size.X : 0.0; }

    bool operator==(const FCollisionShape& Other) const = default;

private:
    explicit constexpr FCollisionShape(ECollisionShape::Type InType) : ShapeType(InType) {}

    static double Sanitise(double Value) { return FMath::IsFinite(Value) && Value > 0.0 ? Value : 0.0; }

    ECollisionShape::Type ShapeType = ECollisionShape::Line;
    FVector Size = FVector::ZeroVector;
};
