// FMath, vectors, rotators, quaternions, matrices, transforms and boxes: conventions, wrapping and edge cases.
#include "Core/EngineMath.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// Default slack for results in double precision; checks of tighter or looser results pass their
// own.
constexpr double Tolerance = 1e-9;

// Prints both vectors on failure, since Equals alone would report no more than false. It uses
// EXPECT, so the remaining rows of a table still run.
void ExpectVectorNear(const FVector& Actual, const FVector& Expected, double Within = Tolerance)
{
    EXPECT_TRUE(Actual.Equals(Expected, Within)) << "got " << *Actual.ToString() << ", want " << *Expected.ToString();
}

// A table of orientations that covers each axis alone, mixed turns, wrapped angles and both gimbal poles.
const FRotator SampleRotators[] = {
    {0, 0, 0},     {0, 90, 0},      {30, 0, 0},       {0, 0, 45},     {10, -120, 25},  {-45, 170, -80},
    {89, 33, 12},  {90, 40, 0},     {-90, -15, 60},   {12, 400, -370}, {-170, 10, 5}, {60, 225, 135},
};
}

TEST(MathScalar, RoundingHalvesUpAndSaturates)
{
    // Rounding is floor(x + 0.5), so halves go up and not away from zero: -1.5 gives floor(-1.0) =
    // -1, while -1.7 gives floor(-1.2) = -2. Converting an out-of-range double to int is undefined
    // in C++, so huge values and infinity stop at the int32 limits and NaN becomes 0.
    struct
    {
        double Value;
        int32 Round;
        int32 Floor;
        int32 Ceil;
        int32 Trunc;
    } const Cases[] = {
        {0.5, 1, 0, 1, 0},       {-0.5, 0, -1, 0, 0},     {1.5, 2, 1, 2, 1},
        {-1.5, -1, -2, -1, -1},  {2.4999, 2, 2, 3, 2},   {-1.7, -2, -2, -1, -1},
        {1e20, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX},
        {-1e20, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN},
        {std::numeric_limits<double>::quiet_NaN(), 0, 0, 0, 0},
        {std::numeric_limits<double>::infinity(), INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX},
    };
    for (const auto& Case : Cases)
    {
        EXPECT_EQ(FMath::RoundToInt(Case.Value), Case.Round) << Case.Value;
        EXPECT_EQ(FMath::FloorToInt(Case.Value), Case.Floor) << Case.Value;
        EXPECT_EQ(FMath::CeilToInt(Case.Value), Case.Ceil) << Case.Value;
        EXPECT_EQ(FMath::TruncToInt(Case.Value), Case.Trunc) << Case.Value;
    }
    // Rounding halves to the even neighbour would give 2 here.
    EXPECT_EQ(FMath::RoundToInt(2.5f), 3);
    EXPECT_FLOAT_EQ(FMath::RoundToFloat(-2.5f), -2.0f);
    // Frac subtracts the floor, so it is not negative for negative input: -1.25 - (-2) = 0.75.
    EXPECT_DOUBLE_EQ(FMath::Frac(-1.25), 0.75);
}

TEST(MathScalar, MixedTypesAndGuardedFunctions)
{
    // Arguments of different types are compared in a common type, so the integer 1 does not
    // truncate 2.5 to 2.
    EXPECT_DOUBLE_EQ(FMath::Max(1, 2.5), 2.5);
    EXPECT_DOUBLE_EQ(FMath::Clamp(7, 0.0, 5.5), 5.5);
    EXPECT_EQ(FMath::Clamp(-3, 0, 10), 0);
    EXPECT_EQ(FMath::Sign(-4.0), -1.0);
    EXPECT_EQ(FMath::Abs(-0.0), 0.0);
    EXPECT_FLOAT_EQ(FMath::Pow(10, 0.5f * 2.0f), 10.0f);
    // Out-of-range inputs of Acos and Asin are clamped rather than giving NaN; Fmod by zero gives 0.
    EXPECT_DOUBLE_EQ(FMath::Acos(1.0000001), 0.0);
    EXPECT_DOUBLE_EQ(FMath::Asin(-1.5), -UE_DOUBLE_HALF_PI);
    EXPECT_DOUBLE_EQ(FMath::Fmod(5.0, 0.0), 0.0);
    // The result takes the sign of the dividend, as in the C library: -7.5 = -3 * 2 - 1.5.
    EXPECT_DOUBLE_EQ(FMath::Fmod(-7.5, 2.0), -1.5);
    EXPECT_TRUE(FMath::IsNearlyEqual(1.0f, 1.00001, 1e-4));
    // The default tolerance is smaller than 1e-7, and UE_KINDA_SMALL_NUMBER is larger, so the same
    // value gets both answers.
    EXPECT_FALSE(FMath::IsNearlyZero(1e-7));
    EXPECT_TRUE(FMath::IsNearlyZero(1e-7, UE_KINDA_SMALL_NUMBER));
    EXPECT_FLOAT_EQ(FMath::DegreesToRadians(180.0f), UE_PI);
    EXPECT_FALSE(FMath::IsFinite(std::numeric_limits<float>::infinity()));
}

