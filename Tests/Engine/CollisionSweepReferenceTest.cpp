// Exact sweeps checked against sphere tracing of a plain distance function, over seeded random placements.
#include "Physics/CollisionGeometry.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
// Signed distance from a point to the target's core (its box, or its capsule's segment), straightforwardly: inside
// a box it is minus the distance to the nearest face.
double DistanceToCore(const FPlacedCollisionShape& Target, const FVector& Point)
{
    if (Target.Shape.IsBox())
    {
        const FVector Local = Target.PointToLocal(Point);
        const FVector Extent = Target.Shape.GetBox();
        const FVector Nearest(FMath::Clamp(Local.X, -Extent.X, Extent.X), FMath::Clamp(Local.Y, -Extent.Y, Extent.Y),
                              FMath::Clamp(Local.Z, -Extent.Z, Extent.Z));
        if (Nearest != Local)
        {
            return (Local - Nearest).Size();
        }
        const FVector Depths = Extent - Local.GetAbs();
        return -Depths.GetMin();
    }
    const double HalfLength = Target.Shape.IsCapsule() ? Target.Shape.GetCapsuleAxisHalfLength() : 0.0;
    const double Along = FMath::Clamp(Point.Z - Target.Location.Z, -HalfLength, HalfLength);
    return (Point - (Target.Location + FVector(0, 0, Along))).Size();
}

double TargetRadius(const FPlacedCollisionShape& Target)
{
    return Target.Shape.IsCapsule() ? Target.Shape.GetCapsuleRadius() : Target.Shape.GetSphereRadius();
}

// Gap between the query shape centred at Point and the target: the least core distance over the query's segment
// (a convex function of the height along it, so a ternary search finds it), less both radii.
double Gap(const FCollisionShape& Query, const FVector& Point, const FPlacedCollisionShape& Target)
{
    const double HalfLength = Query.IsCapsule() ? Query.GetCapsuleAxisHalfLength() : 0.0;
    const double Radius = Query.IsCapsule() ? Query.GetCapsuleRadius() : Query.GetSphereRadius();
    double Low = -HalfLength;
    double High = HalfLength;
    for (int32 Step = 0; Step < 60 && High - Low > 1e-12; ++Step)
    {
        const double A = Low + (High - Low) / 3;
        const double B = High - (High - Low) / 3;
        if (DistanceToCore(Target, Point + FVector(0, 0, A)) < DistanceToCore(Target, Point + FVector(0, 0, B)))
        {
            High = B;
        }
        else
        {
            Low = A;
        }
    }
    return DistanceToCore(Target, Point + FVector(0, 0, (Low + High) / 2)) - Radius - TargetRadius(Target);
}

// Steps along the ray by the gap, which can never pass the first contact. Returns the contact's distance along
// the ray, or a negative value for a miss; OutClosest is the least gap seen on the way.
double SphereTrace(const FCollisionShape& Query, const FVector& Start, const FVector& Direction, double Length,
                   const FPlacedCollisionShape& Target, double& OutClosest)
{
    OutClosest = 1e300;
    double Travelled = 0.0;
    for (int32 Step = 0; Step < 100000 && Travelled <= Length; ++Step)
    {
        const double Distance = Gap(Query, Start + Direction * Travelled, Target);
        OutClosest = FMath::Min(OutClosest, Distance);
        if (Distance < 1e-10)
        {
            return Travelled;
        }
        Travelled += Distance;
    }
    return -1.0;
}

struct FRandomScene
{
    std::mt19937 Random{20260119};

    double Uniform(double Low, double High) { return std::uniform_real_distribution<double>(Low, High)(Random); }
    FVector Point(double Reach) { return {Uniform(-Reach, Reach), Uniform(-Reach, Reach), Uniform(-Reach, Reach)}; }

    FPlacedCollisionShape Target(int32 Kind)
    {
        const FVector Centre = Point(20);
        switch (Kind)
        {
        case 0:
            return {FCollisionShape::MakeBox({Uniform(1, 60), Uniform(1, 60), Uniform(1, 60)}), Centre,
                    FQuat(FVector::UpVector, Uniform(-3.2, 3.2))};
        case 1:
            return {FCollisionShape::MakeCapsule(Uniform(5, 50), Uniform(5, 120)), Centre, FQuat::Identity};
        default:
            return {FCollisionShape::MakeSphere(Uniform(5, 60)), Centre, FQuat::Identity};
        }
    }

    FCollisionShape Query(int32 Kind)
    {
        switch (Kind)
        {
        case 0:
            return FCollisionShape();
        case 1:
            return FCollisionShape::MakeSphere(Uniform(1, 40));
        default:
            return FCollisionShape::MakeCapsule(Uniform(1, 40), Uniform(1, 100));
        }
    }
};
}

