// FRotator: axis wrapping, comparison, direction, quaternion and vector rotation.
#include "Core/Rotator.h"

#include "Core/Matrix.h"
#include "Core/Quat.h"

#include <cmath>

FRotator::FRotator(const FQuat& Quat) : FRotator(Quat.Rotator())
{
}

bool FRotator::Equals(const FRotator& R, double Tolerance) const
{
    return FMath::Abs(NormalizeAxis(Pitch - R.Pitch)) <= Tolerance &&
           FMath::Abs(NormalizeAxis(Yaw - R.Yaw)) <= Tolerance &&
           FMath::Abs(NormalizeAxis(Roll - R.Roll)) <= Tolerance;
}

bool FRotator::IsNearlyZero(double Tolerance) const
{
    return FMath::Abs(NormalizeAxis(Pitch)) <= Tolerance && FMath::Abs(NormalizeAxis(Yaw)) <= Tolerance &&
           FMath::Abs(NormalizeAxis(Roll)) <= Tolerance;
}

FVector FRotator::Vector() const
{
    // Wrapping first keeps the trigonometry's argument small, so large angles lose no precision.
    const double PitchRadians = FMath::DegreesToRadians(std::fmod(Pitch, 360.0));
    const double YawRadians = FMath::DegreesToRadians(std::fmod(Yaw, 360.0));
    const double CosPitch = FMath::Cos(PitchRadians);
    return {CosPitch * FMath::Cos(YawRadians), CosPitch * FMath::Sin(YawRadians), FMath::Sin(PitchRadians)};
}

FQuat FRotator::Quaternion() const
{
    // Yaw about +Z, then pitch and roll as turns about -Y and -X (nose up, right side down), composed as
    // yaw * pitch * roll from the half angles.
    const double DegreesToHalfRadians = UE_DOUBLE_PI / 360.0;
    const double HalfPitch = std::fmod(Pitch, 360.0) * DegreesToHalfRadians;
    const double HalfYaw = std::fmod(Yaw, 360.0) * DegreesToHalfRadians;
    const double HalfRoll = std::fmod(Roll, 360.0) * DegreesToHalfRadians;
    const double SP = FMath::Sin(HalfPitch);
    const double CP = FMath::Cos(HalfPitch);
    const double SY = FMath::Sin(HalfYaw);
    const double CY = FMath::Cos(HalfYaw);
    const double SR = FMath::Sin(HalfRoll);
    const double CR = FMath::Cos(HalfRoll);
    return FQuat(CR * SP * SY - SR * CP * CY, -CR * SP * CY - SR * CP * SY, CR * CP * SY - SR * SP * CY,
                 CR * CP * CY + SR * SP * SY);
}

FVector FRotator::RotateVector(const FVector& V) const
{
    return FRotationMatrix(*this).TransformVector(V);
}

FVector FRotator::UnrotateVector(const FVector& V) const
{
    // The inverse of a rotation matrix is its transpose: project onto each axis.
    const FRotationMatrix Rotation(*this);
    return {V | Rotation.GetScaledAxis(EAxis::X), V | Rotation.GetScaledAxis(EAxis::Y),
            V | Rotation.GetScaledAxis(EAxis::Z)};
}

FRotator FRotator::GetInverse() const
{
    return Quaternion().Inverse().Rotator();
}

FRotator FRotator::Clamp() const
{
    return {ClampAxis(Pitch), ClampAxis(Yaw), ClampAxis(Roll)};
}

FRotator FRotator::GetNormalized() const
{
    return {NormalizeAxis(Pitch), NormalizeAxis(Yaw), NormalizeAxis(Roll)};
}

void FRotator::Normalize()
{
    *this = GetNormalized();
}

namespace
{
template <typename T>
T ClampAxisTo360(T Angle)
{
    Angle = std::fmod(Angle, T(360));
    if (Angle < T(0))
    {
        Angle += T(360);
    }
    // A tiny negative remainder plus 360 rounds to 360 itself, which is 0 again.
    return Angle >= T(360) ? T(0) : Angle;
}

template <typename T>
T NormalizeAxisTo180(T Angle)
{
    Angle = ClampAxisTo360(Angle);
    return Angle > T(180) ? Angle - T(360) : Angle;
}
}

double FRotator::ClampAxis(double Angle)
{
    return ClampAxisTo360(Angle);
}

float FRotator::ClampAxis(float Angle)
{
    return ClampAxisTo360(Angle);
}

double FRotator::NormalizeAxis(double Angle)
{
    return NormalizeAxisTo180(Angle);
}

float FRotator::NormalizeAxis(float Angle)
{
    return NormalizeAxisTo180(Angle);
}

FString FRotator::ToString() const
{
    return FString::Printf("P=%f Y=%f R=%f", Pitch, Yaw, Roll);
}
