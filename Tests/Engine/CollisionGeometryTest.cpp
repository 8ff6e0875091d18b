// Exact line traces, sweeps and overlaps against placed boxes, spheres and capsules, with answers worked by hand.
#include "Physics/CollisionGeometry.h"

#include "Core/Rotator.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
constexpr double Exact = 1e-9;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Infinity = std::numeric_limits<double>::infinity();

FPlacedCollisionShape Box(const FVector& Centre, const FVector& HalfExtent, double YawDegrees = 0.0)
{
    const FQuat Yaw(FVector::UpVector, FMath::DegreesToRadians(YawDegrees));
    return {FCollisionShape::MakeBox(HalfExtent), Centre, Yaw};
}

FPlacedCollisionShape Capsule(const FVector& Centre, double Radius, double HalfHeight)
{
    return {FCollisionShape::MakeCapsule(Radius, HalfHeight), Centre, FQuat::Identity};
}

FPlacedCollisionShape Sphere(const FVector& Centre, double Radius)
{
    return {FCollisionShape::MakeSphere(Radius), Centre, FQuat::Identity};
}

// The weapon scenarios' wall: 40 cm thick at x 1000, so its near face is at x 980.
const FPlacedCollisionShape Wall = Box({1000, 0, 100}, {20, 500, 300});
// The fixture floor: its top face is z 0.
const FPlacedCollisionShape Floor = Box({0, 0, -50}, {100000, 100000, 50});
// A character's capsule standing at x 1000: caps centred at z 36 and 144, top at z 178.
const FPlacedCollisionShape Character = Capsule({1000, 0, 90}, 34, 88);

void ExpectVectorNear(const FVector& Actual, const FVector& Expected, const char* What, const char* Case)
{
    EXPECT_TRUE(Actual.Equals(Expected, 1e-6))
        << Case << ": " << What << " is " << *Actual.ToString() << ", want " << *Expected.ToString();
}

struct FExpectedHit
{
    const char* Case;
    FCollisionShape Shape;
    FVector Start;
    FVector End;
    FPlacedCollisionShape Target;
    FVector Location;
    FVector ImpactPoint;
    FVector Normal;
    double Distance;
};

void ExpectHit(const FExpectedHit& Expected)
{
    FHitResult Hit;
    ASSERT_TRUE(CollisionGeometry::Sweep(Expected.Shape, Expected.Start, Expected.End, Expected.Target, Hit))
        << Expected.Case;
    EXPECT_TRUE(Hit.bBlockingHit) << Expected.Case;
    EXPECT_FALSE(Hit.bStartPenetrating) << Expected.Case;
    ExpectVectorNear(Hit.Location, Expected.Location, "location", Expected.Case);
    ExpectVectorNear(Hit.ImpactPoint, Expected.ImpactPoint, "impact point", Expected.Case);
    ExpectVectorNear(Hit.Normal, Expected.Normal, "normal", Expected.Case);
    ExpectVectorNear(Hit.ImpactNormal, Expected.Normal, "impact normal", Expected.Case);
    EXPECT_NEAR(Hit.Distance, Expected.Distance, 1e-6) << Expected.Case;
    EXPECT_NEAR(Hit.Time, Expected.Distance / (Expected.End - Expected.Start).Size(), Exact) << Expected.Case;
    EXPECT_EQ(Hit.TraceStart, Expected.Start) << Expected.Case;
    EXPECT_EQ(Hit.TraceEnd, Expected.End) << Expected.Case;
}

bool IsAllFinite(const FHitResult& Hit)
{
    for (const FVector& V : {Hit.Location, Hit.ImpactPoint, Hit.Normal, Hit.ImpactNormal, Hit.TraceStart, Hit.TraceEnd})
    {
        if (V.ContainsNaN())
        {
            return false;
        }
    }
    return FMath::IsFinite(Hit.Time) && FMath::IsFinite(Hit.Distance) && FMath::IsFinite(Hit.PenetrationDepth);
}
}

