// FBox (an axis-aligned box by its corners) and FBoxSphereBounds (a box and a sphere about one origin).
#pragma once

#include "Core/CoreTypes.h"
#include "Core/String.h"
#include "Core/Vector.h"

struct FTransform;

struct FBox
{
    FVector Min = FVector::ZeroVector;
    FVector Max = FVector::ZeroVector;
    // False for the empty box, which adding a point or a box turns into that point or box.
    bool IsValid = false;

    // The empty box.
    constexpr FBox() = default;
    explicit constexpr FBox(EForceInit) {}
    constexpr FBox(const FVector& InMin, const FVector& InMax) : Min(InMin), Max(InMax), IsValid(true) {}
    // The smallest box holding every point; empty for none.
    FBox(const FVector* Points, int32 Count);
    static FBox BuildAABB(const FVector& Origin, const FVector& Extent) { return {Origin - Extent, Origin + Extent}; }

    // Grows to hold the point (or box); an empty box becomes it.
    FBox& operator+=(const FVector& Point);
    FBox& operator+=(const FBox& Other);
    FBox operator+(const FVector& Point) const { return FBox(*this) += Point; }
    FBox operator+(const FBox& Other) const { return FBox(*this) += Other; }
    bool operator==(const FBox& Other) const
    {
        return IsValid == Other.IsValid && (!IsValid || (Min == Other.Min && Max == Other.Max));
    }
    bool operator!=(const FBox& Other) const { return !(*this == Other); }

    FVector GetCenter() const { return (Min + Max) * 0.5; }
    // Half the size on each axis.
    FVector GetExtent() const { return (Max - Min) * 0.5; }
    FVector GetSize() const { return Max - Min; }
    void GetCenterAndExtents(FVector& OutCenter, FVector& OutExtent) const
    {
        OutCenter = GetCenter();
        OutExtent = GetExtent();
    }
    double GetVolume() const;

    // Strictly inside, or inside or on a face.
    bool IsInside(const FVector& Point) const;
    bool IsInsideOrOn(const FVector& Point) const;
    // True when the boxes share any point, faces included; never for an empty box.
    bool Intersect(const FBox& Other) const;
    // The box both boxes hold; empty when they do not intersect.
    FBox Overlap(const FBox& Other) const;
    FVector GetClosestPointTo(const FVector& Point) const;
    double ComputeSquaredDistanceToPoint(const FVector& Point) const;

    FBox ExpandBy(double Amount) const { return ExpandBy(FVector(Amount)); }
    FBox ExpandBy(const FVector& Amount) const;
    FBox ShiftBy(const FVector& Offset) const;
    FBox MoveTo(const FVector& Destination) const { return ShiftBy(Destination - GetCenter()); }
    // The axis-aligned box around the transformed corners; empty stays empty.
    FBox TransformBy(const FTransform& Transform) const;

    // "IsValid=true, Min=(X=... Y=... Z=...), Max=(X=... Y=... Z=...)"
    FString ToString() const;
};

struct FBoxSphereBounds
{
    FVector Origin = FVector::ZeroVector;
    // Half the box's size on each axis.
    FVector BoxExtent = FVector::ZeroVector;
    double SphereRadius = 0.0;

    constexpr FBoxSphereBounds() = default;
    explicit constexpr FBoxSphereBounds(EForceInit) {}
    constexpr FBoxSphereBounds(const FVector& InOrigin, const FVector& InBoxExtent, double InSphereRadius)
        : Origin(InOrigin), BoxExtent(InBoxExtent), SphereRadius(InSphereRadius)
    {
    }
    // The box's centre and extent, and the sphere through its corners; all zero for an empty box.
    explicit FBoxSphereBounds(const FBox& Box);

    FBox GetBox() const { return {Origin - BoxExtent, Origin + BoxExtent}; }
    FVector GetBoxExtrema(bool bMax) const { return bMax ? Origin + BoxExtent : Origin - BoxExtent; }
    // The bounds of the transformed box: its axis-aligned box, and the sphere scaled by the largest axis scale.
    FBoxSphereBounds TransformBy(const FTransform& Transform) const;

    FString ToString() const;
};
