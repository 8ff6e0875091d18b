// FMath: vector and rotator interpolation, range mapping, angle wrapping and the process-wide random stream.
#include "Core/MathUtility.h"

#include "Core/RandomStream.h"
#include "Core/Rotator.h"
#include "Core/Vector.h"
#include "Core/Vector2D.h"

// Implements the FMath functions that work on vectors, rotators and ranges, along with angle
// wrapping and random draws. The interpolators either close a fraction of the remaining gap or
// advance by a limited step, so feeding each result back in as Current approaches Target over
// repeated calls. The float and double angle functions forward to shared templates. The random
// functions share one stream, so reseeding it affects every later caller of them.
FVector FMath::VInterpTo(const FVector& Current, const FVector& Target, double DeltaTime, double InterpSpeed)
{
    if (InterpSpeed <= 0.0)
    {
        return Target;
    }
    const FVector Distance = Target - Current;
    // The length is squared, so a gap under 0.01 snaps to Target. Without this, taking a fraction
    // each time would keep leaving a remainder.
    if (Distance.SizeSquared() < UE_DOUBLE_KINDA_SMALL_NUMBER)
    {
        return Target;
    }
    // With DeltaTime 0.1 and InterpSpeed 5, half the gap is closed. The upper clamp stops a long
    // frame from overshooting, and the lower one stops negative time from moving away.
    return Current + Distance * Clamp(DeltaTime * InterpSpeed, 0.0, 1.0);
}

FVector FMath::VInterpConstantTo(const FVector& Current, const FVector& Target, double DeltaTime,
                                 double InterpSpeed)
{
    const FVector Delta = Target - Current;
    const double Distance = Delta.Size();
    const double Step = DeltaTime * InterpSpeed;
    if (Distance > Step)
    {
        // Distance exceeds a positive Step here, so the division is by a nonzero length: a gap of
        // 10 and a step of 2 moves by 0.2 of Delta. A zero or negative step stays put.
        return Step > 0.0 ? Current + Delta * (Step / Distance) : Current;
    }
    return Target;
}

FRotator FMath::RInterpTo(const FRotator& Current, const FRotator& Target, double DeltaTime, double InterpSpeed)
{
    if (InterpSpeed <= 0.0)
    {
        return Target;
    }
    // Normalising the difference picks the short way round: from yaw 170 to -170 the raw -340
    // becomes 20.
    const FRotator Delta = (Target - Current).GetNormalized();
    if (Delta.IsNearlyZero())
    {
        return Target;
    }
    return (Current + Delta * Clamp(DeltaTime * InterpSpeed, 0.0, 1.0)).GetNormalized();
}

FRotator FMath::RInterpConstantTo(const FRotator& Current, const FRotator& Target, double DeltaTime,
                                  double InterpSpeed)
{
    const FRotator Delta = (Target - Current).GetNormalized();
    if (Delta.IsNearlyZero())
    {
        return Target;
    }
    const double Step = DeltaTime * InterpSpeed;
    // Written as a negation so that a NaN step also stays at Current. A negative step must not
    // reach the clamps below, whose limits would be reversed.
    if (!(Step > 0.0))
    {
        return Current;
    }
    // Each axis is limited by itself, so axes can arrive at different times: with 10 of pitch and
    // 90 of yaw to go, a step of 15 finishes pitch and leaves 75 of yaw.
    const FRotator Move(Clamp(Delta.Pitch, -Step, Step), Clamp(Delta.Yaw, -Step, Step),
                        Clamp(Delta.Roll, -Step, Step));
    return (Current + Move).GetNormalized();
}

double FMath::GetRangePct(double MinValue, double MaxValue, double Value)
{
    const double Divisor = MaxValue - MinValue;
    if (IsNearlyZero(Divisor))
    {
        return Value >= MaxValue ? 1.0 : 0.0;
    }
    // Not clamped, so values outside the range give results below 0 or above 1. A descending range
    // works too: 8 in the range 10 to 0 gives -2 / -10 = 0.2.
    return (Value - MinValue) / Divisor;
}

double FMath::GetMappedRangeValueClamped(const FVector2D& InputRange, const FVector2D& OutputRange, double Value)
{
    // Clamping the fraction instead of the result keeps this correct when OutputRange runs
    // downward.
    const double Alpha = Clamp(GetRangePct(InputRange.X, InputRange.Y, Value), 0.0, 1.0);
    return Lerp(OutputRange.X, OutputRange.Y, Alpha);
}

