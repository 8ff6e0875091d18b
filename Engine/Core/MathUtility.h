// FMath: scalar helpers, angle wrapping, interpolation and the process-wide random draws; the math constants.
#pragma once

#include "Core/CoreTypes.h"

#include <cmath>
#include <concepts>
#include <limits>
#include <type_traits>

struct FVector;
struct FVector2D;
struct FRotator;

inline constexpr float UE_PI = 3.1415926535897932f;
inline constexpr float UE_TWO_PI = 6.28318530717958647f;
inline constexpr float UE_HALF_PI = 1.57079632679489661f;
inline constexpr float UE_INV_PI = 0.31830988618f;
inline constexpr float UE_EULERS_NUMBER = 2.71828182845904523536f;
inline constexpr float UE_SMALL_NUMBER = 1.e-8f;
inline constexpr float UE_KINDA_SMALL_NUMBER = 1.e-4f;
inline constexpr float UE_BIG_NUMBER = 3.4e+38f;
inline constexpr double UE_DOUBLE_PI = 3.141592653589793238462643383279502884197169399;
inline constexpr double UE_DOUBLE_TWO_PI = 6.283185307179586476925286766559;
inline constexpr double UE_DOUBLE_HALF_PI = 1.570796326794896619231321691639751442;
inline constexpr double UE_DOUBLE_SMALL_NUMBER = 1.e-8;
inline constexpr double UE_DOUBLE_KINDA_SMALL_NUMBER = 1.e-4;
inline constexpr double UE_DOUBLE_BIG_NUMBER = 3.4e+38;
// How far from 1 a squared length may be for a vector or quaternion to count as normalised.
inline constexpr float UE_THRESH_VECTOR_NORMALIZED = 0.01f;
inline constexpr float UE_THRESH_QUAT_NORMALIZED = 0.01f;
inline constexpr float PI = UE_PI;

template <typename T>
concept CArithmetic = std::is_arithmetic_v<T>;

// The floating-point type a math function computes in: integers compute in double.
template <typename T>
using TMathFloat = std::conditional_t<std::is_integral_v<T>, double, T>;

template <typename... Ts>
using TMathCommonFloat = TMathFloat<std::common_type_t<Ts...>>;

template <typename A, typename B, typename... Rest>
concept CMixedArithmetic = (CArithmetic<A> && CArithmetic<B> && (CArithmetic<Rest> && ...)) &&
                           !(std::is_same_v<A, B> && (std::is_same_v<A, Rest> && ...));

struct FMath
{
    // ---- Comparison

    template <typename T>
    static constexpr T Min(T A, T B)
    {
        return A <= B ? A : B;
    }
    template <typename T>
    static constexpr T Max(T A, T B)
    {
        return A >= B ? A : B;
    }
    template <typename A, typename B>
        requires CMixedArithmetic<A, B>
    static constexpr std::common_type_t<A, B> Min(A X, B Y)
    {
        return Min<std::common_type_t<A, B>>(X, Y);
    }
    template <typename A, typename B>
        requires CMixedArithmetic<A, B>
    static constexpr std::common_type_t<A, B> Max(A X, B Y)
    {
        return Max<std::common_type_t<A, B>>(X, Y);
    }
    template <typename T>
    static constexpr T Min3(T A, T B, T C)
    {
        return Min(Min(A, B), C);
    }
    template <typename T>
    static constexpr T Max3(T A, T B, T C)
    {
        return Max(Max(A, B), C);
    }

    // A NaN input comes back as Max.
    template <typename T>
    static constexpr T Clamp(T X, T MinValue, T MaxValue)
    {
        return X < MinValue ? MinValue : (X < MaxValue ? X : MaxValue);
    }
    template <typename A, typename B, typename C>
        requires CMixedArithmetic<A, B, C>
    static constexpr std::common_type_t<A, B, C> Clamp(A X, B MinValue, C MaxValue)
    {
        using T = std::common_type_t<A, B, C>;
        return Clamp<T>(static_cast<T>(X), static_cast<T>(MinValue), static_cast<T>(MaxValue));
    }

    template <CArithmetic T>
    static constexpr T Abs(T X)
    {
        // Zero comes back as +0, NaN as itself.
        return X < T(0) ? -X : (X == T(0) ? T(0) : X);
    }
    // 1, 0 or -1.
    template <CArithmetic T>
    static constexpr T Sign(T X)
    {
        return X > T(0) ? T(1) : (X < T(0) ? T(-1) : T(0));
    }
    template <typename T>
    static constexpr T Square(T X)
    {
        return X * X;
    }

