// FIntPoint: a pair of int32 coordinates (pixel positions, sizes).
#pragma once

#include "Core/CoreTypes.h"
#include "Core/Hash.h"
#include "Core/MathUtility.h"
#include "Core/String.h"

// A plain value type whose operators work on X and Y separately and return new points; the
// compound forms assign the result of the matching plain operator. Equality and GetTypeHash both
// use exactly X and Y, so equal points hash alike, as hashed containers require. Apart from
// SizeSquared and Size, arithmetic stays in int32, and results must fit that range.
struct FIntPoint
{
    int32 X = 0;
    int32 Y = 0;

    static const FIntPoint ZeroValue;
    static const FIntPoint NoneValue;

    constexpr FIntPoint() = default;
    constexpr FIntPoint(int32 InX, int32 InY) : X(InX), Y(InY) {}
    // Explicit, so a lone integer never turns into a point unnoticed; FIntPoint(4) is (4, 4).
    explicit constexpr FIntPoint(int32 InXY) : X(InXY), Y(InXY) {}

    constexpr FIntPoint operator+(const FIntPoint& Other) const { return {X + Other.X, Y + Other.Y}; }
    constexpr FIntPoint operator-(const FIntPoint& Other) const { return {X - Other.X, Y - Other.Y}; }
    constexpr FIntPoint operator*(int32 Scale) const { return {X * Scale, Y * Scale}; }
    // Integer division, truncating toward zero like int32's own.
    constexpr FIntPoint operator/(int32 Divisor) const { return {X / Divisor, Y / Divisor}; }
    // The sum is complete before it is assigned, so adding a point to itself works: (2, 3) becomes
    // (4, 6).
    constexpr FIntPoint& operator+=(const FIntPoint& Other) { return *this = *this + Other; }
    constexpr FIntPoint& operator-=(const FIntPoint& Other) { return *this = *this - Other; }
    constexpr FIntPoint& operator*=(int32 Scale) { return *this = *this * Scale; }
    constexpr bool operator==(const FIntPoint& Other) const { return X == Other.X && Y == Other.Y; }
    constexpr bool operator!=(const FIntPoint& Other) const { return !(*this == Other); }

    // Each axis is chosen on its own, so the result may equal neither input: (1, 5) and (4, 2)
    // give (1, 2).
    constexpr FIntPoint ComponentMin(const FIntPoint& Other) const
    {
        return {FMath::Min(X, Other.X), FMath::Min(Y, Other.Y)};
    }
    constexpr FIntPoint ComponentMax(const FIntPoint& Other) const
    {
        return {FMath::Max(X, Other.X), FMath::Max(Y, Other.Y)};
    }
    constexpr int32 GetMin() const { return FMath::Min(X, Y); }
    constexpr int32 GetMax() const { return FMath::Max(X, Y); }
    // In 64 bits, so that large coordinates cannot overflow.
    constexpr int64 SizeSquared() const { return int64(X) * X + int64(Y) * Y; }
    // (3, 4) gives 25 and then 5.
    double Size() const { return FMath::Sqrt(static_cast<double>(SizeSquared())); }

    // "X=1 Y=2"
    FString ToString() const { return FString::Printf("X=%d Y=%d", X, Y); }
};

// Defined after the struct because a constexpr member of its own type needs the complete type;
// inline lets many sources include the header.
inline constexpr FIntPoint FIntPoint::ZeroValue{0, 0};
inline constexpr FIntPoint FIntPoint::NoneValue{INDEX_NONE, INDEX_NONE};

inline uint32 GetTypeHash(const FIntPoint& Point)
{
    // HashCombine treats its arguments differently, so swapped coordinates such as (1, 2) and (2,
    // 1) do not collide by design.
    return HashCombine(GetTypeHash(Point.X), GetTypeHash(Point.Y));
}
