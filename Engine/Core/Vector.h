// FVector: the engine's three-component double vector (X forward, Y right, Z up; centimetres), and FVector3f.
#pragma once

#include "Core/Assert.h"
#include "Core/CoreTypes.h"
#include "Core/MathUtility.h"
#include "Core/String.h"
#include "Core/Vector2D.h"

struct FRotator;
struct FQuat;
struct FVector;

// The single-precision twin, for data that is stored or computed in floats; converts explicitly.
struct FVector3f
{
    float X = 0.0f;
    float Y = 0.0f;
    float Z = 0.0f;

    constexpr FVector3f() = default;
    constexpr FVector3f(float InX, float InY, float InZ) : X(InX), Y(InY), Z(InZ) {}
    explicit constexpr FVector3f(const FVector& V);

    constexpr bool operator==(const FVector3f& V) const { return X == V.X && Y == V.Y && Z == V.Z; }
    constexpr bool operator!=(const FVector3f& V) const { return !(*this == V); }
};

struct FVector
{
    double X = 0.0;
    double Y = 0.0;
    double Z = 0.0;

    static const FVector ZeroVector;
    static const FVector OneVector;
    static const FVector UpVector;
    static const FVector DownVector;
    static const FVector ForwardVector;
    static const FVector BackwardVector;
    static const FVector RightVector;
    static const FVector LeftVector;
    static const FVector XAxisVector;
    static const FVector YAxisVector;
    static const FVector ZAxisVector;

    constexpr FVector() = default;
    constexpr FVector(double InX, double InY, double InZ) : X(InX), Y(InY), Z(InZ) {}
    explicit constexpr FVector(double InF) : X(InF), Y(InF), Z(InF) {}
    explicit constexpr FVector(EForceInit) {}
    constexpr FVector(const FVector2D& V, double InZ) : X(V.X), Y(V.Y), Z(InZ) {}
    explicit constexpr FVector(const FVector3f& V) : X(V.X), Y(V.Y), Z(V.Z) {}

    constexpr FVector operator+(const FVector& V) const { return {X + V.X, Y + V.Y, Z + V.Z}; }
    constexpr FVector operator-(const FVector& V) const { return {X - V.X, Y - V.Y, Z - V.Z}; }
    constexpr FVector operator*(const FVector& V) const { return {X * V.X, Y * V.Y, Z * V.Z}; }
    constexpr FVector operator/(const FVector& V) const { return {X / V.X, Y / V.Y, Z / V.Z}; }
    constexpr FVector operator+(double Bias) const { return {X + Bias, Y + Bias, Z + Bias}; }
    constexpr FVector operator-(double Bias) const { return {X - Bias, Y - Bias, Z - Bias}; }
    constexpr FVector operator*(double Scale) const { return {X * Scale, Y * Scale, Z * Scale}; }
    constexpr FVector operator/(double Scale) const { return {X / Scale, Y / Scale, Z / Scale}; }
    constexpr FVector operator-() const { return {-X, -Y, -Z}; }
    friend constexpr FVector operator*(double Scale, const FVector& V) { return V * Scale; }

    constexpr FVector& operator+=(const FVector& V) { return *this = *this + V; }
    constexpr FVector& operator-=(const FVector& V) { return *this = *this - V; }
    constexpr FVector& operator*=(const FVector& V) { return *this = *this * V; }
    constexpr FVector& operator/=(const FVector& V) { return *this = *this / V; }
    constexpr FVector& operator*=(double Scale) { return *this = *this * Scale; }
    constexpr FVector& operator/=(double Scale) { return *this = *this / Scale; }

    // Exact comparison; see Equals for a tolerance.
    constexpr bool operator==(const FVector& V) const { return X == V.X && Y == V.Y && Z == V.Z; }
    constexpr bool operator!=(const FVector& V) const { return !(*this == V); }

    // Dot product.
    constexpr double operator|(const FVector& V) const { return X * V.X + Y * V.Y + Z * V.Z; }
    // Cross product.
    constexpr FVector operator^(const FVector& V) const
    {
        return {Y * V.Z - Z * V.Y, Z * V.X - X * V.Z, X * V.Y - Y * V.X};
    }

    double& operator[](int32 Index);
    double operator[](int32 Index) const;
    double& Component(int32 Index) { return (*this)[Index]; }
    double Component(int32 Index) const { return (*this)[Index]; }

    static constexpr double DotProduct(const FVector& A, const FVector& B) { return A | B; }
    static constexpr FVector CrossProduct(const FVector& A, const FVector& B) { return A ^ B; }
    static double Dist(const FVector& A, const FVector& B) { return (B - A).Size(); }
    static double Distance(const FVector& A, const FVector& B) { return Dist(A, B); }
    static constexpr double DistSquared(const FVector& A, const FVector& B) { return (B - A).SizeSquared(); }
    // Distances in the ground plane (X and Y only).
    static double Dist2D(const FVector& A, const FVector& B) { return (B - A).Size2D(); }
    static constexpr double DistSquared2D(const FVector& A, const FVector& B) { return (B - A).SizeSquared2D(); }
    // Removes from V its part along the plane's (unit) normal.
    static constexpr FVector VectorPlaneProject(const FVector& V, const FVector& PlaneNormal)
    {
        return V - V.ProjectOnToNormal(PlaneNormal);
    }

    double Size() const { return FMath::Sqrt(SizeSquared()); }
    double Length() const { return Size(); }
    constexpr double SizeSquared() const { return X * X + Y * Y + Z * Z; }
    constexpr double SquaredLength() const { return SizeSquared(); }
    double Size2D() const { return FMath::Sqrt(SizeSquared2D()); }
    constexpr double SizeSquared2D() const { return X * X + Y * Y; }