TEST(CollisionGeometry, LineTracesMeetBoxesCapsulesAndSpheresWhereWorkedOut)
{
    const FCollisionShape Line;
    const double InvRoot2 = 1.0 / FMath::Sqrt(2.0);
    const FExpectedHit Cases[] = {
        // Eye height 162 toward the wall: the face at x 980, 980 of 8000 cm (time 0.1225).
        {"wall face", Line, {0, 0, 162}, {8000, 0, 162}, Wall, {980, 0, 162}, {980, 0, 162}, {-1, 0, 0}, 980},
        // Along the plane of the wall's side face (y 500): it meets the face's edge, and the entry face wins.
        {"wall edge", Line, {0, 500, 162}, {8000, 500, 162}, Wall, {980, 500, 162}, {980, 500, 162}, {-1, 0, 0}, 980},
        // Diagonally onto the vertical edge of a 100 cm cube, entering the x and y slabs at once: the lower axis
        // (x) gives the normal.
        {"cube edge", Line, {-150, -150, 0}, {150, 150, 0}, Box({0, 0, 0}, {50, 50, 50}), {-50, -50, 0},
         {-50, -50, 0}, {-1, 0, 0}, 100 * FMath::Sqrt(2.0)},
        // Down onto the floor from 500 cm.
        {"floor", Line, {30, 40, 500}, {30, 40, -500}, Floor, {30, 40, 0}, {30, 40, 0}, {0, 0, 1}, 500},
        // The wall turned 90 degrees spans x 500 to 1500 and y -20 to 20.
        {"turned wall", Line, {0, 0, 100}, {2000, 0, 100}, Box({1000, 0, 100}, {20, 500, 300}, 90), {500, 0, 100},
         {500, 0, 100}, {-1, 0, 0}, 500},
        // A 20 cm cube turned 45 degrees: the face through (-14.142, 0) and (0, 14.142) is x - y = -14.142; at
        // y 5 that is x = -9.142, with the face normal (-1, 1) / sqrt 2.
        {"cube at 45", Line, {-100, 5, 0}, {100, 5, 0}, Box({0, 0, 0}, {10, 10, 10}, 45),
         {5 - 10 * FMath::Sqrt(2.0), 5, 0}, {5 - 10 * FMath::Sqrt(2.0), 5, 0}, {-InvRoot2, InvRoot2, 0},
         105 - 10 * FMath::Sqrt(2.0)},
        // The capsule's side: radius 34 in front of x 1000.
        {"capsule side", Line, {0, 0, 100}, {2000, 0, 100}, Character, {966, 0, 100}, {966, 0, 100}, {-1, 0, 0}, 966},
        // The top cap (centre z 144, radius 34) at z 160: 16 above the centre leaves 30 across (16-30-34), so x 970,
        // 4 cm further than a cylinder would put it.
        {"top cap low", Line, {0, 0, 160}, {2000, 0, 160}, Character, {970, 0, 160}, {970, 0, 160},
         {-30.0 / 34, 0, 16.0 / 34}, 970},
        // At z 174 it is 30 above the cap's centre and 16 across: x 984.
        {"top cap high", Line, {0, 0, 174}, {2000, 0, 174}, Character, {984, 0, 174}, {984, 0, 174},
         {-16.0 / 34, 0, 30.0 / 34}, 984},
        // Straight down onto the top at z 144 + 34 = 178.
        {"capsule top", Line, {1000, 0, 500}, {1000, 0, -500}, Character, {1000, 0, 178}, {1000, 0, 178}, {0, 0, 1},
         322},
        // Up into the bottom at z 36 - 34 = 2.
        {"capsule bottom", Line, {1000, 0, -100}, {1000, 0, 500}, Character, {1000, 0, 2}, {1000, 0, 2}, {0, 0, -1},
         102},
        // A sphere of radius 40 passed 24 off its centre: 32 across (24-32-40).
        {"sphere", Line, {0, 24, 0}, {1000, 24, 0}, Sphere({500, 0, 0}, 40), {468, 24, 0}, {468, 24, 0},
         {-0.8, 0.6, 0}, 468},
        // A trace that ends exactly on the face hits it at time 1.
        {"ends on face", Line, {0, 0, 162}, {980, 0, 162}, Wall, {980, 0, 162}, {980, 0, 162}, {-1, 0, 0}, 980},
    };
    for (const FExpectedHit& Case : Cases)
    {
        ExpectHit(Case);
    }
}

