// FRandomStream: the state's advance, the fraction draw and the draws built on it.
#include "Core/RandomStream.h"

#include "Core/MathUtility.h"

#include <bit>

void FRandomStream::Initialize(int32 InSeed)
{
    InitialSeed = static_cast<uint32>(InSeed);
    Seed = InitialSeed;
}

float FRandomStream::GetFraction()
{
    MutateSeed();
    // Exponent of 1.0f with the top 23 bits of the state as mantissa: a float in [1, 2).
    return std::bit_cast<float>(0x3F800000u | (Seed >> 9)) - 1.0f;
}

uint32 FRandomStream::GetUnsignedInt()
{
    MutateSeed();
    return Seed;
}

int32 FRandomStream::RandHelper(int32 Count)
{
    if (Count <= 0)
    {
        return 0;
    }
    // The fraction is below 1, so in double the product stays below Count.
    return static_cast<int32>(static_cast<double>(GetFraction()) * Count);
}

int32 FRandomStream::RandRange(int32 MinValue, int32 MaxValue)
{
    // In 64 bits: the full int32 range holds 2^32 values.
    const int64 Count = static_cast<int64>(MaxValue) - MinValue + 1;
    if (Count <= 0)
    {
        return MinValue;
    }
    const int64 Offset = static_cast<int64>(static_cast<double>(GetFraction()) * static_cast<double>(Count));
    return static_cast<int32>(MinValue + Offset);
}

FVector FRandomStream::GetUnitVector()
{
    // Heights are uniform over the sphere's axis, so angle around and height give a uniform direction.
    const double AroundZ = UE_DOUBLE_TWO_PI * GetFraction();
    const double CosFromZ = 1.0 - 2.0 * GetFraction();
    const double SinFromZ = FMath::Sqrt(FMath::Max(0.0, 1.0 - CosFromZ * CosFromZ));
    return {SinFromZ * FMath::Cos(AroundZ), SinFromZ * FMath::Sin(AroundZ), CosFromZ};
}

FRandomCone::FRandomCone(const FVector& Direction, double ConeHalfAngleRadians)
    : Axis(Direction.GetSafeNormal()), bDraws(ConeHalfAngleRadians > 0.0)
{
    if (!bDraws || Axis.IsZero())
    {
        return;
    }
    OneMinusCosHalfAngle = 1.0 - FMath::Cos(FMath::Min(ConeHalfAngleRadians, UE_DOUBLE_PI));
    Right = FVector(-Axis.Y, Axis.X, 0.0).GetSafeNormal();
    if (Right.IsZero())
    {
        Right = (Axis ^ FVector::ForwardVector).GetSafeNormal();
    }
    Up = Axis ^ Right;
}

FVector FRandomStream::VRandCone(const FRandomCone& Cone)
{
    if (!Cone.bDraws)
    {
        return Cone.Axis;
    }
    const double AroundAxis = UE_DOUBLE_TWO_PI * GetFraction();
    const double FromAxisFraction = GetFraction();
    if (Cone.Axis.IsZero())
    {
        return FVector::ZeroVector;
    }
    // Uniform over the cap: the cosine of the angle from the axis is uniform between cos(half angle) and 1.
    const double CosFromAxis = 1.0 - FromAxisFraction * Cone.OneMinusCosHalfAngle;
    const double SinFromAxis = FMath::Sqrt(FMath::Max(0.0, 1.0 - CosFromAxis * CosFromAxis));
    const FVector Result = Cone.Axis * CosFromAxis +
                           (Cone.Right * FMath::Cos(AroundAxis) + Cone.Up * FMath::Sin(AroundAxis)) * SinFromAxis;
    return Result.GetSafeNormal();
}