    template <CArithmetic A, CArithmetic B>
    static bool IsNearlyEqual(A X, B Y, double Tolerance = UE_DOUBLE_SMALL_NUMBER)
    {
        using F = TMathCommonFloat<A, B>;
        return Abs(static_cast<F>(X) - static_cast<F>(Y)) <= Tolerance;
    }
    template <CArithmetic T>
    static bool IsNearlyZero(T X, double Tolerance = UE_DOUBLE_SMALL_NUMBER)
    {
        return Abs(static_cast<TMathFloat<T>>(X)) <= Tolerance;
    }
    template <std::floating_point T>
    static bool IsFinite(T X)
    {
        return std::isfinite(X);
    }
    template <std::floating_point T>
    static bool IsNaN(T X)
    {
        return std::isnan(X);
    }

    // ---- Elementary functions (integers compute in double; Asin and Acos clamp their input to [-1, 1])

    template <CArithmetic T>
    static TMathFloat<T> Sqrt(T X)
    {
        return std::sqrt(static_cast<TMathFloat<T>>(X));
    }
    template <CArithmetic T>
    static TMathFloat<T> InvSqrt(T X)
    {
        return TMathFloat<T>(1) / std::sqrt(static_cast<TMathFloat<T>>(X));
    }
    template <CArithmetic A, CArithmetic B>
    static TMathCommonFloat<A, B> Pow(A Base, B Exponent)
    {
        using F = TMathCommonFloat<A, B>;
        return std::pow(static_cast<F>(Base), static_cast<F>(Exponent));
    }
    template <CArithmetic T>
    static TMathFloat<T> Sin(T X)
    {
        return std::sin(static_cast<TMathFloat<T>>(X));
    }
    template <CArithmetic T>
    static TMathFloat<T> Cos(T X)
    {
        return std::cos(static_cast<TMathFloat<T>>(X));
    }
    template <CArithmetic T>
    static TMathFloat<T> Tan(T X)
    {
        return std::tan(static_cast<TMathFloat<T>>(X));
    }
    template <std::floating_point T>
    static void SinCos(T* OutSin, T* OutCos, T Angle)
    {
        *OutSin = std::sin(Angle);
        *OutCos = std::cos(Angle);
    }
    template <CArithmetic T>
    static TMathFloat<T> Asin(T X)
    {
        using F = TMathFloat<T>;
        return std::asin(Clamp<F>(static_cast<F>(X), F(-1), F(1)));
    }
    template <CArithmetic T>
    static TMathFloat<T> Acos(T X)
    {
        using F = TMathFloat<T>;
        return std::acos(Clamp<F>(static_cast<F>(X), F(-1), F(1)));
    }
    template <CArithmetic T>
    static TMathFloat<T> Atan(T X)
    {
        return std::atan(static_cast<TMathFloat<T>>(X));
    }
    template <CArithmetic A, CArithmetic B>
    static TMathCommonFloat<A, B> Atan2(A Y, B X)
    {
        using F = TMathCommonFloat<A, B>;
        return std::atan2(static_cast<F>(Y), static_cast<F>(X));
    }
    template <CArithmetic T>
    static TMathFloat<T> Exp(T X)
    {
        return std::exp(static_cast<TMathFloat<T>>(X));
    }
    template <CArithmetic T>
    static TMathFloat<T> Exp2(T X)
    {
        return std::exp2(static_cast<TMathFloat<T>>(X));
    }
    template <CArithmetic T>
    static TMathFloat<T> Loge(T X)
    {
        return std::log(static_cast<TMathFloat<T>>(X));
    }
    template <CArithmetic T>
    static TMathFloat<T> Log2(T X)
    {
        return std::log2(static_cast<TMathFloat<T>>(X));
    }
    template <CArithmetic A, CArithmetic B>
    static TMathCommonFloat<A, B> LogX(A Base, B Value)
    {
        using F = TMathCommonFloat<A, B>;
        return std::log(static_cast<F>(Value)) / std::log(static_cast<F>(Base));
    }
    // The remainder of X / Y with the sign of X; 0 when Y is (nearly) zero instead of NaN.
    template <CArithmetic A, CArithmetic B>
    static TMathCommonFloat<A, B> Fmod(A X, B Y)
    {
        using F = TMathCommonFloat<A, B>;
        if (Abs(static_cast<F>(Y)) <= F(UE_SMALL_NUMBER))
        {
            return F(0);
        }
        return std::fmod(static_cast<F>(X), static_cast<F>(Y));
    }