TEST(MathScalar, AnglesWrapTheShortWayRound)
{
    // Whole turns are removed until the angle lies in [-180, 180], and both ends stay as they are.
    // The last row adds 2778 turns, 1000080 degrees, to -1000000 and ends at 80.
    struct
    {
        double Angle;
        double Unwound;
    } const UnwindCases[] = {{190, -170}, {-190, 170}, {540, 180}, {180, 180}, {-180, -180}, {720.5, 0.5},
                             {-1e6, -1e6 + 2778 * 360.0}};
    for (const auto& Case : UnwindCases)
    {
        EXPECT_NEAR(FMath::UnwindDegrees(Case.Angle), Case.Unwound, 1e-9) << Case.Angle;
    }
    // Infinity cannot be wrapped: NaN, not a loop that never ends.
    EXPECT_TRUE(FMath::IsNaN(FMath::UnwindDegrees(std::numeric_limits<double>::infinity())));
    EXPECT_NEAR(FMath::UnwindRadians(3.0 * UE_DOUBLE_PI / 2.0), -UE_DOUBLE_PI / 2.0, 1e-12);

    // The raw difference 10 - 350 = -340 is wrapped to +20. The sign gives the direction of the
    // turn from the first angle to the second.
    EXPECT_DOUBLE_EQ(FMath::FindDeltaAngleDegrees(350.0, 10.0), 20.0);
    EXPECT_DOUBLE_EQ(FMath::FindDeltaAngleDegrees(10.0, 350.0), -20.0);

    // An angle outside the range goes to the end that is nearer around the circle: 200 is -160,
    // which lies 130 from -30 and 170 from 30, so it becomes -30. A range may run through 0, as
    // 350 to 10 does, and 0 to 360 leaves the angle alone. Results are given in wrapped form, so
    // 355 reads -5.
    struct
    {
        double Angle;
        double Min;
        double Max;
        double Clamped;
    } const ClampCases[] = {
        {350, -30, 30, -10}, {100, -30, 30, 30}, {200, -30, 30, -30}, {45, 0, 360, 45},
        {0, 10, 20, 10},     {355, 350, 10, -5}, {170, 350, 10, 10},  {-100, 0, 360, -100},
    };
    for (const auto& Case : ClampCases)
    {
        EXPECT_NEAR(FMath::ClampAngle(Case.Angle, Case.Min, Case.Max), Case.Clamped, 1e-9)
            << Case.Angle << " in [" << Case.Min << ", " << Case.Max << "]";
    }
}

TEST(MathScalar, InterpolationAndRanges)
{
    // Moves by the fraction delta time * speed of the remaining distance, limited to 1: 0.1 * 5
    // covers half of 10, and 1 * 5 arrives without overshoot. A speed of 0 jumps straight to the
    // target.
    EXPECT_DOUBLE_EQ(FMath::FInterpTo(0.0, 10.0, 0.1, 5.0), 5.0);
    EXPECT_DOUBLE_EQ(FMath::FInterpTo(0.0, 10.0, 1.0, 5.0), 10.0);
    EXPECT_DOUBLE_EQ(FMath::FInterpTo(0.0, 10.0, 0.1, 0.0), 10.0);
    // Moves by a fixed step of delta time * speed, here 3, and stops at the target, so 9 becomes
    // 10 and not 12. In contrast to FInterpTo, a speed of 0 stays in place.
    EXPECT_FLOAT_EQ(FMath::FInterpConstantTo(0.0f, 10.0f, 0.1f, 30.0f), 3.0f);
    EXPECT_FLOAT_EQ(FMath::FInterpConstantTo(9.0f, 10.0f, 0.1f, 30.0f), 10.0f);
    EXPECT_FLOAT_EQ(FMath::FInterpConstantTo(0.0f, -10.0f, 0.1f, 30.0f), -3.0f);
    EXPECT_FLOAT_EQ(FMath::FInterpConstantTo(4.0f, 10.0f, 0.1f, 0.0f), 4.0f);

    ExpectVectorNear(FMath::VInterpTo(FVector(0, 0, 0), FVector(10, 20, 0), 0.25, 2.0), FVector(5, 10, 0));
    // The step of 10 is measured along the straight line: the distance is 50, so a fifth of (30,
    // 40) is covered. In the next check the distance of 5 is shorter than the step.
    ExpectVectorNear(FMath::VInterpConstantTo(FVector(0, 0, 0), FVector(30, 40, 0), 1.0, 10.0), FVector(6, 8, 0));
    ExpectVectorNear(FMath::VInterpConstantTo(FVector(0, 0, 0), FVector(3, 4, 0), 1.0, 10.0), FVector(3, 4, 0));

    // Rotators turn through 180 (the short way), not back through 0.
    EXPECT_TRUE(FMath::RInterpTo(FRotator(0, 170, 0), FRotator(0, -170, 0), 0.5, 1.0).Equals(FRotator(0, 180, 0)));
    EXPECT_TRUE(
        FMath::RInterpConstantTo(FRotator(0, 170, 0), FRotator(0, -170, 0), 1.0, 5.0).Equals(FRotator(0, 175, 0)));

    EXPECT_DOUBLE_EQ(FMath::SmoothStep(0.0, 1.0, 0.5), 0.5);
    // The curve is 3t^2 - 2t^3: 0.1875 - 0.03125 = 0.15625 at t = 0.25. Outside the range t is
    // limited to 0 or 1.
    EXPECT_DOUBLE_EQ(FMath::SmoothStep(0.0, 1.0, 0.25), 0.15625);
    EXPECT_DOUBLE_EQ(FMath::SmoothStep(0.0, 1.0, -1.0), 0.0);
    EXPECT_DOUBLE_EQ(FMath::SmoothStep(0.0, 1.0, 1.0), 1.0);

    // Each 2D vector serves as a range, with X as its start and Y as its end.
    const FVector2D In(0, 10);
    const FVector2D Out(100, 200);
    EXPECT_DOUBLE_EQ(FMath::GetMappedRangeValueClamped(In, Out, 5.0), 150.0);
    EXPECT_DOUBLE_EQ(FMath::GetMappedRangeValueClamped(In, Out, -5.0), 100.0);
    EXPECT_DOUBLE_EQ(FMath::GetMappedRangeValueClamped(In, Out, 15.0), 200.0);
    EXPECT_DOUBLE_EQ(FMath::GetMappedRangeValueUnclamped(In, Out, 15.0), 250.0);
    // An input range of zero width has no slope to divide by; a value at that point maps to the
    // end of the output range.
    EXPECT_DOUBLE_EQ(FMath::GetMappedRangeValueClamped(FVector2D(5, 5), Out, 5.0), 200.0);
    EXPECT_DOUBLE_EQ(FMath::Lerp(FVector(0, 0, 0), FVector(2, 4, 6), 0.5).Y, 2.0);
}

