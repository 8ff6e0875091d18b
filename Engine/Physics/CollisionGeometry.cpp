// Sweeps and overlaps of placed shapes, each reduced to a ray or a point against one convex solid.
#include "Physics/CollisionGeometry.h"

#include "Core/MathUtility.h"
#include "Physics/CollisionPrimitives.h"

using namespace CollisionPrimitives;

namespace
{
// A sphere or upright capsule as the points within Radius of its vertical core segment; a line is a point.
struct FRoundCore
{
    double HalfLength = 0.0;
    double Radius = 0.0;
};

// Takes any shape but a box, whose extents it has no branch for: Make refuses swept boxes, Sweep
// sends box targets elsewhere, and Overlap picks the shape that is not a box.
FRoundCore RoundCoreOf(const FCollisionShape& Shape)
{
    if (Shape.IsCapsule())
    {
        return {Shape.GetCapsuleAxisHalfLength(), Shape.GetCapsuleRadius()};
    }
    return {0.0, Shape.GetSphereRadius()};
}

// What the query's centre meets: a box target grows by the query's segment and rounds by its radius; a round
// target grows by both.
FRoundedBoxSolid SumWithBox(const FPlacedCollisionShape& Box, const FRoundCore& Query)
{
    // Only Z grows by the segment, because the query's core is vertical. A box of half height 50
    // met by a capsule with half length 60 and radius 30 becomes a core of half height 110 rounded
    // by 30, so its top lies 140 above its centre.
    return {Box.Shape.GetBox() + FVector(0.0, 0.0, Query.HalfLength), Query.Radius};
}

FCapsuleSolid SumWithRound(const FPlacedCollisionShape& Round, const FRoundCore& Query)
{
    const FRoundCore Target = RoundCoreOf(Round.Shape);
    // Axis 2 is Z, which both cores run along, so their half lengths simply add. A sphere of
    // radius 40 met by a capsule of half length 60 and radius 30 gives half length 60 and radius
    // 70.
    return {2, Target.HalfLength + Query.HalfLength, Target.Radius + Query.Radius};
}

double SignedDistanceTo(const FCapsuleSolid& Solid, const FVector& Point, const FVector& PreferredNormal,
                        FVector& OutNormal)
{
    return SignedDistance(Solid, Point, PreferredNormal, OutNormal);
}

// Gives the box the same signature as the capsule so that FirstContact can be written once. The
// preferred normal is dropped because the nearest-face rule settles the way out by itself.
double SignedDistanceTo(const FRoundedBoxSolid& Solid, const FVector& Point, const FVector&, FVector& OutNormal)
{
    return SignedDistance(Solid, Point, OutNormal);
}

struct FContact
{
    // Distance along the ray, not a fraction of it, since Direction is a unit vector. It stays 0
    // when the start already touches or penetrates.
    double T = 0.0;
    // In the solid's frame, so for a box it still has to be turned by the yaw before it reaches a
    // hit result.
    FVector Normal = FVector::ZeroVector;
    bool bStartPenetrating = false;
    double PenetrationDepth = 0.0;
};

// The first contact of a ray of unit Direction with a solid, all in the solid's frame, with the start classified
// as inside, touching or clear.
template <typename SolidType>
bool FirstContact(const SolidType& Solid, const FVector& Start, const FVector& Direction, double Length,
                  FContact& OutContact)
{
    // The reversed direction is the preferred way out: a centre lying exactly on a capsule's core
    // is pushed back towards where it came from.
    const double StartDistance = SignedDistanceTo(Solid, Start, -Direction, OutContact.Normal);
    if (StartDistance < -CollisionGeometry::TouchTolerance)
    {
        OutContact.bStartPenetrating = true;
        OutContact.PenetrationDepth = -StartDistance;
        return true;
    }
    // Settled here without a raycast. The solid is convex, so a ray leaving or sliding along a
    // surface it touches cannot enter later. A start a hair inside would also give the raycast a
    // negative entry, which it rejects, and the sweep would pass straight through.
    if (StartDistance <= CollisionGeometry::TouchTolerance)
    {
        return (Direction | OutContact.Normal) < 0.0;
    }
    // A ray that only grazes a rounded surface meets it at a normal square to its path: that is no hit.
    return Raycast(Solid, Start, Direction, Length, OutContact.T, OutContact.Normal) &&
           (Direction | OutContact.Normal) < 0.0;
}

// The point of the query's core nearest a target whose own core spans [TargetBottom, TargetTop] in height: the
// centre's height brought into the target's span, then into the query's own.
FVector NearestCorePoint(const FVector& Centre, const FRoundCore& Query, double TargetBottom, double TargetTop)
{
    // With the centre at 100, a half length of 60 and a target spanning -50 to 50, the inner clamp
    // gives 50, which lies in the query's own 40 to 160. With the centre at 200 the query spans
    // 140 to 260, so the result is its lower end, 140.
    const double Height = FMath::Clamp(FMath::Clamp(Centre.Z, TargetBottom, TargetTop), Centre.Z - Query.HalfLength,
                                       Centre.Z + Query.HalfLength);
    return {Centre.X, Centre.Y, Height};
}

// The query shape's deepest point along -Normal: its support point.
FVector DeepestPoint(const FVector& Centre, const FRoundCore& Query, const FVector& Normal)
{
    // An upward normal picks the lower end of the core and a downward one the upper end. On a
    // level normal the whole core is equally deep and the middle is taken. For half length 60,
    // radius 30 and a normal straight up, the point is 90 below the centre.
    const double Offset = Normal.Z > 0.0 ? -Query.HalfLength : (Normal.Z < 0.0 ? Query.HalfLength : 0.0);
    return Centre + FVector(0.0, 0.0, Offset) - Normal * Query.Radius;
}

void FillHit(const FCollisionSweep& Sweep, const FContact& Contact, const FVector& Normal, const FVector& ImpactPoint,
             FHitResult& OutHit)
{
    OutHit.bBlockingHit = true;
    OutHit.bStartPenetrating = Contact.bStartPenetrating;
    // Turns the distance into a fraction of the sweep: a contact at 250 on a sweep of 1000 gives
    // Time 0.25. Distance and Location are then derived from Time, so the three agree.
    OutHit.Time = Contact.bStartPenetrating ? 0.0 : FMath::Clamp(Contact.T / Sweep.Length, 0.0, 1.0);
    OutHit.Distance = Sweep.Length * OutHit.Time;
    // The swept shape's centre at contact; the point on the surface is ImpactPoint.
    OutHit.Location = Sweep.Start + (Sweep.End - Sweep.Start) * OutHit.Time;
    OutHit.Normal = Normal;
    OutHit.ImpactNormal = Normal;
    OutHit.ImpactPoint = ImpactPoint;
    OutHit.PenetrationDepth = Contact.PenetrationDepth;
}

bool SweepAgainstBox(const FCollisionSweep& Sweep, const FRoundCore& Query, const FPlacedCollisionShape& Box,
                     FHitResult& OutHit)
{
    const FVector LocalStart = Box.PointToLocal(Sweep.Start);
    // A turn about Z keeps lengths and leaves the query's core vertical, so the direction stays a
    // unit vector and Contact.T means the same distance in both frames.
    const FVector LocalDirection = Box.DirectionToLocal(Sweep.Direction);
    FContact Contact;
    if (!FirstContact(SumWithBox(Box, Query), LocalStart, LocalDirection, Sweep.Length, Contact))
    {
        return false;
    }
    const FVector Normal = Box.DirectionToWorld(Contact.Normal);
    const FVector LocalCentre = LocalStart + LocalDirection * Contact.T;
    FVector ImpactPoint;
    if (Contact.bStartPenetrating)
    {
        // A start inside has no single point of first contact, so the query's deepest point
        // against the way out stands in for it.
        ImpactPoint = DeepestPoint(Sweep.Start, Query, Normal);
    }
    else
    {
        const double HalfHeight = Box.Shape.GetBox().Z;
        // At contact the nearest core point is one query radius from the box, so stepping back
        // along the normal lands on its surface. A sphere of radius 30 resting on a box of half
        // height 50 has its centre at 80, and 80 - 30 = 50 is the top face.
        ImpactPoint = Box.PointToWorld(NearestCorePoint(LocalCentre, Query, -HalfHeight, HalfHeight)) -
                      Normal * Query.Radius;
    }
    FillHit(Sweep, Contact, Normal, ImpactPoint, OutHit);
    return true;
}

bool SweepAgainstRound(const FCollisionSweep& Sweep, const FRoundCore& Query, const FPlacedCollisionShape& Round,
                       FHitResult& OutHit)
{
    // Moving the origin is enough here: an upright round target looks the same at every yaw, so
    // directions and normals are already in world axes.
    const FVector LocalStart = Sweep.Start - Round.Location;
    FContact Contact;
    if (!FirstContact(SumWithRound(Round, Query), LocalStart, Sweep.Direction, Sweep.Length, Contact))
    {
        return false;
    }
    FVector ImpactPoint;
    if (Contact.bStartPenetrating)
    {
        ImpactPoint = DeepestPoint(Sweep.Start, Query, Contact.Normal);
    }
    else
    {
        const double TargetHalfLength = RoundCoreOf(Round.Shape).HalfLength;
        const FVector Centre = Sweep.Start + Sweep.Direction * Contact.T;
        ImpactPoint = NearestCorePoint(Centre, Query, Round.Location.Z - TargetHalfLength,
                                       Round.Location.Z + TargetHalfLength) -
                      Contact.Normal * Query.Radius;
    }
    FillHit(Sweep, Contact, Contact.Normal, ImpactPoint, OutHit);
    return true;
}

// Separating axes of two boxes turned about Z: their four side normals and Z (edge pairs add no other axis).
bool BoxesOverlap(const FPlacedCollisionShape& A, const FPlacedCollisionShape& B)
{
    const FVector ExtentA = A.Shape.GetBox();
    const FVector ExtentB = B.Shape.GetBox();
    const FVector Offset = B.Location - A.Location;
    // The height test comes first because it needs no projection. Half heights of 50 and 50 with
    // centres 100 apart leave 0, so stacked boxes do not overlap.
    if (ExtentA.Z + ExtentB.Z - FMath::Abs(Offset.Z) <= CollisionGeometry::TouchTolerance)
    {
        return false;
    }
    const FVector AxesA[2] = {{A.CosYaw, A.SinYaw, 0.0}, {-A.SinYaw, A.CosYaw, 0.0}};
    const FVector AxesB[2] = {{B.CosYaw, B.SinYaw, 0.0}, {-B.SinYaw, B.CosYaw, 0.0}};
    for (const FVector* Axes : {AxesA, AxesB})
    {
        for (int32 Index = 0; Index < 2; ++Index)
        {
            const FVector& Axis = Axes[Index];
            // Half the width of the box's shadow on the axis. Extents of 50 by 50 seen at 45
            // degrees reach 50 * 0.707 + 50 * 0.707, about 70.7.
            const double ReachA = ExtentA.X * FMath::Abs(AxesA[0] | Axis) + ExtentA.Y * FMath::Abs(AxesA[1] | Axis);
            const double ReachB = ExtentB.X * FMath::Abs(AxesB[0] | Axis) + ExtentB.Y * FMath::Abs(AxesB[1] | Axis);
            // One axis with no more than the tolerance of shared depth proves the boxes apart;
            // overlap needs every axis to fail this test.
            if (ReachA + ReachB - FMath::Abs(Offset | Axis) <= CollisionGeometry::TouchTolerance)
            {
                return false;
            }
        }
    }
    return true;
}
}