    // ---- Rounding. Conversions to int32 saturate at its limits, and NaN becomes 0.

    template <CArithmetic T>
    static int32 TruncToInt(T X)
    {
        return SaturateToInt32(static_cast<double>(X));
    }
    template <CArithmetic T>
    static int32 FloorToInt(T X)
    {
        return SaturateToInt32(static_cast<double>(std::floor(static_cast<TMathFloat<T>>(X))));
    }
    template <CArithmetic T>
    static int32 CeilToInt(T X)
    {
        return SaturateToInt32(static_cast<double>(std::ceil(static_cast<TMathFloat<T>>(X))));
    }
    // Halves round up: floor(X + 0.5), computed in X's own precision.
    template <CArithmetic T>
    static int32 RoundToInt(T X)
    {
        using F = TMathFloat<T>;
        return SaturateToInt32(static_cast<double>(std::floor(static_cast<F>(X) + F(0.5))));
    }
    template <std::floating_point T>
    static T TruncToFloat(T X)
    {
        return std::trunc(X);
    }
    template <std::floating_point T>
    static T FloorToFloat(T X)
    {
        return std::floor(X);
    }
    template <std::floating_point T>
    static T CeilToFloat(T X)
    {
        return std::ceil(X);
    }
    template <std::floating_point T>
    static T RoundToFloat(T X)
    {
        return std::floor(X + T(0.5));
    }
    // X minus its floor: in [0, 1) also for negative X.
    template <std::floating_point T>
    static T Frac(T X)
    {
        return X - std::floor(X);
    }

    // ---- Interpolation

    template <typename T, typename U>
    static constexpr T Lerp(const T& A, const T& B, const U& Alpha)
    {
        return static_cast<T>(A + Alpha * (B - A));
    }

    // 0 below A, 1 from B on, the cubic ease t²(3 - 2t) between.
    template <CArithmetic A, CArithmetic B, CArithmetic C>
    static TMathCommonFloat<A, B, C> SmoothStep(A Low, B High, C X)
    {
        using F = TMathCommonFloat<A, B, C>;
        if (static_cast<F>(X) < static_cast<F>(Low))
        {
            return F(0);
        }
        if (static_cast<F>(X) >= static_cast<F>(High))
        {
            return F(1);
        }
        const F Alpha = (static_cast<F>(X) - static_cast<F>(Low)) / (static_cast<F>(High) - static_cast<F>(Low));
        return Alpha * Alpha * (F(3) - F(2) * Alpha);
    }

    // Moves Current toward Target by the fraction DeltaTime × InterpSpeed (at most all the way) of what is left;
    // a speed of 0 or less jumps to Target.
    template <CArithmetic A, CArithmetic B, CArithmetic C, CArithmetic D>
    static TMathCommonFloat<A, B, C, D> FInterpTo(A Current, B Target, C DeltaTime, D InterpSpeed)
    {
        using F = TMathCommonFloat<A, B, C, D>;
        if (static_cast<F>(InterpSpeed) <= F(0))
        {
            return static_cast<F>(Target);
        }
        const F Distance = static_cast<F>(Target) - static_cast<F>(Current);
        if (Square(Distance) < F(UE_SMALL_NUMBER))
        {
            return static_cast<F>(Target);
        }
        const F Alpha = Clamp<F>(static_cast<F>(DeltaTime) * static_cast<F>(InterpSpeed), F(0), F(1));
        return static_cast<F>(Current) + Distance * Alpha;
    }
    // Moves Current toward Target by at most DeltaTime × InterpSpeed; a step of 0 or less stays at Current.
    template <CArithmetic A, CArithmetic B, CArithmetic C, CArithmetic D>
    static TMathCommonFloat<A, B, C, D> FInterpConstantTo(A Current, B Target, C DeltaTime, D InterpSpeed)
    {
        using F = TMathCommonFloat<A, B, C, D>;
        const F Distance = static_cast<F>(Target) - static_cast<F>(Current);
        if (Square(Distance) < F(UE_SMALL_NUMBER))
        {
            return static_cast<F>(Target);
        }
        const F Step = static_cast<F>(DeltaTime) * static_cast<F>(InterpSpeed);
        if (!(Step > F(0)))
        {
            return static_cast<F>(Current);
        }
        return static_cast<F>(Current) + Clamp<F>(Distance, -Step, Step);
    }
    // The vector and rotator forms of FInterpTo and FInterpConstantTo. Rotators turn the short way round on each
    // axis, and the result is normalised.
    static FVector VInterpTo(const FVector& Current, const FVector& Target, double DeltaTime, double InterpSpeed);
    static FVector VInterpConstantTo(const FVector& Current, const FVector& Target, double DeltaTime,
                                     double InterpSpeed);
    static FRotator RInterpTo(const FRotator& Current, const FRotator& Target, double DeltaTime, double InterpSpeed);
    static FRotator RInterpConstantTo(const FRotator& Current, const FRotator& Target, double DeltaTime,
                                      double InterpSpeed);