TEST(MathScalar, ProcessStreamIsTheSeededRecurrence)
{
    // Seeds the process-wide stream and a separate one alike. The two stay comparable only while
    // both make the same draws in the same order, so a call added to one side below needs its
    // counterpart on the other.
    FMath::RandInit(17);
    FRandomStream Reference(17);
    EXPECT_EQ(FMath::FRand(), Reference.GetFraction());
    EXPECT_EQ(FMath::RandRange(3, 8), Reference.RandRange(3, 8));
    // A random bool takes one draw from 0 to 1, so it moves the stream on just as RandRange does.
    EXPECT_EQ(FMath::RandBool(), Reference.RandRange(0, 1) == 1);
    for (int32 Draw = 0; Draw < 1000; ++Draw)
    {
        // Both ends belong to the range, hence the inclusive checks. The reference stream is no
        // longer used from here on.
        const int32 Value = FMath::RandRange(-2, 2);
        ASSERT_GE(Value, -2);
        ASSERT_LE(Value, 2);
        ASSERT_GE(FMath::Rand(), 0);
    }
}

TEST(MathVector, SafeNormalsOfTinyVectors)
{
    // The 2D normal ignores Z both in the length test and in the result. (1e-5, 0, 50) has a valid
    // 3D direction but no horizontal one, and (3, 4, 100) still gives (0.6, 0.8, 0).
    struct
    {
        FVector Input;
        FVector Normal;
        FVector Normal2D;
    } const Cases[] = {
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        // A squared length of 1e-10 is below the 1e-8 tolerance.
        {{1e-5, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        {{0, -1e-5, 1e-5}, {0, 0, 0}, {0, 0, 0}},
        // 1e-4 squared is just above it: a tiny but valid direction.
        {{1.0001e-4, 0, 0}, {1, 0, 0}, {1, 0, 0}},
        {{3, 4, 0}, {0.6, 0.8, 0}, {0.6, 0.8, 0}},
        {{1e-5, 0, 50}, {0, 0, 1}, {0, 0, 0}},
        {{3, 4, 100}, FVector(3, 4, 100) / FMath::Sqrt(10025.0), {0.6, 0.8, 0}},
        {{0, 0, -2}, {0, 0, -1}, {0, 0, 0}},
    };
    for (const auto& Case : Cases)
    {
        // The wider tolerance is needed for (1e-5, 0, 50), whose exact normal has an X of 2e-7
        // where the table says 0.
        ExpectVectorNear(Case.Input.GetSafeNormal(), Case.Normal, 1e-6);
        ExpectVectorNear(Case.Input.GetSafeNormal2D(), Case.Normal2D, 1e-6);
    }
    // The tolerance applies to the squared length: 0.1 squared is 0.01, below 0.1, so the result
    // is zero.
    ExpectVectorNear(FVector(0.1, 0, 0).GetSafeNormal(0.1), FVector::ZeroVector);

    // Normalize in place reports failure and leaves the vector as it was, where GetSafeNormal
    // would return zero. Callers have to look at the result before they treat the vector as a unit
    // vector.
    FVector Tiny(1e-5, 0, 0);
    EXPECT_FALSE(Tiny.Normalize());
    EXPECT_EQ(Tiny, FVector(1e-5, 0, 0));
    FVector Long(0, 0, 20);
    EXPECT_TRUE(Long.Normalize());
    EXPECT_EQ(Long, FVector::UpVector);
}

TEST(MathVector, SizesClampsAndProducts)
{
    // Squares add up to 900 + 1600 + 14400 = 16900, so the length is 130; without Z it is 2500, so
    // 50.
    const FVector V(30, 40, 120);
    EXPECT_DOUBLE_EQ(V.Size(), 130.0);
    EXPECT_DOUBLE_EQ(V.Size2D(), 50.0);
    EXPECT_DOUBLE_EQ(FVector::DistSquared2D(FVector(1, 1, 5), FVector(4, 5, -9)), 25.0);
    EXPECT_DOUBLE_EQ(FVector::Dist(FVector(1, 1, 1), FVector(1, 1, 4)), 3.0);
    ExpectVectorNear(FVector(30, 40, 0).GetClampedToMaxSize(10), FVector(6, 8, 0));
    ExpectVectorNear(FVector(3, 4, 0).GetClampedToMaxSize(10), FVector(3, 4, 0));
    // Scaling to this limit would leave (6e-6, 8e-6, 0), which is outside the 1e-9 tolerance, so a
    // tiny limit has to give a true zero vector.
    ExpectVectorNear(FVector(3, 4, 0).GetClampedToMaxSize(1e-5), FVector::ZeroVector);
    // The 2D limit shortens X and Y from length 50 to 5 and leaves Z at 7.
    ExpectVectorNear(FVector(30, 40, 7).GetClampedToMaxSize2D(5), FVector(3, 4, 7));
    // A lower bound can lengthen a vector too: length 5 is raised to 10.
    ExpectVectorNear(FVector(3, 4, 0).GetClampedToSize(10, 20), FVector(6, 8, 0));

    // Up x dir = (-y, x, 0): the left-hand perpendicular on the ground.
    ExpectVectorNear(FVector::CrossProduct(FVector::UpVector, FVector(0.6, 0.8, 0)), FVector(-0.8, 0.6, 0));
    // The | operator is the dot product, 4 - 10 + 18 = 12, and ^ is the cross product. In C++ both
    // bind more loosely than + and the comparisons, so mixed expressions need parentheses.
    EXPECT_DOUBLE_EQ(FVector(1, 2, 3) | FVector(4, -5, 6), 12.0);
    ExpectVectorNear(FVector::ForwardVector ^ FVector::RightVector, FVector::UpVector);
    ExpectVectorNear(FVector::VectorPlaneProject(FVector(3, 4, 5), FVector::UpVector), FVector(3, 4, 0));
    EXPECT_STREQ(*FVector(1, -2.5, 1.0 / 3.0).ToString(), "X=1.000 Y=-2.500 Z=0.333");

    const FVector3f Narrow(FVector(0.1, 2, -3));
    // 0.1 has different nearest values in float and double, so the expected vector is written with
    // float literals. 2 is exact in both and survives the way back.
    EXPECT_EQ(Narrow, FVector3f(0.1f, 2.0f, -3.0f));
    EXPECT_DOUBLE_EQ(FVector(Narrow).Y, 2.0);
}

TEST(MathVector, RotateAngleAxisTurnsXTowardY)
{
    ExpectVectorNear(FVector(1, 0, 0).RotateAngleAxis(90, FVector::UpVector), FVector(0, 1, 0));
    ExpectVectorNear(FVector(1, 0, 0).RotateAngleAxis(-90, FVector::UpVector), FVector(0, -1, 0));
    ExpectVectorNear(FVector(2, 0, 5).RotateAngleAxis(180, FVector::UpVector), FVector(-2, 0, 5));
    // Turning about X by +90 takes Y to +Z. A roll of +90 takes the right axis to -Z instead, as
    // the axis table for rotators shows, so an angle about X and a roll have opposite signs.
    ExpectVectorNear(FVector(0, 1, 0).RotateAngleAxis(90, FVector::ForwardVector), FVector(0, 0, 1));
    // The same turn as a yaw.
    const FVector Turned = FVector(3, 1, 2).RotateAngleAxis(37, FVector::UpVector);
    ExpectVectorNear(Turned, FRotator(0, 37, 0).RotateVector(FVector(3, 1, 2)));
}

TEST(MathVector, RotationOfAxisDirections)
{
    // Yaw is the heading in the ground plane and pitch the elevation above it. A vertical
    // direction has no heading and gets yaw 0, and a zero vector gives the zero rotator. The
    // length plays no part.
    struct
    {
        FVector Direction;
        FRotator Rotation;
    } const Cases[] = {
        {{1, 0, 0}, {0, 0, 0}},     {{0, 1, 0}, {0, 90, 0}},   {{-1, 0, 0}, {0, 180, 0}},
        {{0, -1, 0}, {0, -90, 0}},  {{0, 0, 1}, {90, 0, 0}},   {{0, 0, -1}, {-90, 0, 0}},
        {{1, 0, 1}, {45, 0, 0}},    {{-1, -1, 0}, {0, -135, 0}}, {{0, 0, 0}, {0, 0, 0}},
        {{5, 0, 0}, {0, 0, 0}},
    };
    for (const auto& Case : Cases)
    {
        const FRotator Rotation = Case.Direction.Rotation();
        // Angles are compared one by one as plain numbers, so -X must give yaw 180; the equivalent
        // -180 would fail.
        EXPECT_NEAR(Rotation.Pitch, Case.Rotation.Pitch, 1e-9) << *Case.Direction.ToString();
        EXPECT_NEAR(Rotation.Yaw, Case.Rotation.Yaw, 1e-9) << *Case.Direction.ToString();
        // A direction says nothing about the turn around itself, so roll is exactly 0.
        EXPECT_EQ(Rotation.Roll, 0.0);
        // And back: the rotator's forward vector is the direction.
        ExpectVectorNear(Rotation.Vector(), Case.Direction.IsZero() ? FVector::ForwardVector
                                                                    : Case.Direction.GetSafeNormal());
    }
    // Positive pitch raises the forward vector.
    EXPECT_GT(FRotator(10, 0, 0).Vector().Z, 0.0);
}

TEST(MathVector, TwoDimensional)
{
    const FVector2D Kick(3, 4);
    EXPECT_DOUBLE_EQ(Kick.Size(), 5.0);
    EXPECT_TRUE(Kick.GetSafeNormal().Equals(FVector2D(0.6, 0.8), 1e-12));
    EXPECT_TRUE(FVector2D(1e-5, 0).GetSafeNormal().IsZero());
    // In two dimensions a positive angle turns X toward Y, just as positive yaw does.
    EXPECT_TRUE(FVector2D(1, 0).GetRotated(90).Equals(FVector2D(0, 1), 1e-12));
    EXPECT_DOUBLE_EQ(FVector2D::CrossProduct(FVector2D(1, 0), FVector2D(0, 1)), 1.0);
    EXPECT_EQ(FVector2D(FVector(1, 2, 3)), FVector2D(1, 2));
    EXPECT_EQ(FVector2D(FIntPoint(7, -2)), FVector2D(7, -2));
    EXPECT_STREQ(*Kick.ToString(), "X=3.000 Y=4.000");

    EXPECT_EQ(FIntPoint(3, 4) + FIntPoint(1, -1), FIntPoint(4, 3));
    // Integer division cuts toward zero: -7 / 2 is -3, not -4.
    EXPECT_EQ(FIntPoint(7, -7) / 2, FIntPoint(3, -3));
    // The sum is 2^63 - 2^33 + 2, which just fits int64. Squaring in 32 bits would overflow, so
    // the expected value is widened before it is multiplied.
    EXPECT_EQ(FIntPoint(INT32_MAX, INT32_MAX).SizeSquared(), 2 * int64(INT32_MAX) * INT32_MAX);
    EXPECT_STREQ(*FIntPoint(1920, 1080).ToString(), "X=1920 Y=1080");
}

TEST(MathRotator, AxisNormalisationTables)
{
    // NormalizeAxis maps into (-180, 180] and ClampAxis into [0, 360). The open end matters: -180
    // becomes 180 here, while UnwindDegrees leaves -180 alone. -725 is two turns and -5, so it
    // gives -5 and 355.
    struct
    {
        double Angle;
        double Normalized;
        double Clamped;
    } const Cases[] = {
        {359.9, -0.1, 359.9}, {-180, 180, 180},     {540, 180, 180},  {180, 180, 180}, {0, 0, 0},
        {-0.1, -0.1, 359.9},  {360, 0, 0},          {-360, 0, 0},     {720, 0, 0},     {725, 5, 5},
        {-725, -5, 355},      {180.0001, -179.9999, 180.0001},        {-90, -90, 270},
        // A remainder too small to subtract from 360 wraps to 0, never to 360 itself.
        {-1e-20, 0, 0},
    };
    for (const auto& Case : Cases)
    {
        const double Normalized = FRotator::NormalizeAxis(Case.Angle);
        const double Clamped = FRotator::ClampAxis(Case.Angle);
        // The tolerance alone would let a value sit just outside the interval, so the bounds are
        // checked exactly as well.
        EXPECT_NEAR(Normalized, Case.Normalized, 1e-9) << Case.Angle;
        EXPECT_NEAR(Clamped, Case.Clamped, 1e-9) << Case.Angle;
        EXPECT_GT(Normalized, -180.0);
        EXPECT_LE(Normalized, 180.0);
        EXPECT_GE(Clamped, 0.0);
        EXPECT_LT(Clamped, 360.0);
        EXPECT_NEAR(FRotator::NormalizeAxis(static_cast<float>(Case.Angle)), Case.Normalized, 1e-3) << Case.Angle;
    }
    // In float, 360 - 1e-6 rounds to 360 itself, because neighbouring floats are about 3e-5 apart
    // there. The result must still stay below 360.
    EXPECT_LT(FRotator::ClampAxis(-1e-6f), 360.0f);

    const FRotator Wild(359.9, -180, 540);
    EXPECT_TRUE(Wild.GetNormalized().Equals(FRotator(-0.1, 180, 180), 1e-9));
    EXPECT_TRUE(Wild.Clamp().Equals(FRotator(359.9, 180, 180), 1e-9));
    // Reads the angle directly because the rotator's Equals treats -0.1 and 359.9 as the same.
    EXPECT_NEAR(Wild.GetDenormalized().Pitch, 359.9, 1e-9);
    FRotator InPlace(0, 270, -270);
    InPlace.Normalize();
    EXPECT_NEAR(InPlace.Yaw, -90.0, 1e-9);
    EXPECT_NEAR(InPlace.Roll, 90.0, 1e-9);
}

TEST(MathRotator, EqualsComparesTheShortWayRound)
{
    EXPECT_TRUE(FRotator(359.9, 0, 0).Equals(FRotator(-0.1, 0, 0)));
    EXPECT_TRUE(FRotator(0, 720, -360).Equals(FRotator::ZeroRotator));
    EXPECT_FALSE(FRotator(0, 1, 0).Equals(FRotator::ZeroRotator));
    // IsNearlyZero wraps the angles first, so a full turn counts as zero. IsZero compares the
    // stored numbers and says no.
    EXPECT_TRUE(FRotator(0, 360, 0).IsNearlyZero());
    EXPECT_FALSE(FRotator(0, 360, 0).IsZero());
    // Printed in the order pitch, yaw, roll, which is also the order of the constructor's
    // arguments.
    EXPECT_STREQ(*FRotator(1, 90, -2.5).ToString(), "P=1.000000 Y=90.000000 R=-2.500000");
}

TEST(MathRotator, AxesFollowTheForwardRightUpConvention)
{
    // Lists where the three local axes end up in world space. With pitch 90 the forward axis
    // points up and the up axis points backward, while the right axis stays.
    struct
    {
        FRotator Rotation;
        FVector Forward;
        FVector Right;
        FVector Up;
    } const Cases[] = {
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 90, 0}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}},
        {{90, 0, 0}, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}},
        // Positive roll lowers the right side.
        {{0, 0, 90}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
    };
    for (const auto& Case : Cases)
    {
        const FRotationMatrix Matrix(Case.Rotation);
        ExpectVectorNear(Matrix.GetScaledAxis(EAxis::X), Case.Forward);
        ExpectVectorNear(Matrix.GetScaledAxis(EAxis::Y), Case.Right);
        ExpectVectorNear(Matrix.GetScaledAxis(EAxis::Z), Case.Up);
        // The quaternion is built without going through the matrix in this test, and both have to
        // give the same axes.
        const FQuat Quat = Case.Rotation.Quaternion();
        ExpectVectorNear(Quat.GetForwardVector(), Case.Forward);
        ExpectVectorNear(Quat.GetRightVector(), Case.Right);
        ExpectVectorNear(Quat.GetUpVector(), Case.Up);
    }
}