    constexpr double GetMax() const { return FMath::Max3(X, Y, Z); }
    constexpr double GetMin() const { return FMath::Min3(X, Y, Z); }
    constexpr double GetAbsMax() const { return FMath::Max3(FMath::Abs(X), FMath::Abs(Y), FMath::Abs(Z)); }
    constexpr FVector GetAbs() const { return {FMath::Abs(X), FMath::Abs(Y), FMath::Abs(Z)}; }
    constexpr FVector ComponentMin(const FVector& V) const
    {
        return {FMath::Min(X, V.X), FMath::Min(Y, V.Y), FMath::Min(Z, V.Z)};
    }
    constexpr FVector ComponentMax(const FVector& V) const
    {
        return {FMath::Max(X, V.X), FMath::Max(Y, V.Y), FMath::Max(Z, V.Z)};
    }

    // True when no component is larger than Tolerance in magnitude.
    bool IsNearlyZero(double Tolerance = UE_DOUBLE_KINDA_SMALL_NUMBER) const
    {
        return FMath::Abs(X) <= Tolerance && FMath::Abs(Y) <= Tolerance && FMath::Abs(Z) <= Tolerance;
    }
    constexpr bool IsZero() const { return X == 0.0 && Y == 0.0 && Z == 0.0; }
    bool IsNormalized() const { return FMath::Abs(1.0 - SizeSquared()) < UE_THRESH_VECTOR_NORMALIZED; }
    bool IsUnit(double LengthSquaredTolerance = UE_DOUBLE_KINDA_SMALL_NUMBER) const
    {
        return FMath::Abs(1.0 - SizeSquared()) < LengthSquaredTolerance;
    }
    bool Equals(const FVector& V, double Tolerance = UE_DOUBLE_KINDA_SMALL_NUMBER) const
    {
        return FMath::Abs(X - V.X) <= Tolerance && FMath::Abs(Y - V.Y) <= Tolerance &&
               FMath::Abs(Z - V.Z) <= Tolerance;
    }
    bool AllComponentsEqual(double Tolerance = UE_DOUBLE_KINDA_SMALL_NUMBER) const
    {
        return FMath::Abs(X - Y) <= Tolerance && FMath::Abs(X - Z) <= Tolerance &&
               FMath::Abs(Y - Z) <= Tolerance;
    }
    // True when any component is NaN or infinite.
    bool ContainsNaN() const { return !FMath::IsFinite(X) || !FMath::IsFinite(Y) || !FMath::IsFinite(Z); }

    // Scales to unit length and returns true, or leaves the vector as it is and returns false when its squared
    // length is not above Tolerance.
    bool Normalize(double Tolerance = UE_DOUBLE_SMALL_NUMBER);
    // The unit vector in this direction: the vector itself when its squared length is exactly 1, zero when the
    // squared length is below Tolerance.
    FVector GetSafeNormal(double Tolerance = UE_DOUBLE_SMALL_NUMBER) const;
    // The same in the ground plane: Z is dropped first, and the result's Z is 0.
    FVector GetSafeNormal2D(double Tolerance = UE_DOUBLE_SMALL_NUMBER) const;
    // Divides by the length without any check (NaN for the zero vector).
    FVector GetUnsafeNormal() const { return *this / Size(); }
    // This vector shortened to MaxSize when longer; zero when MaxSize is below 1e-4.
    FVector GetClampedToMaxSize(double MaxSize) const;
    // The same in the ground plane; Z is kept as it is.
    FVector GetClampedToMaxSize2D(double MaxSize) const;
    // This vector with its length brought into [MinSize, MaxSize]; a zero vector stays zero.
    FVector GetClampedToSize(double MinSize, double MaxSize) const;

    // The part of this vector along A (any length) or along a unit Normal.
    FVector ProjectOnTo(const FVector& A) const { return A * ((*this | A) / (A | A)); }
    constexpr FVector ProjectOnToNormal(const FVector& Normal) const { return Normal * (*this | Normal); }

    // Turned by AngleDegrees about a unit Axis, right-handed: about +Z, positive angles turn +X toward +Y.
    FVector RotateAngleAxis(double AngleDegrees, const FVector& Axis) const;

    // The rotator that points +X along this direction: pitch and yaw in degrees, roll 0; zero for a zero vector.
    FRotator Rotation() const;
    FRotator ToOrientationRotator() const;
    FQuat ToOrientationQuat() const;

    // "X=1.000 Y=2.000 Z=3.000"
    FString ToString() const;
};

inline constexpr FVector FVector::ZeroVector{0.0, 0.0, 0.0};
inline constexpr FVector FVector::OneVector{1.0, 1.0, 1.0};
inline constexpr FVector FVector::UpVector{0.0, 0.0, 1.0};
inline constexpr FVector FVector::DownVector{0.0, 0.0, -1.0};
inline constexpr FVector FVector::ForwardVector{1.0, 0.0, 0.0};
inline constexpr FVector FVector::BackwardVector{-1.0, 0.0, 0.0};
inline constexpr FVector FVector::RightVector{0.0, 1.0, 0.0};
inline constexpr FVector FVector::LeftVector{0.0, -1.0, 0.0};
inline constexpr FVector FVector::XAxisVector{1.0, 0.0, 0.0};
inline constexpr FVector FVector::YAxisVector{0.0, 1.0, 0.0};
inline constexpr FVector FVector::ZAxisVector{0.0, 0.0, 1.0};

inline constexpr FVector3f::FVector3f(const FVector& V)
    : X(static_cast<float>(V.X)), Y(static_cast<float>(V.Y)), Z(static_cast<float>(V.Z))
{
}

uint32 GetTypeHash(const FVector& V);
