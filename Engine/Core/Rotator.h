// FRotator: an orientation as pitch (about Y, nose up), yaw (about Z, toward +Y) and roll (about X) in degrees.
#pragma once

#include "Core/CoreTypes.h"
#include "Core/MathUtility.h"
#include "Core/String.h"
#include "Core/Vector.h"

struct FQuat;

// The three angles apply roll first, then pitch, then yaw. A rotator's forward, right and up axes are those of
// FRotationMatrix (Core/Matrix.h).
struct FRotator
{
    double Pitch = 0.0;
    double Yaw = 0.0;
    double Roll = 0.0;

    static const FRotator ZeroRotator;

    constexpr FRotator() = default;
    constexpr FRotator(double InPitch, double InYaw, double InRoll) : Pitch(InPitch), Yaw(InYaw), Roll(InRoll) {}
    explicit constexpr FRotator(double InF) : Pitch(InF), Yaw(InF), Roll(InF) {}
    explicit constexpr FRotator(EForceInit) {}
    explicit FRotator(const FQuat& Quat);

    constexpr FRotator operator+(const FRotator& R) const { return {Pitch + R.Pitch, Yaw + R.Yaw, Roll + R.Roll}; }
    constexpr FRotator operator-(const FRotator& R) const { return {Pitch - R.Pitch, Yaw - R.Yaw, Roll - R.Roll}; }
    constexpr FRotator operator*(double Scale) const { return {Pitch * Scale, Yaw * Scale, Roll * Scale}; }
    constexpr FRotator operator-() const { return {-Pitch, -Yaw, -Roll}; }
    friend constexpr FRotator operator*(double Scale, const FRotator& R) { return R * Scale; }
    constexpr FRotator& operator+=(const FRotator& R) { return *this = *this + R; }
    constexpr FRotator& operator-=(const FRotator& R) { return *this = *this - R; }
    constexpr FRotator& operator*=(double Scale) { return *this = *this * Scale; }

    // Exact comparison of the stored angles; see Equals for equivalent orientations.
    constexpr bool operator==(const FRotator& R) const { return Pitch == R.Pitch && Yaw == R.Yaw && Roll == R.Roll; }
    constexpr bool operator!=(const FRotator& R) const { return !(*this == R); }

    constexpr FRotator& Add(double DeltaPitch, double DeltaYaw, double DeltaRoll)
    {
        Pitch += DeltaPitch;
        Yaw += DeltaYaw;
        Roll += DeltaRoll;
        return *this;
    }

    // True when each axis, taken the short way round, differs by at most Tolerance degrees (359.9 equals -0.1).
    bool Equals(const FRotator& R, double Tolerance = UE_DOUBLE_KINDA_SMALL_NUMBER) const;
    bool IsNearlyZero(double Tolerance = UE_DOUBLE_KINDA_SMALL_NUMBER) const;
    constexpr bool IsZero() const { return Pitch == 0.0 && Yaw == 0.0 && Roll == 0.0; }
    bool ContainsNaN() const
    {
        return !FMath::IsFinite(Pitch) || !FMath::IsFinite(Yaw) || !FMath::IsFinite(Roll);
    }

    // The forward (+X) direction of this orientation: (cos P cos Y, cos P sin Y, sin P).
    FVector Vector() const;
    FQuat Quaternion() const;
    // (Roll, Pitch, Yaw) as a vector, the order of the axes they turn about.
    constexpr FVector Euler() const { return {Roll, Pitch, Yaw}; }
    FVector RotateVector(const FVector& V) const;
    FVector UnrotateVector(const FVector& V) const;
    // The rotator that undoes this one.
    FRotator GetInverse() const;

    // Each axis into [0, 360).
    FRotator Clamp() const;
    FRotator GetDenormalized() const { return Clamp(); }
    // Each axis into (-180, 180].
    FRotator GetNormalized() const;
    void Normalize();

    // An angle in degrees into [0, 360).
    static double ClampAxis(double Angle);
    static float ClampAxis(float Angle);
    // An angle in degrees into (-180, 180].
    static double NormalizeAxis(double Angle);
    static float NormalizeAxis(float Angle);

    // "P=0.000000 Y=90.000000 R=0.000000"
    FString ToString() const;
};

inline constexpr FRotator FRotator::ZeroRotator{0.0, 0.0, 0.0};