TEST(CollisionGeometry, LineTracesThatPassBesideOrStopShortMiss)
{
    struct
    {
        const char* Case;
        FVector Start;
        FVector End;
        FPlacedCollisionShape Target;
    } const Cases[] = {
        {"beside the wall", {0, 501, 162}, {8000, 501, 162}, Wall},
        {"over the wall", {0, 0, 400.5}, {8000, 0, 400.5}, Wall},
        {"short of the wall", {0, 0, 162}, {979.99, 0, 162}, Wall},
        {"away from the wall", {0, 0, 162}, {-8000, 0, 162}, Wall},
        // A cylinder would be hit at z 177 on its whole radius; the cap is only 16.7 wide there.
        {"beside the cap", {0, 20, 177}, {2000, 20, 177}, Character},
        {"over the capsule", {0, 0, 178.5}, {2000, 0, 178.5}, Character},
        {"past the sphere", {0, 40.01, 0}, {1000, 40.01, 0}, Sphere({500, 0, 0}, 40)},
        // Only grazing a rounded surface is not hitting it.
        {"tangent to the sphere", {0, 40, 0}, {1000, 40, 0}, Sphere({500, 0, 0}, 40)},
        {"tangent to the capsule", {0, 34, 100}, {2000, 34, 100}, Character},
    };
    for (const auto& Case : Cases)
    {
        FHitResult Hit;
        EXPECT_FALSE(CollisionGeometry::LineTrace(Case.Start, Case.End, Case.Target, Hit)) << Case.Case;
        EXPECT_FALSE(Hit.bBlockingHit) << Case.Case;
        EXPECT_EQ(Hit.Time, 1.0) << Case.Case;
    }
}

TEST(CollisionGeometry, SweepsStopTheShapeAtFirstContact)
{
    const FCollisionShape Ball = FCollisionShape::MakeSphere(10);
    const FCollisionShape Pawn = FCollisionShape::MakeCapsule(34, 88);
    const FPlacedCollisionShape Cube = Box({0, 0, 0}, {50, 50, 50});
    const FExpectedHit Cases[] = {
        // A sphere of radius 10 stops with its centre 10 before the face at 980.
        {"sphere at wall", Ball, {0, 0, 162}, {2000, 0, 162}, Wall, {970, 0, 162}, {980, 0, 162}, {-1, 0, 0}, 970},
        // Passing 6 beyond the cube's side face (y 56) it meets the vertical edge at (-50, 50): 8 short along x
        // (6-8-10).
        {"sphere at edge", Ball, {-200, 56, 0}, {200, 56, 0}, Cube, {-58, 56, 0}, {-50, 50, 0}, {-0.8, 0.6, 0}, 142},
        // Radius 3 passing 2 beyond two faces meets the corner (-50, 50, 50) 1 short along x (1-2-2-3).
        {"sphere at corner", FCollisionShape::MakeSphere(3), {-200, 52, 52}, {200, 52, 52}, Cube, {-51, 52, 52},
         {-50, 50, 50}, {-1.0 / 3, 2.0 / 3, 2.0 / 3}, 149},
        // A box 200 wide turned 90 degrees spans x -10 to 10.
        {"sphere at turned box", FCollisionShape::MakeSphere(5), {-50, 0, 0}, {50, 0, 0},
         Box({0, 0, 0}, {100, 10, 50}, 90), {-15, 0, 0}, {-10, 0, 0}, {-1, 0, 0}, 35},
        // Radius 10 against radius 20 centred 18 higher: the sum 30 with 18 up leaves 24 across (18-24-30).
        {"sphere at sphere", Ball, {0, 0, 0}, {100, 0, 0}, Sphere({60, 0, 18}, 20), {36, 0, 0}, {44, 0, 6},
         {-0.8, 0, -0.6}, 36},
        // Capsule radius 30, segment +-20, against radius 10, segment 44 to 84: the segments are 24 apart in height
        // and the radii sum to 40, so 32 across (24-32-40). The query's top cap centre (68, 0, 20) touches the
        // target's bottom cap centre (100, 0, 44) along (0.8, 0, 0.6).
        {"capsule at capsule", FCollisionShape::MakeCapsule(30, 50), {0, 0, 0}, {200, 0, 0},
         Capsule({100, 0, 64}, 10, 30), {68, 0, 0}, {92, 0, 38}, {-0.8, 0, -0.6}, 68},
        // Side by side the character (34) meets the dummy (40) when their axes are 74 apart.
        {"pawn at dummy", Pawn, {0, 0, 90}, {1000, 0, 90}, Capsule({500, 0, 95}, 40, 90), {426, 0, 90},
         {460, 0, 90}, {-1, 0, 0}, 426},
        // Falling onto the floor: the capsule stands at z 88 with its bottom on z 0.
        {"pawn lands", Pawn, {0, 0, 200}, {0, 0, 0}, Floor, {0, 0, 88}, {0, 0, 0}, {0, 0, 1}, 112},
        // Walking at z 90 into a step 20 high starting at x 100: the bottom cap (centre z 36) is 16 above the step
        // and meets its top edge 30 across (16-30-34).
        {"pawn at step", Pawn, {0, 0, 90}, {200, 0, 90}, Box({200, 0, 10}, {100, 100, 10}), {70, 0, 90},
         {100, 0, 20}, {-30.0 / 34, 0, 16.0 / 34}, 70},
        // Walking into the wall: the side touches the face along a line; the contact is taken at the centre's
        // height.
        {"pawn at wall", Pawn, {0, 0, 90}, {2000, 0, 90}, Wall, {946, 0, 90}, {980, 0, 90}, {-1, 0, 0}, 946},
    };
    for (const FExpectedHit& Case : Cases)
    {
        ExpectHit(Case);
    }
}