TEST(CollisionSweepReference, FirstContactsMatchSphereTracing)
{
    FRandomScene Scene;
    int32 Compared = 0;
    for (int32 Case = 0; Case < 6000; ++Case)
    {
        const FPlacedCollisionShape Target = Scene.Target(Case % 3);
        const FCollisionShape Query = Scene.Query((Case / 3) % 3);
        const FVector Start = Scene.Point(250);
        // Aim near the target so that most sweeps touch it, many of them at edges and corners.
        const FVector End = Target.Location + Scene.Point(90) + (Target.Location - Start) * Scene.Uniform(0.0, 1.5);
        const double Length = (End - Start).Size();
        const FVector Direction = (End - Start) / Length;
        if (Gap(Query, Start, Target) < 1e-3)
        {
            continue;
        }
        double Closest = 0.0;
        const double Reference = SphereTrace(Query, Start, Direction, Length, Target, Closest);
        FHitResult Hit;
        const bool bHit = CollisionGeometry::Sweep(Query, Start, End, Target, Hit);
        if (Reference < 0.0)
        {
            // Grazing misses are too close to call.
            if (Closest > 1e-3)
            {
                EXPECT_FALSE(bHit) << "case " << Case << " hits at " << Hit.Distance << " where the reference misses";
                ++Compared;
            }
            continue;
        }
        ASSERT_TRUE(bHit) << "case " << Case << " misses where the reference hits at " << Reference;
        // Sphere tracing stops within 1e-10 of the surface, which along a grazing ray can be far short of the
        // contact; compare where the ray meets the surface at a clear angle.
        if (FMath::Abs(Direction | Hit.Normal) < 0.1)
        {
            continue;
        }
        EXPECT_NEAR(Hit.Distance, Reference, 1e-6) << "case " << Case;
        EXPECT_NEAR(Gap(Query, Hit.Location, Target), 0.0, 1e-6) << "case " << Case;
        EXPECT_NEAR(Gap(Query, Hit.Location + Hit.Normal * 1e-3, Target), 1e-3, 1e-6)
            << "case " << Case << ": the normal does not point out of the target";
        ++Compared;
    }
    EXPECT_GT(Compared, 3000);
}

// How far the query shape has to move from Start along Direction to stop overlapping the target, by bisection:
// the positions that overlap form one convex set, so along a ray from inside it they are a single interval.
double ExitDistance(const FCollisionShape& Query, const FVector& Start, const FVector& Direction,
                    const FPlacedCollisionShape& Target)
{
    double Inside = 0.0;
    double Outside = 1000.0;
    for (int32 Step = 0; Step < 50; ++Step)
    {
        const double Middle = (Inside + Outside) / 2;
        (Gap(Query, Start + Direction * Middle, Target) < 0.0 ? Inside : Outside) = Middle;
    }
    return Outside;
}

TEST(CollisionSweepReference, PenetrationDepthIsTheShortestWayOut)
{
    FRandomScene Scene;
    int32 Compared = 0;
    for (int32 Case = 0; Case < 2000; ++Case)
    {
        const FPlacedCollisionShape Target = Scene.Target(Case % 3);
        const FCollisionShape Query = Scene.Query(1 + (Case / 3) % 2);
        const FVector Start = Target.Location + Scene.Point(40);
        const double StartGap = Gap(Query, Start, Target);
        if (StartGap > -1e-3)
        {
            continue;
        }
        FHitResult Hit;
        ASSERT_TRUE(CollisionGeometry::Sweep(Query, Start, Start + Scene.Point(100), Target, Hit)) << "case " << Case;
        EXPECT_TRUE(Hit.bStartPenetrating) << "case " << Case;
        EXPECT_NEAR(ExitDistance(Query, Start, Hit.Normal, Target), Hit.PenetrationDepth, 1e-6) << "case " << Case;
        for (int32 Trial = 0; Trial < 6; ++Trial)
        {
            const FVector Direction = Scene.Point(1).GetSafeNormal();
            EXPECT_GE(ExitDistance(Query, Start, Direction, Target), Hit.PenetrationDepth - 1e-6)
                << "case " << Case << ": a shorter way out along " << *Direction.ToString();
        }
        // For a sphere the gap is the signed distance itself.
        if (Query.IsSphere())
        {
            EXPECT_NEAR(Hit.PenetrationDepth, -StartGap, 1e-6) << "case " << Case;
        }
        ++Compared;
    }
    EXPECT_GT(Compared, 300);
}
