// FBox and FBoxSphereBounds: growing, containment, overlap, distance and transforming.
#include "Core/Box.h"

#include "Core/Transform.h"

// Builds axis-aligned boxes by accumulation and answers containment, overlap and distance queries
// on them. The first point added to an invalid box becomes both corners, and later points can only
// widen it; IsValid separates a box with no points from one at the origin. Unions skip invalid
// boxes, and Intersect, Overlap and TransformBy test validity, but the containment, volume and
// distance methods read Min and Max directly, so their callers must check. FBoxSphereBounds pairs
// such a box with a radius around the same centre.
FBox::FBox(const FVector* Points, int32 Count)
{
    for (int32 Index = 0; Index < Count; ++Index)
    {
        *this += Points[Index];
    }
}

FBox& FBox::operator+=(const FVector& Point)
{
    if (IsValid)
    {
        Min = Min.ComponentMin(Point);
        Max = Max.ComponentMax(Point);
    }
    else
    {
        Min = Point;
        Max = Point;
        IsValid = true;
    }
    return *this;
}

FBox& FBox::operator+=(const FBox& Other)
{
    // An invalid box holds no points, so its corners must not widen this one.
    if (!Other.IsValid)
    {
        return *this;
    }
    if (IsValid)
    {
        Min = Min.ComponentMin(Other.Min);
        Max = Max.ComponentMax(Other.Max);
    }
    else
    {
        *this = Other;
    }
    return *this;
}

double FBox::GetVolume() const
{
    const FVector Size = GetSize();
    return Size.X * Size.Y * Size.Z;
}

bool FBox::IsInside(const FVector& Point) const
{
    // Strict comparisons leave out points on a face, so a box with no thickness on some axis
    // contains nothing here; IsInsideOrOn accepts the faces.
    return Point.X > Min.X && Point.X < Max.X && Point.Y > Min.Y && Point.Y < Max.Y && Point.Z > Min.Z &&
           Point.Z < Max.Z;
}

bool FBox::IsInsideOrOn(const FVector& Point) const
{
    return Point.X >= Min.X && Point.X <= Max.X && Point.Y >= Min.Y && Point.Y <= Max.Y && Point.Z >= Min.Z &&
           Point.Z <= Max.Z;
}

bool FBox::Intersect(const FBox& Other) const
{
    if (!IsValid || !Other.IsValid)
    {
        return false;
    }
    // Boxes overlap when their ranges meet on all three axes. Touching counts: X ranges 0 to 10
    // and 10 to 20 intersect.
    return Min.X <= Other.Max.X && Other.Min.X <= Max.X && Min.Y <= Other.Max.Y && Other.Min.Y <= Max.Y &&
           Min.Z <= Other.Max.Z && Other.Min.Z <= Max.Z;
}

FBox FBox::Overlap(const FBox& Other) const
{
    if (!Intersect(Other))
    {
        return FBox();
    }
    // The larger minimum and smaller maximum bound the shared part: 0 to 10 and 6 to 20 give 6 to
    // 10. Boxes that only touch give a box of zero thickness.
    return {Min.ComponentMax(Other.Min), Max.ComponentMin(Other.Max)};
}

FVector FBox::GetClosestPointTo(const FVector& Point) const
{
    // A point inside is returned unchanged, making its distance 0. For a box from 0 to 10 on each
    // axis, (13, 5, -4) clamps to (10, 5, 0), a squared distance of 9 + 16 = 25.
    return {FMath::Clamp(Point.X, Min.X, Max.X), FMath::Clamp(Point.Y, Min.Y, Max.Y),
            FMath::Clamp(Point.Z, Min.Z, Max.Z)};
}

double FBox::ComputeSquaredDistanceToPoint(const FVector& Point) const
{
    return FVector::DistSquared(Point, GetClosestPointTo(Point));
}

FBox FBox::ExpandBy(const FVector& Amount) const
{
    // Each side moves by Amount, so the size grows by twice that; negative amounts shrink the box.
    return {Min - Amount, Max + Amount};
}

FBox FBox::ShiftBy(const FVector& Offset) const
{
    return {Min + Offset, Max + Offset};
}

FBox FBox::TransformBy(const FTransform& Transform) const
{
    if (!IsValid)
    {
        return FBox();
    }
    FBox Result;
    for (int32 Corner = 0; Corner < 8; ++Corner)
    {
        // The three bits of Corner choose Max or Min per axis: 5 is binary 101, giving Max.X,
        // Min.Y, Max.Z. All eight are needed because a rotation can make any corner the outermost.
        const FVector Point((Corner & 1) ? Max.X : Min.X, (Corner & 2) ? Max.Y : Min.Y, (Corner & 4) ? Max.Z : Min.Z);
        Result += Transform.TransformPosition(Point);
    }
    return Result;
}

FString FBox::ToString() const
{
    return FString::Printf("IsValid=%s, Min=(%s), Max=(%s)", IsValid ? "true" : "false", *Min.ToString(),
                           *Max.ToString());
}

FBoxSphereBounds::FBoxSphereBounds(const FBox& Box)
{
    if (Box.IsValid)
    {
        Box.GetCenterAndExtents(Origin, BoxExtent);
        // The half-diagonal reaches the corners, so the sphere encloses the box: extents (3, 4,
        // 12) give 13.
        SphereRadius = BoxExtent.Size();
    }
}

FBoxSphereBounds FBoxSphereBounds::TransformBy(const FTransform& Transform) const
{
    const FBox Box = GetBox().TransformBy(Transform);
    // The radius is scaled from the old one, not taken from the new box, whose corners can lie
    // further out after a rotation.
    return {Box.GetCenter(), Box.GetExtent(), SphereRadius * Transform.GetScale3D().GetAbsMax()};
}

FString FBoxSphereBounds::ToString() const
{
    return FString::Printf("Origin=(%s), BoxExtent=(%s), SphereRadius=(%f)", *Origin.ToString(),
                           *BoxExtent.ToString(), SphereRadius);
}