TEST(CollisionGeometry, AStartInsideHitsAtDistanceZeroWithTheWayOut)
{
    struct
    {
        const char* Case;
        FCollisionShape Shape;
        FVector Start;
        FVector End;
        FPlacedCollisionShape Target;
        FVector Normal;
        double Depth;
        FVector ImpactPoint;
    } const Cases[] = {
        // 10 inside the wall's near face.
        {"trace in wall", FCollisionShape(), {990, 0, 100}, {2000, 0, 100}, Wall, {-1, 0, 0}, 10, {990, 0, 100}},
        // On the capsule's axis: every side is 34 away, and the way back along the trace is taken.
        {"trace on axis", FCollisionShape(), {1000, 0, 90}, {2000, 0, 90}, Character, {-1, 0, 0}, 34, {1000, 0, 90}},
        // A character teleported to z -10 reaches down to -98: 98 below the floor's top.
        {"pawn in floor", FCollisionShape::MakeCapsule(34, 88), {1000, 0, -10}, {1100, 0, -10}, Floor, {0, 0, 1}, 98,
         {1000, 0, -98}},
        // A sphere of radius 10 at x -45 in a cube of half size 50: 5 from the face, so 15 to clear it.
        {"sphere in cube", FCollisionShape::MakeSphere(10), {-45, 0, 0}, {-45, 0, 100}, Box({0, 0, 0}, {50, 50, 50}),
         {-1, 0, 0}, 15, {-35, 0, 0}},
        // Its centre 5 outside the face: 5 to clear it.
        {"sphere at cube", FCollisionShape::MakeSphere(10), {-55, 0, 0}, {-55, 0, 100}, Box({0, 0, 0}, {50, 50, 50}),
         {-1, 0, 0}, 5, {-45, 0, 0}},
    };
    for (const auto& Case : Cases)
    {
        FHitResult Hit;
        ASSERT_TRUE(CollisionGeometry::Sweep(Case.Shape, Case.Start, Case.End, Case.Target, Hit)) << Case.Case;
        EXPECT_TRUE(Hit.bBlockingHit) << Case.Case;
        EXPECT_TRUE(Hit.bStartPenetrating) << Case.Case;
        EXPECT_FALSE(Hit.IsValidBlockingHit()) << Case.Case;
        EXPECT_EQ(Hit.Time, 0.0) << Case.Case;
        EXPECT_EQ(Hit.Distance, 0.0) << Case.Case;
        EXPECT_EQ(Hit.Location, Case.Start) << Case.Case;
        ExpectVectorNear(Hit.Normal, Case.Normal, "normal", Case.Case);
        ExpectVectorNear(Hit.ImpactPoint, Case.ImpactPoint, "impact point", Case.Case);
        EXPECT_NEAR(Hit.PenetrationDepth, Case.Depth, Exact) << Case.Case;
    }
}