FPlacedCollisionShape::FPlacedCollisionShape(const FCollisionShape& InShape, const FVector& InLocation,
                                             const FQuat& Rotation)
    : Shape(InShape), Location(InLocation)
{
    // Round shapes keep the default yaw of 0, which is also what lets the scene see that turning
    // one in place changed nothing.
    if (!Shape.IsBox() || Rotation.ContainsNaN())
    {
        return;
    }
    // The forward axis's heading, or the right axis's when the box is pitched straight up or down.
    const FVector Forward = Rotation.RotateVector(FVector::XAxisVector);
    const FVector Right = Rotation.RotateVector(FVector::YAxisVector);
    FVector Heading(Forward.X, Forward.Y, 0.0);
    if (Heading.SizeSquared() < UE_DOUBLE_SMALL_NUMBER)
    {
        // The right axis turned back by a quarter turn: a right axis of (0, 1) gives the heading
        // (1, 0), the same as no yaw.
        Heading = FVector(Right.Y, -Right.X, 0.0);
    }
    Heading = Heading.GetSafeNormal();
    if (!Heading.IsZero())
    {
        CosYaw = Heading.X;
        SinYaw = Heading.Y;
    }
}

FBox FPlacedCollisionShape::GetBounds() const
{
    FVector Extent = Shape.GetExtent();
    if (Shape.IsBox())
    {
        const double Cos = FMath::Abs(CosYaw);
        const double Sin = FMath::Abs(SinYaw);
        // The yawed box's half widths along world X and Y. Extents of 100 by 50 at 90 degrees give
        // 50 by 100, and at 45 degrees about 106 each way.
        Extent = {Cos * Extent.X + Sin * Extent.Y, Sin * Extent.X + Cos * Extent.Y, Extent.Z};
    }
    return FBox::BuildAABB(Location, Extent);
}

