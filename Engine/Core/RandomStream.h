// FRandomStream: a seeded, reproducible stream of random numbers over one 32-bit state.
#pragma once

#include "Core/CoreTypes.h"
#include "Core/Vector.h"

// A cone to draw many directions from: its axis with the axis's right and up, and its half angle's cosine, worked out
// once. The axis's right and up are those of its rotator, without roll; a vertical axis takes its right from +X.
struct FRandomCone
{
    FRandomCone(const FVector& Direction, double ConeHalfAngleRadians);

    // Direction normalised; zero for a zero Direction.
    FVector Axis;
    FVector Right;
    FVector Up;
    double OneMinusCosHalfAngle = 0.0;
    // False for a half angle of 0 or less (or NaN): such a cone draws nothing.
    bool bDraws = false;
};

// Every draw first advances the state as Seed * 196314165 + 907633515 (mod 2^32); a fraction puts the state's top
// 23 bits under the exponent of 1.0f and subtracts 1, which gives a float in [0, 1). The same initial seed always
// gives the same sequence.
class FRandomStream
{
public:
    // Seed 0.
    FRandomStream() = default;
    explicit FRandomStream(int32 InSeed) { Initialize(InSeed); }

    // Sets both the initial and the current seed.
    void Initialize(int32 InSeed);
    // Back to the initial seed: the sequence starts over.
    void Reset() { Seed = InitialSeed; }
    int32 GetInitialSeed() const { return static_cast<int32>(InitialSeed); }
    int32 GetCurrentSeed() const { return static_cast<int32>(Seed); }

    // In [0, 1).
    float GetFraction();
    float FRand() { return GetFraction(); }
    // The advanced state itself.
    uint32 GetUnsignedInt();
    // Min + (Max - Min) × fraction.
    float FRandRange(float MinValue, float MaxValue) { return MinValue + (MaxValue - MinValue) * GetFraction(); }
    // In [0, Count); 0 without a draw when Count <= 0.
    int32 RandHelper(int32 Count);
    // Min to Max, both included; Min without a draw when Max < Min.
    int32 RandRange(int32 MinValue, int32 MaxValue);
    float RandRange(float MinValue, float MaxValue) { return FRandRange(MinValue, MaxValue); }

    // A direction uniform over the unit sphere (two draws: the angle around Z, then the height).
    FVector GetUnitVector();
    FVector VRand() { return GetUnitVector(); }
    // A direction uniform over the cap of the cone around Direction with the given half angle in radians. Two
    // draws: the first the angle around the axis, the second the angle from it. A half angle of 0 or less (or
    // NaN) draws nothing and returns Direction normalised; a zero Direction gives the zero vector.
    FVector VRandCone(const FVector& Direction, double ConeHalfAngleRadians)
    {
        return VRandCone(FRandomCone(Direction, ConeHalfAngleRadians));
    }
    // The same draw from a cone worked out beforehand, for many draws around one axis.
    FVector VRandCone(const FRandomCone& Cone);

private:
    void MutateSeed() { Seed = Seed * 196314165u + 907633515u; }

    uint32 InitialSeed = 0;
    uint32 Seed = 0;
};