TEST(MathRotator, RotateAndUnrotateAgreeWithTheQuaternion)
{
    // The three unit axes catch a swapped or negated axis one at a time, and (3, -4, 12) catches
    // errors that show up in mixed components.
    const FVector Probes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {3, -4, 12}};
    for (const FRotator& Rotation : SampleRotators)
    {
        const FQuat Quat = Rotation.Quaternion();
        EXPECT_TRUE(Quat.IsNormalized());
        for (const FVector& Probe : Probes)
        {
            const FVector Rotated = Rotation.RotateVector(Probe);
            ExpectVectorNear(Quat.RotateVector(Probe), Rotated);
            ExpectVectorNear(Rotation.UnrotateVector(Rotated), Probe);
            ExpectVectorNear(Quat.UnrotateVector(Rotated), Probe);
        }
        ExpectVectorNear(Rotation.RotateVector(FVector::ForwardVector), Rotation.Vector());
        // The inverse has to be worked out as a rotation. Negating pitch, yaw and roll does not
        // undo a mixed turn such as (10, -120, 25), because turns about different axes do not
        // commute.
        ExpectVectorNear((Rotation.GetInverse().Quaternion() * Quat).RotateVector(Probes[3]), Probes[3]);
    }
}

TEST(MathQuat, RotatorRoundTripsKeepTheRotation)
{
    // Checks each orientation along two routes, rotator to quaternion and back, and rotator to
    // matrix to quaternion, so that the three forms describe one rotation.
    for (const FRotator& Rotation : SampleRotators)
    {
        const FQuat Quat(Rotation);
        const FRotator Back = Quat.Rotator();
        // At the poles yaw and roll trade off, so compare the rotations, not the angles.
        EXPECT_TRUE(FQuat(Back).Equals(Quat, 1e-9)) << *Rotation.ToString() << " came back as " << *Back.ToString();
        // Angles are compared only where they are unique. This leaves out the samples with pitch
        // 89, 90 and -90, and also -170, since that orientation can be written with a pitch of -10
        // and other yaw and roll values.
        if (FMath::Abs(FRotator::NormalizeAxis(Rotation.Pitch)) < 89.0)
        {
            EXPECT_TRUE(Back.Equals(Rotation, 1e-9)) << *Rotation.ToString() << " came back as " << *Back.ToString();
        }
        EXPECT_TRUE(FRotationMatrix(Rotation).ToQuat().Equals(Quat, 1e-9)) << *Rotation.ToString();
        EXPECT_TRUE(FRotationMatrix::Make(Quat).Equals(FRotationMatrix(Rotation), 1e-9)) << *Rotation.ToString();
    }
    // The axis constructor takes radians, while rotators hold degrees.
    EXPECT_TRUE(FQuat(FVector::UpVector, UE_DOUBLE_HALF_PI).Equals(FRotator(0, 90, 0).Quaternion(), 1e-12));
    EXPECT_TRUE(FQuat(FRotator::ZeroRotator).IsIdentity());
}

