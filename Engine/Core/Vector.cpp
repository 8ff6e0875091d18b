// FVector: normalising, clamping, rotating, orientation and text.
#include "Core/Vector.h"

#include "Core/Hash.h"
#include "Core/Quat.h"
#include "Core/Rotator.h"

double& FVector::operator[](int32 Index)
{
    checkf(Index >= 0 && Index < 3, "FVector index out of range: %d", Index);
    // Everything except 0 and 1 selects Z, so only the check above tells a bad index from 2.
    return Index == 0 ? X : (Index == 1 ? Y : Z);
}

double FVector::operator[](int32 Index) const
{
    checkf(Index >= 0 && Index < 3, "FVector index out of range: %d", Index);
    return Index == 0 ? X : (Index == 1 ? Y : Z);
}

bool FVector::Normalize(double Tolerance)
{
    const double SquareSum = SizeSquared();
    // Tolerance applies to the squared length: 1e-8 rejects lengths up to 1e-4. A NaN sum also
    // fails this test and leaves the vector unchanged.
    if (SquareSum > Tolerance)
    {
        *this /= FMath::Sqrt(SquareSum);
        return true;
    }
    return false;
}

FVector FVector::GetSafeNormal(double Tolerance) const
{
    const double SquareSum = SizeSquared();
    if (SquareSum == 1.0)
    {
        return *this;
    }
    // Tolerance should be above zero: with 0, a zero vector would pass this test and be divided by
    // zero.
    if (SquareSum < Tolerance)
    {
        return ZeroVector;
    }
    return *this / FMath::Sqrt(SquareSum);
}

FVector FVector::GetSafeNormal2D(double Tolerance) const
{
    const double SquareSum = SizeSquared2D();
    if (SquareSum == 1.0)
    {
        return {X, Y, 0.0};
    }
    if (SquareSum < Tolerance)
    {
        return ZeroVector;
    }
    const double Length = FMath::Sqrt(SquareSum);
    // Only X and Y set the length, so (3,4,12) gives (0.6,0.8,0).
    return {X / Length, Y / Length, 0.0};
}

FVector FVector::GetClampedToMaxSize(double MaxSize) const
{
    // Also catches negative limits, whose sign would be lost in the squaring below.
    if (MaxSize < UE_DOUBLE_KINDA_SMALL_NUMBER)
    {
        return ZeroVector;
    }
    const double SquareSum = SizeSquared();
    // Comparing squares saves the square root for vectors already short enough. With MaxSize 2.5,
    // (3,4,0) is scaled by 0.5 to (1.5,2,0).
    if (SquareSum > FMath::Square(MaxSize))
    {
        return *this * (MaxSize / FMath::Sqrt(SquareSum));
    }
    return *this;
}

FVector FVector::GetClampedToMaxSize2D(double MaxSize) const
{
    if (MaxSize < UE_DOUBLE_KINDA_SMALL_NUMBER)
    {
        return {0.0, 0.0, Z};
    }
    const double SquareSum = SizeSquared2D();
    if (SquareSum > FMath::Square(MaxSize))
    {
        const double Scale = MaxSize / FMath::Sqrt(SquareSum);
        return {X * Scale, Y * Scale, Z};
    }
    return *this;
}

FVector FVector::GetClampedToSize(double MinSize, double MaxSize) const
{
    const double Length = Size();
    // Without a direction there is nothing to stretch, so the result is zero even when MinSize is
    // positive.
    if (Length <= UE_DOUBLE_SMALL_NUMBER)
    {
        return ZeroVector;
    }
    // A length of 5 with the range [10, 20] gives the factor 10 / 5 = 2.
    return *this * (FMath::Clamp(Length, MinSize, MaxSize) / Length);
}

FVector FVector::RotateAngleAxis(double AngleDegrees, const FVector& Axis) const
{
    // Rodrigues' rotation formula.
    const double Radians = FMath::DegreesToRadians(AngleDegrees);
    const double Sin = FMath::Sin(Radians);
    const double Cos = FMath::Cos(Radians);
    // The last term restores the part along Axis, which the turn must not change. Axis must be
    // unit length, or the terms are weighted wrongly. Turning +X by 90 degrees about +Z leaves
    // only the cross product, +Y.
    return *this * Cos + (Axis ^ *this) * Sin + Axis * ((Axis | *this) * (1.0 - Cos));
}

FRotator FVector::Rotation() const
{
    const double Yaw = FMath::RadiansToDegrees(FMath::Atan2(Y, X));
    // Size2D is never negative, so pitch stays within -90 to 90 degrees; straight up gives 90.
    const double Pitch = FMath::RadiansToDegrees(FMath::Atan2(Z, Size2D()));
    return FRotator(Pitch, Yaw, 0.0);
}

FRotator FVector::ToOrientationRotator() const
{
    return Rotation();
}

FQuat FVector::ToOrientationQuat() const
{
    return Rotation().Quaternion();
}

FString FVector::ToString() const
{
    return FString::Printf("X=%.3f Y=%.3f Z=%.3f", X, Y, Z);
}

uint32 GetTypeHash(const FVector& V)
{
    // Hashes the exact components, so vectors that merely pass Equals may hash differently.
    return HashCombine(HashCombine(GetTypeHash(V.X), GetTypeHash(V.Y)), GetTypeHash(V.Z));
}
