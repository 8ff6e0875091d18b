// Exact ray entry and signed distance for capsules along an axis and for rounded axis-aligned boxes.
#include "Physics/CollisionPrimitives.h"

#include "Core/MathUtility.h"

namespace CollisionPrimitives
{
namespace
{
// Below this squared length a direction has no usable part (a ray along a capsule's axis has no side entry).
constexpr double ParallelSquaredLength = 1e-20;

// One coordinate by axis index.
double Coordinate(const FVector& V, int32 Axis)
{
    return Axis == 0 ? V.X : (Axis == 1 ? V.Y : V.Z);
}

double& Coordinate(FVector& V, int32 Axis)
{
    return Axis == 0 ? V.X : (Axis == 1 ? V.Y : V.Z);
}

// The point Value along one axis.
FVector OnAxis(int32 Axis, double Value)
{
    FVector Point = FVector::ZeroVector;
    Coordinate(Point, Axis) = Value;
    return Point;
}

// First entry into the sphere of Radius about Centre, for a ray that starts outside it. The quadratic is solved
// about the point of closest approach, which keeps its terms small for far origins.
bool RaycastSphere(const FVector& Centre, double Radius, const FVector& Origin, const FVector& Direction,
                   double MaxT, double& InOutBestT, FVector& OutNormal)
{
    const FVector ToOrigin = Origin - Centre;
    const double Closest = -(ToOrigin | Direction);
    const double MissSquared = (ToOrigin + Direction * Closest).SizeSquared();
    const double RadiusSquared = Radius * Radius;
    if (MissSquared > RadiusSquared)
    {
        return false;
    }
    const double T = Closest - FMath::Sqrt(RadiusSquared - MissSquared);
    if (T < 0.0 || T > MaxT || T >= InOutBestT || Radius <= 0.0)
    {
        return false;
    }
    InOutBestT = T;
    OutNormal = (ToOrigin + Direction * T) / Radius;
    return true;
}

// Entry into the axis-aligned box of HalfExtent for a ray from outside it, by slabs; EntryAxis is the axis of the
// face entered (the lowest one when the ray meets an edge or corner exactly), INDEX_NONE when the ray starts in it.
bool RaycastAabb(const FVector& HalfExtent, const FVector& Origin, const FVector& Direction, double MaxT,
                 double& OutT, int32& OutEntryAxis)
{
    double Enter = 0.0;
    double Exit = MaxT;
    OutEntryAxis = INDEX_NONE;
    for (int32 Axis = 0; Axis < 3; ++Axis)
    {
        const double Start = Coordinate(Origin, Axis);
        const double Step = Coordinate(Direction, Axis);
        const double Extent = Coordinate(HalfExtent, Axis);
        if (Step == 0.0)
        {
            if (Start < -Extent || Start > Extent)
            {
                return false;
            }
            continue;
        }
        double Near = (-Extent - Start) / Step;
        double Far = (Extent - Start) / Step;
        if (Near > Far)
        {
            const double Swap = Near;
            Near = Far;
            Far = Swap;
        }
        if (Near > Enter)
        {
            Enter = Near;
            OutEntryAxis = Axis;
        }
        Exit = FMath::Min(Exit, Far);
        if (Enter > Exit)
        {
            return false;
        }
    }
    OutT = Enter;
    return true;
}
}

bool Raycast(const FCapsuleSolid& Solid, const FVector& Origin, const FVector& Direction, double MaxT, double& OutT,
             FVector& OutNormal)
{
    const int32 Axis = Solid.Axis;
    const double Radius = Solid.Radius;
    double BestT = MaxT + 1.0;
    bool bHit = false;

    // The side: the same quadratic in the plane across the axis.
    FVector AcrossOrigin = Origin;
    FVector AcrossDirection = Direction;
    Coordinate(AcrossOrigin, Axis) = 0.0;
    Coordinate(AcrossDirection, Axis) = 0.0;
    const double AcrossSquared = AcrossDirection.SizeSquared();
    if (AcrossSquared > ParallelSquaredLength && Radius > 0.0)
    {
        const double Closest = -(AcrossOrigin | AcrossDirection) / AcrossSquared;
        const double MissSquared = (AcrossOrigin + AcrossDirection * Closest).SizeSquared();
        const double RadiusSquared = Radius * Radius;
        if (MissSquared <= RadiusSquared)
        {
            const double T = Closest - FMath::Sqrt((RadiusSquared - MissSquared) / AcrossSquared);
            const double AlongAxis = Coordinate(Origin, Axis) + Coordinate(Direction, Axis) * T;
            if (T >= 0.0 && T <= MaxT && FMath::Abs(AlongAxis) <= Solid.HalfLength)
            {
                BestT = T;
                OutNormal = (AcrossOrigin + AcrossDirection * T) / Radius;
                bHit = true;
            }
        }
    }

    // The caps. A sphere's first point inside the cylinder is never first: the side is met before it.
    for (const double Sign : {-1.0, 1.0})
    {
        bHit |= RaycastSphere(OnAxis(Axis, Sign * Solid.HalfLength), Radius, Origin, Direction, MaxT, BestT,
                              OutNormal);
    }
    if (bHit)
    {
        OutT = BestT;
    }
    return bHit;
}

bool Raycast(const FRoundedBoxSolid& Solid, const FVector& Origin, const FVector& Direction, double MaxT,
             double& OutT, FVector& OutNormal)
{
    // Enter the box grown by the radius first: where that entry lies beside a face of the inner box (at most one
    // coordinate beyond it) it is on the rounded box's flat part and is the answer.
    const FVector& Inner = Solid.HalfExtent;
    double EnterT = 0.0;
    int32 EntryAxis = INDEX_NONE;
    if (!RaycastAabb(Inner + FVector(Solid.Radius), Origin, Direction, MaxT, EnterT, EntryAxis))
    {
        return false;
    }
    const FVector Entry = Origin + Direction * EnterT;
    int32 CoordinatesBeyond = 0;
    for (int32 Axis = 0; Axis < 3; ++Axis)
    {
        CoordinatesBeyond += FMath::Abs(Coordinate(Entry, Axis)) > Coordinate(Inner, Axis) ? 1 : 0;
    }
    if (EntryAxis != INDEX_NONE && (CoordinatesBeyond <= 1 || Solid.Radius <= 0.0))
    {
        OutT = EnterT;
        OutNormal = OnAxis(EntryAxis, Coordinate(Entry, EntryAxis) < 0.0 ? -1.0 : 1.0);
        return true;
    }

    // Otherwise the first contact is on the rounding of an edge (corners belong to the edges' caps). Rather than
    // work out which edges a ray can still reach from where it entered, every edge is tried.
    double BestT = MaxT + 1.0;
    bool bHit = false;
    for (int32 Axis = 0; Axis < 3; ++Axis)
    {
        const FCapsuleSolid Edge{Axis, Coordinate(Inner, Axis), Solid.Radius};
        const int32 First = (Axis + 1) % 3;
        const int32 Second = (Axis + 2) % 3;
        for (const double FirstSign : {-1.0, 1.0})
        {
            for (const double SecondSign : {-1.0, 1.0})
            {
                FVector EdgeCentre = FVector::ZeroVector;
                Coordinate(EdgeCentre, First) = FirstSign * Coordinate(Inner, First);
                Coordinate(EdgeCentre, Second) = SecondSign * Coordinate(Inner, Second);
                double T = 0.0;
                FVector Normal;
                if (Raycast(Edge, Origin - EdgeCentre, Direction, MaxT, T, Normal) && T < BestT)
                {
                    BestT = T;
                    OutNormal = Normal;
                    bHit = true;
                }
            }
        }
    }
    if (bHit)
    {
        OutT = BestT;
    }
    return bHit;
}

double SignedDistance(const FCapsuleSolid& Solid, const FVector& Point, const FVector& PreferredNormal,
                      FVector& OutNormal)
{
    const int32 Axis = Solid.Axis;
    const double AlongAxis = Coordinate(Point, Axis);
    FVector Away = Point;
    Coordinate(Away, Axis) = AlongAxis - FMath::Clamp(AlongAxis, -Solid.HalfLength, Solid.HalfLength);
    const double Distance = Away.Size();
    if (Distance > UE_DOUBLE_SMALL_NUMBER)
    {
        OutNormal = Away / Distance;
        return Distance - Solid.Radius;
    }

    const bool bInsideSegment = FMath::Abs(AlongAxis) < Solid.HalfLength;
    FVector Preferred = PreferredNormal;
    if (bInsideSegment)
    {
        Coordinate(Preferred, Axis) = 0.0;
    }
    OutNormal = Preferred.GetSafeNormal();
    if (OutNormal.IsZero())
    {
        OutNormal = bInsideSegment ? OnAxis((Axis + 1) % 3, 1.0) : OnAxis(Axis, AlongAxis < 0.0 ? -1.0 : 1.0);
    }
    return Distance - Solid.Radius;
}

double SignedDistance(const FRoundedBoxSolid& Solid, const FVector& Point, FVector& OutNormal)
{
    FVector Beyond;
    bool bOutside = false;
    int32 NearestAxis = 0;
    double NearestDepth = UE_DOUBLE_BIG_NUMBER;
    for (int32 Axis = 0; Axis < 3; ++Axis)
    {
        const double Excess = FMath::Abs(Coordinate(Point, Axis)) - Coordinate(Solid.HalfExtent, Axis);
        Coordinate(Beyond, Axis) = Excess > 0.0 ? (Coordinate(Point, Axis) < 0.0 ? -Excess : Excess) : 0.0;
        bOutside |= Excess > 0.0;
        if (-Excess < NearestDepth)
        {
            NearestDepth = -Excess;
            NearestAxis = Axis;
        }
    }
    if (bOutside)
    {
        const double Distance = Beyond.Size();
        OutNormal = Beyond / Distance;
        return Distance - Solid.Radius;
    }
    OutNormal = OnAxis(NearestAxis, Coordinate(Point, NearestAxis) < 0.0 ? -1.0 : 1.0);
    return -NearestDepth - Solid.Radius;
}
}