TEST(MathQuat, ProductAppliesTheRightOperandFirst)
{
    // Two quarter turns about different axes, chosen because swapping them changes the result
    // visibly.
    const FQuat Yaw = FRotator(0, 90, 0).Quaternion();
    const FQuat Pitch = FRotator(90, 0, 0).Quaternion();
    // Pitch up first (forward becomes up), then yaw (up stays up).
    ExpectVectorNear((Yaw * Pitch).RotateVector(FVector::ForwardVector), FVector::UpVector);
    // Yaw first (forward becomes right), then pitch about Y (right stays right).
    ExpectVectorNear((Pitch * Yaw).RotateVector(FVector::ForwardVector), FVector::RightVector);
    EXPECT_TRUE((Yaw * Yaw.Inverse()).IsIdentity(1e-12));
    // A quaternion and its negation stand for the same rotation, and Equals treats them as equal.
    // The round-trip checks depend on this, since a conversion may return either sign.
    EXPECT_TRUE(FQuat(-Yaw.X, -Yaw.Y, -Yaw.Z, -Yaw.W).Equals(Yaw));
    // Distances and angles between quaternions are in radians.
    EXPECT_NEAR(Yaw.AngularDistance(FQuat::Identity), UE_DOUBLE_HALF_PI, 1e-12);
    EXPECT_NEAR(Yaw.GetAngle(), UE_DOUBLE_HALF_PI, 1e-12);
    ExpectVectorNear(Yaw.GetRotationAxis(), FVector::UpVector);
}