bool FCollisionSweep::Make(const FCollisionShape& Shape, const FVector& Start, const FVector& End,
                           FCollisionSweep& OutSweep)
{
    // A box cannot be swept because the sums above exist only for a query made of a vertical core
    // and a radius.
    if (Start.ContainsNaN() || End.ContainsNaN() || Shape.IsBox())
    {
        return false;
    }
    const FVector Delta = End - Start;
    const double Length = Delta.Size();
    // Finite ends can still be so far apart that the squared length overflows to infinity. Both
    // checks must come before the division that makes Direction a unit vector.
    if (!FMath::IsFinite(Length) || Length < CollisionGeometry::MinQueryLength)
    {
        return false;
    }
    OutSweep.Shape = Shape.IsNearlyZero() ? FCollisionShape() : Shape;
    OutSweep.Start = Start;
    OutSweep.End = End;
    OutSweep.Direction = Delta / Length;
    OutSweep.Length = Length;
    return true;
}

namespace CollisionGeometry
{
bool Sweep(const FCollisionSweep& Sweep, const FPlacedCollisionShape& Target, FHitResult& OutHit)
{
    // Reset before any test, so a miss leaves a clean result instead of the previous query's hit.
    OutHit = FHitResult(Sweep.Start, Sweep.End);
    const FRoundCore Query = RoundCoreOf(Sweep.Shape);
    switch (Target.Shape.GetShapeType())
    {
    case ECollisionShape::Box:
        return SweepAgainstBox(Sweep, Query, Target, OutHit);
    case ECollisionShape::Sphere:
    case ECollisionShape::Capsule:
        return SweepAgainstRound(Sweep, Query, Target, OutHit);
    case ECollisionShape::Line:
        break;
    }
    return false;
}

bool Sweep(const FCollisionShape& Shape, const FVector& Start, const FVector& End, const FPlacedCollisionShape& Target,
           FHitResult& OutHit)
{
    FCollisionSweep Prepared;
    if (!FCollisionSweep::Make(Shape, Start, End, Prepared))
    {
        // Make also refuses finite ends, for a short sweep or a box, so the ends are checked again
        // to decide whether they may be reported.
        const bool bFiniteEnds = !Start.ContainsNaN() && !End.ContainsNaN();
        OutHit = bFiniteEnds ? FHitResult(Start, End) : FHitResult();
        return false;
    }
    return Sweep(Prepared, Target, OutHit);
}

bool LineTrace(const FVector& Start, const FVector& End, const FPlacedCollisionShape& Target, FHitResult& OutHit)
{
    return Sweep(FCollisionShape(), Start, End, Target, OutHit);
}

bool Overlap(const FPlacedCollisionShape& A, const FPlacedCollisionShape& B)
{
    if (A.Shape.IsLine() || B.Shape.IsLine())
    {
        return false;
    }
    if (A.Shape.IsBox() && B.Shape.IsBox())
    {
        return BoxesOverlap(A, B);
    }
    // With one box, the round shape must be the query. With two round shapes the order is free,
    // since their radii and half lengths add the same either way.
    const FPlacedCollisionShape& Round = A.Shape.IsBox() ? B : A;
    const FPlacedCollisionShape& Other = A.Shape.IsBox() ? A : B;
    const FRoundCore Query = RoundCoreOf(Round.Shape);
    FVector Normal;
    // The round shape's centre is tested against the summed solid. Spheres of radius 40 and 30
    // with centres 60 apart give 60 - 70 = -10 and overlap; at 70 apart the distance is 0 and they
    // only touch. The normal is not used.
    const double Distance = Other.Shape.IsBox()
                                ? SignedDistance(SumWithBox(Other, Query), Other.PointToLocal(Round.Location), Normal)
                                : SignedDistance(SumWithRound(Other, Query), Round.Location - Other.Location,
                                                 FVector::ZeroVector, Normal);
    return Distance < -TouchTolerance;
}
}
