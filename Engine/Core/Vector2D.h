// FVector2D: a two-component double vector (screen positions, input axes, recoil kicks).
#pragma once

#include "Core/Assert.h"
#include "Core/CoreTypes.h"
#include "Core/MathUtility.h"
#include "Core/String.h"

// Does 2-D arithmetic on a pair of doubles held by value. The binary operators return new vectors,
// and the compound ones are built on them, so the arithmetic for each operation is written once.
// Lengths and distances all rest on SizeSquared, which needs no square root and so can run at
// compile time. FVector and FIntPoint are only declared here, which keeps their headers out of the
// code that includes this one.
struct FVector;
struct FIntPoint;

struct FVector2D
{
    double X = 0.0;
    double Y = 0.0;

    // Only declared here, because the struct is still incomplete inside its own body; the
    // constexpr definitions follow the struct.
    static const FVector2D ZeroVector;
    static const FVector2D UnitVector;

    constexpr FVector2D() = default;
    constexpr FVector2D(double InX, double InY) : X(InX), Y(InY) {}
    // Explicit, so a lone number does not silently become a vector with both components equal to
    // it.
    explicit constexpr FVector2D(double InF) : X(InF), Y(InF) {}
    // Sets nothing itself: X and Y take their 0.0 member initialisers.
    explicit constexpr FVector2D(EForceInit) {}
    // Drops Z.
    explicit FVector2D(const FVector& V);
    explicit FVector2D(const FIntPoint& Point);

    constexpr FVector2D operator+(const FVector2D& V) const { return {X + V.X, Y + V.Y}; }
    constexpr FVector2D operator-(const FVector2D& V) const { return {X - V.X, Y - V.Y}; }
    constexpr FVector2D operator*(const FVector2D& V) const { return {X * V.X, Y * V.Y}; }
    constexpr FVector2D operator/(const FVector2D& V) const { return {X / V.X, Y / V.Y}; }
    constexpr FVector2D operator*(double Scale) const { return {X * Scale, Y * Scale}; }
    constexpr FVector2D operator/(double Scale) const { return {X / Scale, Y / Scale}; }
    constexpr FVector2D operator-() const { return {-X, -Y}; }
    friend constexpr FVector2D operator*(double Scale, const FVector2D& V) { return V * Scale; }

    // The whole sum is built before the assignment, so V may be this same vector.
    constexpr FVector2D& operator+=(const FVector2D& V) { return *this = *this + V; }
    constexpr FVector2D& operator-=(const FVector2D& V) { return *this = *this - V; }
    constexpr FVector2D& operator*=(const FVector2D& V) { return *this = *this * V; }
    constexpr FVector2D& operator*=(double Scale) { return *this = *this * Scale; }
    // Scale is taken by value, so dividing by one of the vector's own components works: (2, 4) /=
    // X gives (1, 2).
    constexpr FVector2D& operator/=(double Scale) { return *this = *this / Scale; }

    // Exact comparison; a vector with a NaN component is unequal even to itself. Equals allows a
    // tolerance.
    constexpr bool operator==(const FVector2D& V) const { return X == V.X && Y == V.Y; }
    constexpr bool operator!=(const FVector2D& V) const { return !(*this == V); }

    double& operator[](int32 Index)
    {
        checkf(Index == 0 || Index == 1, "FVector2D index out of range: %d", Index);
        // Any index but 0 selects Y, so the check above is what tells a bad index from 1.
        return Index == 0 ? X : Y;
    }
    double operator[](int32 Index) const
    {
        checkf(Index == 0 || Index == 1, "FVector2D index out of range: %d", Index);
        return Index == 0 ? X : Y;
    }

    static constexpr double DotProduct(const FVector2D& A, const FVector2D& B) { return A.X * B.X + A.Y * B.Y; }
    // The Z of the 3-D cross product of (A, 0) and (B, 0).
    static constexpr double CrossProduct(const FVector2D& A, const FVector2D& B) { return A.X * B.Y - A.Y * B.X; }
    static constexpr double DistSquared(const FVector2D& A, const FVector2D& B) { return (B - A).SizeSquared(); }
    static double Distance(const FVector2D& A, const FVector2D& B) { return (B - A).Size(); }

    constexpr double SizeSquared() const { return X * X + Y * Y; }
    double Size() const { return FMath::Sqrt(SizeSquared()); }
    constexpr double GetMax() const { return FMath::Max(X, Y); }
    constexpr double GetMin() const { return FMath::Min(X, Y); }
    // The larger magnitude, without its sign: (-5, 3) gives 5, where GetMax gives 3.
    constexpr double GetAbsMax() const { return FMath::Max(FMath::Abs(X), FMath::Abs(Y)); }
    constexpr FVector2D GetAbs() const { return {FMath::Abs(X), FMath::Abs(Y)}; }

    // Tests each axis by itself, not the length: with a Tolerance of 1, (1, 1) passes although it
    // is about 1.41 long.
    bool IsNearlyZero(double Tolerance = UE_DOUBLE_KINDA_SMALL_NUMBER) const
    {
        return FMath::Abs(X) <= Tolerance && FMath::Abs(Y) <= Tolerance;
    }
    constexpr bool IsZero() const { return X == 0.0 && Y == 0.0; }
    bool Equals(const FVector2D& V, double Tolerance = UE_DOUBLE_KINDA_SMALL_NUMBER) const
    {
        return FMath::Abs(X - V.X) <= Tolerance && FMath::Abs(Y - V.Y) <= Tolerance;
    }
    // Also true for an infinite component, not just for NaN.
    bool ContainsNaN() const { return !FMath::IsFinite(X) || !FMath::IsFinite(Y); }

    // The unit vector in this direction; zero when the squared length is below Tolerance.
    FVector2D GetSafeNormal(double Tolerance = UE_DOUBLE_SMALL_NUMBER) const;
    // Scales to unit length and returns true, or leaves the vector as it is and returns false when its squared
    // length is not above Tolerance.
    bool Normalize(double Tolerance = UE_DOUBLE_SMALL_NUMBER);
    // Turned by AngleDegrees, positive from +X toward +Y.
    FVector2D GetRotated(double AngleDegrees) const;
    // Each axis is clamped by itself, so the direction can change: (3, 1) clamped to -1..1 becomes
    // (1, 1).
    FVector2D ClampAxes(double MinAxisValue, double MaxAxisValue) const
    {
        return {FMath::Clamp(X, MinAxisValue, MaxAxisValue), FMath::Clamp(Y, MinAxisValue, MaxAxisValue)};
    }

    // "X=1.000 Y=2.000"
    FString ToString() const;
};

inline constexpr FVector2D FVector2D::ZeroVector{0.0, 0.0};
inline constexpr FVector2D FVector2D::UnitVector{1.0, 1.0};

uint32 GetTypeHash(const FVector2D& V);