TEST(MathQuat, SlerpTakesTheShorterArc)
{
    const FQuat Start = FQuat::Identity;
    const FQuat End = FRotator(0, 90, 0).Quaternion();
    // Half of the arc to yaw 90 is yaw 45, and the two ends have to be met as well.
    EXPECT_TRUE(FQuat::Slerp(Start, End, 0.5).Equals(FRotator(0, 45, 0).Quaternion(), 1e-12));
    EXPECT_TRUE(FQuat::Slerp(Start, End, 0.0).Equals(Start, 1e-12));
    EXPECT_TRUE(FQuat::Slerp(Start, End, 1.0).Equals(End, 1e-12));
    // -End is the same rotation; the halfway point must still be yaw 45, not a turn the long way round.
    EXPECT_TRUE(FQuat::Slerp(Start, -End, 0.5).Equals(FRotator(0, 45, 0).Quaternion(), 1e-12));
    // Nearly equal rotations blend linearly without dividing by a vanishing sine.
    const FQuat Near = FRotator(0, 0.001, 0).Quaternion();
    EXPECT_FALSE(FQuat::Slerp(Start, Near, 0.5).ContainsNaN());
    // A quaternion of length zero cannot be scaled to length 1, so normalizing it gives the
    // identity.
    EXPECT_TRUE(FQuat(0, 0, 0, 0).GetNormalized().IsIdentity());
}