TEST(CollisionGeometry, AStartTouchingHitsOnlyWhenMovingIn)
{
    const FCollisionShape Pawn = FCollisionShape::MakeCapsule(34, 88);
    struct
    {
        const char* Case;
        FCollisionShape Shape;
        FVector Start;
        FVector End;
        bool bHit;
    } const Cases[] = {
        // Standing exactly on the floor.
        {"walk on floor", Pawn, {0, 0, 88}, {900, 0, 88}, false},
        {"jump off floor", Pawn, {0, 0, 88}, {0, 0, 200}, false},
        {"push into floor", Pawn, {0, 0, 88}, {100, 0, 80}, true},
        // Within the touch tolerance below the floor's top still counts as standing on it.
        {"walk just in floor", Pawn, {0, 0, 88 - 0.5e-4}, {900, 0, 88 - 0.5e-4}, false},
        // 2 cm above it a blink of 900 cm is free.
        {"blink above floor", Pawn, {0, 0, 90}, {900, 0, 90}, false},
        {"trace from face out", FCollisionShape(), {980, 0, 100}, {0, 0, 100}, false},
        {"trace along face", FCollisionShape(), {980, 0, 100}, {980, 300, 100}, false},
        {"trace from face in", FCollisionShape(), {980, 0, 100}, {2000, 0, 100}, true},
    };
    for (const auto& Case : Cases)
    {
        const FPlacedCollisionShape& Target = Case.Shape.IsLine() ? Wall : Floor;
        FHitResult Hit;
        EXPECT_EQ(CollisionGeometry::Sweep(Case.Shape, Case.Start, Case.End, Target, Hit), Case.bHit) << Case.Case;
        if (Case.bHit)
        {
            EXPECT_FALSE(Hit.bStartPenetrating) << Case.Case;
            EXPECT_EQ(Hit.Time, 0.0) << Case.Case;
            EXPECT_EQ(Hit.Location, Case.Start) << Case.Case;
        }
    }
}

TEST(CollisionGeometry, RefusedQueriesMeetNothingAndGiveNoNaN)
{
    struct
    {
        const char* Case;
        FCollisionShape Shape;
        FVector Start;
        FVector End;
    } const Cases[] = {
        {"zero length", FCollisionShape(), {990, 0, 100}, {990, 0, 100}},
        {"under 1e-4 cm", FCollisionShape::MakeSphere(10), {0, 0, 162}, {0.5e-4, 0, 162}},
        {"NaN start", FCollisionShape(), {NaN, 0, 162}, {8000, 0, 162}},
        {"NaN end", FCollisionShape::MakeCapsule(34, 88), {0, 0, 162}, {8000, NaN, 162}},
        {"infinite end", FCollisionShape(), {0, 0, 162}, {Infinity, 0, 162}},
        {"length overflows", FCollisionShape(), {-1e308, 0, 162}, {1e308, 0, 162}},
        {"box swept", FCollisionShape::MakeBox({10, 10, 10}), {0, 0, 162}, {8000, 0, 162}},
    };
    for (const auto& Case : Cases)
    {
        FHitResult Hit;
        EXPECT_FALSE(CollisionGeometry::Sweep(Case.Shape, Case.Start, Case.End, Wall, Hit)) << Case.Case;
        EXPECT_FALSE(Hit.bBlockingHit) << Case.Case;
        EXPECT_TRUE(IsAllFinite(Hit)) << Case.Case;
    }
}

TEST(CollisionGeometry, TinyShapesSweepAsLines)
{
    FHitResult Hit;
    ASSERT_TRUE(CollisionGeometry::Sweep(FCollisionShape::MakeSphere(1e-6), {0, 0, 162}, {8000, 0, 162}, Wall, Hit));
    EXPECT_EQ(Hit.Location, FVector(980, 0, 162));
}

