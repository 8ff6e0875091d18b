// Vectors that travel quantised in remote calls: in memory they are plain vectors; the wire form rounds them.
#pragma once

#include "Core/Vector.h"

// A location; the wire form keeps whole centimetres.
struct FVector_NetQuantize : public FVector
{
    constexpr FVector_NetQuantize() = default;
    constexpr FVector_NetQuantize(double InX, double InY, double InZ) : FVector(InX, InY, InZ) {}
    constexpr FVector_NetQuantize(const FVector& Vector) : FVector(Vector) {}
};

// A direction of unit length; the wire form keeps each component to 16 bits.
struct FVector_NetQuantizeNormal : public FVector
{
    constexpr FVector_NetQuantizeNormal() = default;
    constexpr FVector_NetQuantizeNormal(double InX, double InY, double InZ) : FVector(InX, InY, InZ) {}
    constexpr FVector_NetQuantizeNormal(const FVector& Vector) : FVector(Vector) {}
};