TEST(MathMatrix, FramesFromAxes)
{
    // Neither vector has unit length and the two are not perpendicular, so the functions have to
    // normalize the first and straighten the second.
    const FVector Primary(1, 2, -0.5);
    const FVector Secondary(-3, 0.5, 4);
    using FMakeFromPair = FMatrix (*)(const FVector&, const FVector&);
    // Ties each function to the axes it names: First must match its input exactly in direction,
    // and Second follows its input as far as a right angle allows.
    struct
    {
        FMakeFromPair Make;
        EAxis::Type First;
        EAxis::Type Second;
    } const Pairs[] = {
        {&FRotationMatrix::MakeFromXY, EAxis::X, EAxis::Y}, {&FRotationMatrix::MakeFromXZ, EAxis::X, EAxis::Z},
        {&FRotationMatrix::MakeFromYX, EAxis::Y, EAxis::X}, {&FRotationMatrix::MakeFromYZ, EAxis::Y, EAxis::Z},
        {&FRotationMatrix::MakeFromZX, EAxis::Z, EAxis::X}, {&FRotationMatrix::MakeFromZY, EAxis::Z, EAxis::Y},
    };
    // Checks that the axes are perpendicular unit vectors with X ^ Y = Z. The cross product also
    // rules out a mirrored frame, where it would be -Z, and it fixes the length of Z.
    const auto ExpectProperFrame = [](const FMatrix& Matrix) {
        const FVector X = Matrix.GetScaledAxis(EAxis::X);
        const FVector Y = Matrix.GetScaledAxis(EAxis::Y);
        const FVector Z = Matrix.GetScaledAxis(EAxis::Z);
        EXPECT_NEAR(X.Size(), 1.0, 1e-12);
        EXPECT_NEAR(Y.Size(), 1.0, 1e-12);
        EXPECT_NEAR(X | Y, 0.0, 1e-12);
        ExpectVectorNear(X ^ Y, Z, 1e-12);
    };
    for (const auto& Pair : Pairs)
    {
        const FMatrix Matrix = Pair.Make(Primary, Secondary);
        ExpectProperFrame(Matrix);
        ExpectVectorNear(Matrix.GetScaledAxis(Pair.First), Primary.GetSafeNormal(), 1e-12);
        // The second axis leans toward the given one, in the plane of the two.
        EXPECT_GT(Matrix.GetScaledAxis(Pair.Second) | Secondary, 0.0);
        // The axis numbers 1, 2 and 3 add up to 6, so subtracting the two given ones leaves the
        // third: 6 - 1 - 2 = 3 is Z. That axis is perpendicular to both inputs.
        EXPECT_NEAR(Matrix.GetScaledAxis(EAxis::Type(6 - Pair.First - Pair.Second)) | Secondary, 0.0, 1e-12);
        // A second axis parallel to the first falls back to the one-axis frame.
        ExpectProperFrame(Pair.Make(Primary, Primary * -2.0));
    }

    // Z along +X, X along +Y: Y = Z x X is up.
    const FMatrix RingFrame = FRotationMatrix::MakeFromZX(FVector(1, 0, 0), FVector(0, 1, 0));
    ExpectVectorNear(RingFrame.GetScaledAxis(EAxis::Y), FVector::UpVector);
    // One axis: built from world up, or from +X when nearly vertical.
    ExpectVectorNear(FRotationMatrix::MakeFromZ(FVector(1, 0, 0)).GetScaledAxis(EAxis::Y), FVector::UpVector);
    // World up is parallel to this Z and cannot span a frame with it, so +X takes its place and
    // ends up as the Y axis. X is then (0, -1, 0).
    const FMatrix Vertical = FRotationMatrix::MakeFromZ(FVector(0, 0, 5));
    ExpectProperFrame(Vertical);
    ExpectVectorNear(Vertical.GetScaledAxis(EAxis::Z), FVector::UpVector);
    ExpectVectorNear(Vertical.GetScaledAxis(EAxis::Y), FVector::ForwardVector);
    EXPECT_TRUE(FRotationMatrix::MakeFromX(FVector(0, 3, 0)).Rotator().Equals(FRotator(0, 90, 0), 1e-9));
    // Without a direction there is no frame to build, and the result is exactly the identity.
    EXPECT_EQ(FRotationMatrix::MakeFromX(FVector::ZeroVector), FMatrix::Identity);
}

TEST(MathMatrix, ProductAndTransform)
{
    const FMatrix Turn = FRotationMatrix(FRotator(0, 90, 0));
    // Starts as the identity, so setting the origin makes it a pure translation.
    FMatrix Move;
    Move.SetOrigin(FVector(10, 0, 0));
    // Turn first, then move.
    ExpectVectorNear((Turn * Move).TransformPosition(FVector(1, 0, 0)), FVector(10, 1, 0));
    // Matrix products apply the left operand first, the reverse of quaternion products. Here the
    // point moves to (11, 0, 0) and is then turned to (0, 11, 0).
    ExpectVectorNear((Move * Turn).TransformPosition(FVector(1, 0, 0)), FVector(0, 11, 0));
    // TransformVector leaves out the translation, as suits directions and offsets.
    ExpectVectorNear((Turn * Move).TransformVector(FVector(1, 0, 0)), FVector(0, 1, 0));
    // For a pure rotation the transpose is the inverse; with scale in the matrix this would not
    // hold.
    EXPECT_TRUE((Turn * Turn.GetTransposed()).Equals(FMatrix::Identity, 1e-12));
}

TEST(MathTransform, CompositionAppliesTheLeftOperandFirst)
{
    // The translation becomes 10 * 0.3 + 1 = 4 in X and takes Y and Z from the offset. The pitch
    // stays at 10, as uniform scale does not alter a rotation.
    const FTransform Pose(FRotator(10, 0, 0), FVector(10, 0, 0));
    const FTransform Offset(FQuat::Identity, FVector(1, 2, 3), FVector(0.3));
    const FTransform Combined = Pose * Offset;
    // The pose's translation is scaled by the offset's 0.3.
    ExpectVectorNear(Combined.GetLocation(), FVector(4, 2, 3));
    EXPECT_TRUE(Combined.Rotator().Equals(FRotator(10, 0, 0), 1e-9));

    // Both scales are uniform. With rotation and uneven scale combined, an exact inverse or
    // product may need shear, which a rotation, a translation and a scale cannot express.
    const FTransform A(FRotator(20, 30, 40), FVector(5, -6, 7), FVector(2));
    const FTransform B(FRotator(-15, 100, 5), FVector(-1, 8, 2), FVector(0.5));
    const FVector Probe(3, 1, -2);
    ExpectVectorNear((A * B).TransformPosition(Probe), B.TransformPosition(A.TransformPosition(Probe)));
    ExpectVectorNear(A.Inverse().TransformPosition(A.TransformPosition(Probe)), Probe);
    // The relative transform is what has to be applied before B to arrive at A, so multiplying by
    // B on the right restores A.
    EXPECT_TRUE((A.GetRelativeTransform(B) * B).Equals(A, 1e-9));
    EXPECT_TRUE((A * A.Inverse()).Equals(FTransform::Identity, 1e-9));
}