    // Where Value lies between MinValue (0) and MaxValue (1); with an empty range, 1 from MaxValue on, else 0.
    static double GetRangePct(double MinValue, double MaxValue, double Value);
    // Maps Value from InputRange (X to Y) onto OutputRange, clamped to the ends of the output range or not.
    static double GetMappedRangeValueClamped(const FVector2D& InputRange, const FVector2D& OutputRange, double Value);
    static double GetMappedRangeValueUnclamped(const FVector2D& InputRange, const FVector2D& OutputRange,
                                               double Value);

    // ---- Angles

    template <CArithmetic T>
    static constexpr TMathFloat<T> DegreesToRadians(T Degrees)
    {
        using F = TMathFloat<T>;
        return static_cast<F>(Degrees) * static_cast<F>(UE_DOUBLE_PI / 180.0);
    }
    template <CArithmetic T>
    static constexpr TMathFloat<T> RadiansToDegrees(T Radians)
    {
        using F = TMathFloat<T>;
        return static_cast<F>(Radians) * static_cast<F>(180.0 / UE_DOUBLE_PI);
    }
    // Into [-180, 180] degrees (or [-pi, pi] radians); infinities give NaN.
    static float UnwindDegrees(float Angle);
    static double UnwindDegrees(double Angle);
    static float UnwindRadians(float Angle);
    static double UnwindRadians(double Angle);
    // The signed turn from A1 to A2 the short way round, in [-180, 180] (or [-pi, pi]).
    static float FindDeltaAngleDegrees(float A1, float A2) { return UnwindDegrees(A2 - A1); }
    static double FindDeltaAngleDegrees(double A1, double A2) { return UnwindDegrees(A2 - A1); }
    static float FindDeltaAngleRadians(float A1, float A2) { return UnwindRadians(A2 - A1); }
    static double FindDeltaAngleRadians(double A1, double A2) { return UnwindRadians(A2 - A1); }
    // Clamps an angle in degrees to the arc that runs from MinAngle up to MaxAngle (which may wrap through 0);
    // an angle outside goes to the nearer end, an arc of 360 or more keeps every angle. The result is in
    // (-180, 180].
    static float ClampAngle(float Angle, float MinAngle, float MaxAngle);
    static double ClampAngle(double Angle, double MinAngle, double MaxAngle);

    // ---- Random numbers from one process-wide stream (seed 0 until RandInit)

    static void RandInit(int32 Seed);
    // In [0, 2^31).
    static int32 Rand();
    // In [0, 1).
    static float FRand();
    static float FRandRange(float MinValue, float MaxValue);
    static double FRandRange(double MinValue, double MaxValue);
    // Min to Max, both included; Min when Max < Min.
    static int32 RandRange(int32 MinValue, int32 MaxValue);
    static float RandRange(float MinValue, float MaxValue) { return FRandRange(MinValue, MaxValue); }
    static double RandRange(double MinValue, double MaxValue) { return FRandRange(MinValue, MaxValue); }
    // In [0, Count); 0 when Count <= 0.
    static int32 RandHelper(int32 Count);
    static bool RandBool();
    // A direction drawn uniformly over the unit sphere.
    static FVector VRand();

private:
    static int32 SaturateToInt32(double X)
    {
        if (std::isnan(X))
        {
            return 0;
        }
        if (X <= static_cast<double>(std::numeric_limits<int32>::min()))
        {
            return std::numeric_limits<int32>::min();
        }
        if (X >= static_cast<double>(std::numeric_limits<int32>::max()))
        {
            return std::numeric_limits<int32>::max();
        }
        return static_cast<int32>(X);
    }
};