TEST(CollisionGeometry, OverlapsNeedMoreThanTouching)
{
    const FCollisionShape Ball = FCollisionShape::MakeSphere(10);
    const FPlacedCollisionShape Cube = Box({0, 0, 0}, {10, 10, 10});
    struct
    {
        const char* Case;
        FPlacedCollisionShape A;
        FPlacedCollisionShape B;
        bool bOverlap;
    } const Cases[] = {
        {"spheres 19.9 apart", Sphere({0, 0, 0}, 10), Sphere({19.9, 0, 0}, 10), true},
        {"spheres touching", Sphere({0, 0, 0}, 10), Sphere({20, 0, 0}, 10), false},
        {"spheres within tolerance", Sphere({0, 0, 0}, 10), Sphere({20 - 0.5e-4, 0, 0}, 10), false},
        {"pawn on floor", Capsule({0, 0, 88}, 34, 88), Floor, false},
        {"pawn 1 cm in floor", Capsule({0, 0, 87}, 34, 88), Floor, true},
        // A pulse of radius 900 reaches a dummy (radius 40) whose axis is up to 940 away, at any height along it.
        {"pulse reaches dummy", Sphere({0, 0, 120}, 900), Capsule({939.9, 0, 95}, 40, 90), true},
        {"pulse misses dummy", Sphere({0, 0, 120}, 900), Capsule({940.1, 0, 95}, 40, 90), false},
        // Over the dummy's top (z 185 + 900 = 1085 away from its top cap's centre at 145 + 40).
        {"pulse above dummy", Sphere({0, 0, 1085.1}, 900), Capsule({0, 0, 95}, 40, 90), false},
        {"pulse on dummy top", Sphere({0, 0, 1084.9}, 900), Capsule({0, 0, 95}, 40, 90), true},
        {"cubes 19 apart", Cube, Box({19, 0, 0}, {10, 10, 10}), true},
        {"cubes touching", Cube, Box({20, 0, 0}, {10, 10, 10}), false},
        // Turned 45 degrees, a cube's corner reaches 14.142 from its centre.
        {"turned cube reaches", Cube, Box({24, 0, 0}, {10, 10, 10}, 45), true},
        {"turned cube short", Cube, Box({24.2, 0, 0}, {10, 10, 10}, 45), false},
        {"cubes stacked", Cube, Box({0, 0, 20.5}, {10, 10, 10}), false},
        // Sphere by the edge of a cube of half size 50: 10 from the edge touches, 9.22 overlaps.
        {"sphere at edge", Sphere({-58, 56, 0}, 10), Box({0, 0, 0}, {50, 50, 50}), false},
        {"sphere into edge", Sphere({-57, 56, 0}, 10), Box({0, 0, 0}, {50, 50, 50}), true},
        {"box and sphere", Box({0, 0, 0}, {50, 50, 50}), Sphere({-57, 56, 0}, 10), true},
        {"sphere deep in box", {Ball, {0, 0, 0}, FQuat::Identity}, Box({0, 0, 0}, {50, 50, 50}), true},
        {"line", {FCollisionShape(), {0, 0, 0}, FQuat::Identity}, Box({0, 0, 0}, {50, 50, 50}), false},
    };
    for (const auto& Case : Cases)
    {
        EXPECT_EQ(CollisionGeometry::Overlap(Case.A, Case.B), Case.bOverlap) << Case.Case;
        EXPECT_EQ(CollisionGeometry::Overlap(Case.B, Case.A), Case.bOverlap) << Case.Case << " (swapped)";
    }
}

TEST(CollisionGeometry, PlacedBoxesKeepOnlyTheirYaw)
{
    // A box pitched and rolled keeps its heading; straight up it takes its right axis's.
    const FPlacedCollisionShape Tilted(FCollisionShape::MakeBox({10, 20, 30}), {0, 0, 0}, FQuat(FRotator(30, 90, 20)));
    EXPECT_NEAR(Tilted.CosYaw, 0, Exact);
    EXPECT_NEAR(Tilted.SinYaw, 1, Exact);
    const FPlacedCollisionShape Upright(FCollisionShape::MakeBox({10, 20, 30}), {0, 0, 0}, FQuat(FRotator(90, 45, 0)));
    EXPECT_NEAR(Upright.CosYaw, FMath::Sqrt(0.5), 1e-6);
    EXPECT_NEAR(Upright.SinYaw, FMath::Sqrt(0.5), 1e-6);
    const FPlacedCollisionShape Broken(FCollisionShape::MakeBox({10, 20, 30}), {0, 0, 0}, FQuat(NaN, 0, 0, 1));
    EXPECT_EQ(Broken.CosYaw, 1);
    EXPECT_EQ(Broken.SinYaw, 0);

    // Turned 90 degrees the box's bounds swap X and Y; capsules keep theirs whatever the rotation.
    const FBox Turned = Box({100, 0, 0}, {10, 20, 30}, 90).GetBounds();
    EXPECT_TRUE(Turned.Min.Equals({80, -10, -30}, Exact)) << *Turned.ToString();
    EXPECT_TRUE(Turned.Max.Equals({120, 10, 30}, Exact)) << *Turned.ToString();
    const FPlacedCollisionShape Leaning(FCollisionShape::MakeCapsule(34, 88), {0, 0, 88}, FQuat(FRotator(0, 0, 90)));
    EXPECT_EQ(Leaning.GetBounds().Max, FVector(34, 34, 176));
}
