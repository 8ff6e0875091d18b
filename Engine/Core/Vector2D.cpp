// FVector2D: normalising, rotating, conversions and text.
#include "Core/Vector2D.h"

#include "Core/Hash.h"
#include "Core/IntPoint.h"
#include "Core/Vector.h"

// Holds the vector code kept out of line: conversions that need the full FVector and FIntPoint
// types, normalising, rotating, text and hashing.
FVector2D::FVector2D(const FVector& V) : X(V.X), Y(V.Y)
{
}

FVector2D::FVector2D(const FIntPoint& Point) : X(Point.X), Y(Point.Y)
{
}

FVector2D FVector2D::GetSafeNormal(double Tolerance) const
{
    const double SquareSum = SizeSquared();
    if (SquareSum < Tolerance)
    {
        return ZeroVector;
    }
    return *this / FMath::Sqrt(SquareSum);
}

bool FVector2D::Normalize(double Tolerance)
{
    const double SquareSum = SizeSquared();
    // Strictly above, so with a Tolerance of 0 a zero vector is refused instead of being divided
    // by zero.
    if (SquareSum > Tolerance)
    {
        *this /= FMath::Sqrt(SquareSum);
        return true;
    }
    return false;
}

FVector2D FVector2D::GetRotated(double AngleDegrees) const
{
    const double Radians = FMath::DegreesToRadians(AngleDegrees);
    const double Sin = FMath::Sin(Radians);
    const double Cos = FMath::Cos(Radians);
    // Turning (1, 0) by 90 degrees gives about (0, 1).
    return {Cos * X - Sin * Y, Sin * X + Cos * Y};
}

FString FVector2D::ToString() const
{
    return FString::Printf("X=%.3f Y=%.3f", X, Y);
}

uint32 GetTypeHash(const FVector2D& V)
{
    return HashCombine(GetTypeHash(V.X), GetTypeHash(V.Y));
}