TEST(MathTransform, InverseTransformsUndoTransforms)
{
    // The order is scale, rotate, translate: (1, 1, 1) becomes (2, 3, 4), then (-3, 2, 4) by the
    // quarter turn, then (97, 2, 54). The uneven scale makes a different order visible.
    const FTransform Transform(FRotator(0, 90, 0), FVector(100, 0, 50), FVector(2, 3, 4));
    ExpectVectorNear(Transform.TransformPosition(FVector(1, 1, 1)), FVector(97, 2, 54));
    ExpectVectorNear(Transform.TransformVector(FVector(1, 0, 0)), FVector(0, 2, 0));
    ExpectVectorNear(Transform.TransformPositionNoScale(FVector(1, 0, 0)), FVector(100, 1, 50));
    const FVector Probe(-7, 3.5, 12);
    // The inverse functions undo these steps in reverse on the point itself, so they are exact
    // even with uneven scale.
    ExpectVectorNear(Transform.InverseTransformPosition(Transform.TransformPosition(Probe)), Probe);
    ExpectVectorNear(Transform.InverseTransformVector(Transform.TransformVector(Probe)), Probe);
    ExpectVectorNear(Transform.ToMatrixWithScale().TransformPosition(Probe), Transform.TransformPosition(Probe));
    ExpectVectorNear(Transform.GetScaledAxis(EAxis::X), FVector(0, 2, 0));
    // A flattened axis has no inverse: it maps to 0 instead of dividing by zero.
    const FTransform Flat(FQuat::Identity, FVector::ZeroVector, FVector(1, 1, 0));
    ExpectVectorNear(Flat.InverseTransformPosition(FVector(1, 2, 3)), FVector(1, 2, 0));
    EXPECT_FALSE(Flat.Inverse().ContainsNaN());

    FTransform Moved;
    // SetLocation replaces the translation and AddToTranslation adds to it, giving X = 1 + 1 = 2.
    Moved.SetLocation(FVector(1, 2, 3));
    Moved.AddToTranslation(FVector(1, 0, 0));
    EXPECT_EQ(Moved.GetTranslation(), FVector(2, 2, 3));
    EXPECT_TRUE(FTransform().Equals(FTransform::Identity));
}

TEST(MathBox, GrowContainAndTransform)
{
    // An empty box is marked invalid, and the first point sets both corners. If the origin were
    // counted in, Min.Z would be 0 and not 3.
    FBox Box;
    EXPECT_FALSE(Box.IsValid);
    Box += FVector(1, 2, 3);
    Box += FVector(-1, 0, 5);
    EXPECT_TRUE(Box.IsValid);
    EXPECT_EQ(Box.Min, FVector(-1, 0, 3));
    EXPECT_EQ(Box.Max, FVector(1, 2, 5));
    EXPECT_EQ(Box.GetCenter(), FVector(0, 1, 4));
    // The extent is half the size, measured from the center to a face.
    EXPECT_EQ(Box.GetExtent(), FVector(1, 1, 1));
    EXPECT_TRUE(Box.IsInside(FVector(0, 1, 4)));
    // IsInside excludes the faces, and X = 1 lies on one; IsInsideOrOn includes them.
    EXPECT_FALSE(Box.IsInside(FVector(1, 1, 4)));
    EXPECT_TRUE(Box.IsInsideOrOn(FVector(1, 1, 4)));
    // The nearest point of the box is (1, 1, 4), 3 away, so the squared distance is 9. Y and Z add
    // nothing.
    EXPECT_DOUBLE_EQ(Box.ComputeSquaredDistanceToPoint(FVector(4, 1, 4)), 9.0);

    // BuildAABB takes a center and an extent, so this box runs from 9 to 11 on each axis.
    const FBox Far = FBox::BuildAABB(FVector(10, 10, 10), FVector(1));
    EXPECT_FALSE(Box.Intersect(Far));
    EXPECT_FALSE(Box.Overlap(Far).IsValid);
    // The overlap takes the larger of the two minimums and the smaller of the two maximums on each
    // axis.
    EXPECT_EQ(Box.Overlap(FBox(FVector(0, 0, 0), FVector(5, 5, 5))), FBox(FVector(0, 0, 3), FVector(1, 2, 5)));
    // An invalid box meets nothing, and adding a box to it gives that box unchanged.
    EXPECT_FALSE(FBox().Intersect(Box));
    EXPECT_EQ(FBox() + Box, Box);

    // A 4 x 2 box turned by 90 degrees is 2 x 4.
    const FBox Turned = FBox(FVector(-2, -1, 0), FVector(2, 1, 1)).TransformBy(FTransform(FRotator(0, 90, 0)));
    // The turn sends corner (-2, -1) to (1, -2), which is neither minimum nor maximum. The result
    // therefore has to be rebuilt from turned corners; turning Min and Max alone would not keep
    // them in order.
    ExpectVectorNear(Turned.Min, FVector(-1, -2, 0));
    ExpectVectorNear(Turned.Max, FVector(1, 2, 1));
    EXPECT_FALSE(FBox().TransformBy(FTransform::Identity).IsValid);

    const FBoxSphereBounds Bounds(FBox(FVector(-3, -4, 0), FVector(3, 4, 0)));
    EXPECT_EQ(Bounds.Origin, FVector::ZeroVector);
    // The sphere reaches the corners of the box: sqrt(9 + 16) = 5.
    EXPECT_DOUBLE_EQ(Bounds.SphereRadius, 5.0);
    // The scale of 2 doubles both the extent and the radius, while the translation moves only the
    // origin.
    const FBoxSphereBounds Moved = Bounds.TransformBy(FTransform(FQuat::Identity, FVector(0, 0, 10), FVector(2)));
    EXPECT_EQ(Moved.Origin, FVector(0, 0, 10));
    EXPECT_EQ(Moved.BoxExtent, FVector(6, 8, 0));
    EXPECT_DOUBLE_EQ(Moved.SphereRadius, 10.0);
}