double FMath::GetMappedRangeValueUnclamped(const FVector2D& InputRange, const FVector2D& OutputRange,
                                           double Value)
{
    // Extrapolates past the ends: 12 on 0 to 10 maps to 120 on 0 to 100.
    return Lerp(OutputRange.X, OutputRange.Y, GetRangePct(InputRange.X, InputRange.Y, Value));
}

namespace
{
template <typename T>
T Unwind(T Angle, T HalfTurn)
{
    // fmod keeps the sign and leaves less than one full turn, so a single correction is enough:
    // 630 becomes 270, then -90. Exactly plus or minus HalfTurn is left as it is.
    Angle = std::fmod(Angle, HalfTurn * T(2));
    if (Angle > HalfTurn)
    {
        Angle -= HalfTurn * T(2);
    }
    else if (Angle < -HalfTurn)
    {
        Angle += HalfTurn * T(2);
    }
    return Angle;
}

template <typename T>
T ClampAngleToArc(T Angle, T MinAngle, T MaxAngle)
{
    // Must come before ClampAxis, which would fold a full 360 to 0 and shrink the arc to a single
    // point.
    if (MaxAngle - MinAngle >= T(360))
    {
        return FRotator::NormalizeAxis(Angle);
    }
    // Measuring from the centre handles arcs through 0: 350 to 10 gives a width of 20, HalfArc 10
    // and ArcCenter 0. An angle of 30 is then 30 from the centre and goes to the end at 10.
    const T HalfArc = FRotator::ClampAxis(MaxAngle - MinAngle) * T(0.5);
    const T ArcCenter = FRotator::ClampAxis(MinAngle + HalfArc);
    const T FromCenter = FRotator::NormalizeAxis(Angle - ArcCenter);
    if (FromCenter > HalfArc)
    {
        return FRotator::NormalizeAxis(ArcCenter + HalfArc);
    }
    if (FromCenter < -HalfArc)
    {
        return FRotator::NormalizeAxis(ArcCenter - HalfArc);
    }
    return FRotator::NormalizeAxis(Angle);
}

FRandomStream& ProcessRandomStream()
{
    // Constructed on first use, so a draw made while other globals are being initialised still
    // finds it ready.
    static FRandomStream Stream;
    return Stream;
}
}

float FMath::UnwindDegrees(float Angle)
{
    return Unwind(Angle, 180.0f);
}

double FMath::UnwindDegrees(double Angle)
{
    return Unwind(Angle, 180.0);
}

float FMath::UnwindRadians(float Angle)
{
    return Unwind(Angle, UE_PI);
}

double FMath::UnwindRadians(double Angle)
{
    return Unwind(Angle, UE_DOUBLE_PI);
}

float FMath::ClampAngle(float Angle, float MinAngle, float MaxAngle)
{
    return ClampAngleToArc(Angle, MinAngle, MaxAngle);
}

double FMath::ClampAngle(double Angle, double MinAngle, double MaxAngle)
{
    return ClampAngleToArc(Angle, MinAngle, MaxAngle);
}

void FMath::RandInit(int32 Seed)
{
    ProcessRandomStream().Initialize(Seed);
}

int32 FMath::Rand()
{
    // Dropping one bit leaves 31, so the conversion to int32 cannot turn negative.
    return static_cast<int32>(ProcessRandomStream().GetUnsignedInt() >> 1);
}

float FMath::FRand()
{
    return ProcessRandomStream().GetFraction();
}

float FMath::FRandRange(float MinValue, float MaxValue)
{
    return ProcessRandomStream().FRandRange(MinValue, MaxValue);
}

double FMath::FRandRange(double MinValue, double MaxValue)
{
    // The bounds are combined in double, but the fraction is drawn as a float, which limits how
    // finely the results are spaced.
    return MinValue + (MaxValue - MinValue) * static_cast<double>(ProcessRandomStream().GetFraction());
}

int32 FMath::RandRange(int32 MinValue, int32 MaxValue)
{
    return ProcessRandomStream().RandRange(MinValue, MaxValue);
}

int32 FMath::RandHelper(int32 Count)
{
    return ProcessRandomStream().RandHelper(Count);
}

bool FMath::RandBool()
{
    return ProcessRandomStream().RandRange(0, 1) == 1;
}

FVector FMath::VRand()
{
    return ProcessRandomStream().GetUnitVector();
}
