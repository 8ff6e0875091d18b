// FQuat: a rotation as a unit quaternion (X, Y, Z, W); A * B applies B first, then A.
#pragma once

#include "Core/CoreTypes.h"
#include "Core/MathUtility.h"
#include "Core/String.h"
#include "Core/Vector.h"

struct FRotator;
struct FMatrix;

struct FQuat
{
    double X = 0.0;
    double Y = 0.0;
    double Z = 0.0;
    double W = 1.0;

    static const FQuat Identity;

    // The identity rotation.
    constexpr FQuat() = default;
    explicit constexpr FQuat(EForceInit) {}
    constexpr FQuat(double InX, double InY, double InZ, double InW) : X(InX), Y(InY), Z(InZ), W(InW) {}
    explicit FQuat(const FRotator& Rotator);
    // A right-handed turn of AngleRadians about a unit Axis (about +Z, +X turns toward +Y).
    FQuat(const FVector& Axis, double AngleRadians);

    // The Hamilton product: the rotation Q followed by this one.
    constexpr FQuat operator*(const FQuat& Q) const
    {
        return {W * Q.X + X * Q.W + Y * Q.Z - Z * Q.Y, W * Q.Y - X * Q.Z + Y * Q.W + Z * Q.X,
                W * Q.Z + X * Q.Y - Y * Q.X + Z * Q.W, W * Q.W - X * Q.X - Y * Q.Y - Z * Q.Z};
    }
    constexpr FQuat& operator*=(const FQuat& Q) { return *this = *this * Q; }
    FVector operator*(const FVector& V) const { return RotateVector(V); }
    // Component-wise arithmetic, for blending.
    constexpr FQuat operator+(const FQuat& Q) const { return {X + Q.X, Y + Q.Y, Z + Q.Z, W + Q.W}; }
    constexpr FQuat operator-(const FQuat& Q) const { return {X - Q.X, Y - Q.Y, Z - Q.Z, W - Q.W}; }
    constexpr FQuat operator*(double Scale) const { return {X * Scale, Y * Scale, Z * Scale, W * Scale}; }
    constexpr FQuat operator-() const { return {-X, -Y, -Z, -W}; }
    // Dot product.
    constexpr double operator|(const FQuat& Q) const { return X * Q.X + Y * Q.Y + Z * Q.Z + W * Q.W; }

    // Exact comparison of the components; see Equals for the same rotation.
    constexpr bool operator==(const FQuat& Q) const { return X == Q.X && Y == Q.Y && Z == Q.Z && W == Q.W; }
    constexpr bool operator!=(const FQuat& Q) const { return !(*this == Q); }
    // True when both describe the same rotation within Tolerance per component (Q and -Q are the same rotation).
    bool Equals(const FQuat& Q, double Tolerance = UE_DOUBLE_KINDA_SMALL_NUMBER) const;
    bool IsIdentity(double Tolerance = UE_DOUBLE_SMALL_NUMBER) const { return Equals(Identity, Tolerance); }
    bool ContainsNaN() const
    {
        return !FMath::IsFinite(X) || !FMath::IsFinite(Y) || !FMath::IsFinite(Z) || !FMath::IsFinite(W);
    }

    constexpr double SizeSquared() const { return X * X + Y * Y + Z * Z + W * W; }
    double Size() const { return FMath::Sqrt(SizeSquared()); }
    bool IsNormalized() const { return FMath::Abs(1.0 - SizeSquared()) < UE_THRESH_QUAT_NORMALIZED; }
    // Scales to unit size; a quaternion whose squared size is below Tolerance becomes the identity.
    void Normalize(double Tolerance = UE_DOUBLE_SMALL_NUMBER);
    FQuat GetNormalized(double Tolerance = UE_DOUBLE_SMALL_NUMBER) const;
    // The opposite rotation (the conjugate; this quaternion must be normalised).
    constexpr FQuat Inverse() const { return {-X, -Y, -Z, W}; }

    // Inline: movement, collision and transforms rotate vectors many times a frame.
    constexpr FVector RotateVector(const FVector& V) const
    {
        // v' = v + 2w (q x v) + 2 q x (q x v), with q the vector part.
        const FVector Q(X, Y, Z);
        const FVector T = (Q ^ V) * 2.0;
        return V + T * W + (Q ^ T);
    }
    constexpr FVector UnrotateVector(const FVector& V) const { return Inverse().RotateVector(V); }
    FRotator Rotator() const;
    FMatrix ToMatrix() const;

    // The rotated unit axes: forward (+X), right (+Y) and up (+Z) of this rotation.
    FVector GetAxisX() const { return RotateVector(FVector::XAxisVector); }
    FVector GetAxisY() const { return RotateVector(FVector::YAxisVector); }
    FVector GetAxisZ() const { return RotateVector(FVector::ZAxisVector); }
    FVector GetForwardVector() const { return GetAxisX(); }
    FVector GetRightVector() const { return GetAxisY(); }
    FVector GetUpVector() const { return GetAxisZ(); }

    // The angle turned, in radians [0, 2pi], and the axis turned about ((1, 0, 0) for no turn).
    double GetAngle() const;
    FVector GetRotationAxis() const;
    void ToAxisAndAngle(FVector& OutAxis, double& OutAngle) const;
    // The smallest angle, in radians, that turns this rotation into Q.
    double AngularDistance(const FQuat& Q) const;

    // Spherical interpolation along the shorter arc from A (Alpha 0) to B (Alpha 1); the result is normalised.
    static FQuat Slerp(const FQuat& A, const FQuat& B, double Alpha);

    // What a spherical interpolation from A to B works out before Alpha matters, for many blends along one arc.
    struct FSlerpArc
    {
        // False when A and B are so close that they blend linearly.
        bool bCurved = false;
        // True when -B is nearer to A than B is.
        bool bTowardNegatedB = false;
        // The angle between A and the nearer of B and -B, and 1 / its sine (only when bCurved).
        double Omega = 0.0;
        double InverseSine = 0.0;
    };
    static FSlerpArc MakeSlerpArc(const FQuat& A, const FQuat& B);
    // Exactly Slerp(A, B, Alpha), with Arc from MakeSlerpArc(A, B).
    static FQuat Slerp(const FQuat& A, const FQuat& B, double Alpha, const FSlerpArc& Arc);

    // "X=0.000000000 Y=0.000000000 Z=0.000000000 W=1.000000000"
    FString ToString() const;
};

inline constexpr FQuat FQuat::Identity{0.0, 0.0, 0.0, 1.0};
