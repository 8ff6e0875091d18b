// FMatrix: a 4x4 affine transform acting on row vectors (rows 0-2 the axes, row 3 the origin); rotation matrices.
#pragma once

#include "Core/CoreTypes.h"
#include "Core/MathUtility.h"
#include "Core/Quat.h"
#include "Core/Rotator.h"
#include "Core/String.h"
#include "Core/Vector.h"

namespace EAxis
{
enum Type
{
    None,
    X,
    Y,
    Z
};
}

// The storage order is also the column-major layout of the same transform for column vectors.
struct FMatrix
{
    double M[4][4] = {{1.0, 0.0, 0.0, 0.0}, {0.0, 1.0, 0.0, 0.0}, {0.0, 0.0, 1.0, 0.0}, {0.0, 0.0, 0.0, 1.0}};

    static const FMatrix Identity;

    // The identity.
    constexpr FMatrix() = default;
    // Rows from the three axes and the origin.
    constexpr FMatrix(const FVector& InX, const FVector& InY, const FVector& InZ, const FVector& InOrigin)
        : M{{InX.X, InX.Y, InX.Z, 0.0},
            {InY.X, InY.Y, InY.Z, 0.0},
            {InZ.X, InZ.Y, InZ.Z, 0.0},
            {InOrigin.X, InOrigin.Y, InOrigin.Z, 1.0}}
    {
    }

    // This transform followed by Other.
    FMatrix operator*(const FMatrix& Other) const;
    bool operator==(const FMatrix& Other) const;
    bool operator!=(const FMatrix& Other) const { return !(*this == Other); }
    bool Equals(const FMatrix& Other, double Tolerance = UE_DOUBLE_KINDA_SMALL_NUMBER) const;

    // Position with w = 1 (the origin is added); vector with w = 0.
    FVector TransformPosition(const FVector& V) const;
    FVector TransformVector(const FVector& V) const;

    // An axis as stored (with any scale), or normalised; the zero vector for EAxis::None.
    FVector GetScaledAxis(EAxis::Type Axis) const;
    FVector GetUnitAxis(EAxis::Type Axis) const { return GetScaledAxis(Axis).GetSafeNormal(); }
    void GetUnitAxes(FVector& OutX, FVector& OutY, FVector& OutZ) const;
    void SetAxis(EAxis::Type Axis, const FVector& Value);
    FVector GetOrigin() const { return {M[3][0], M[3][1], M[3][2]}; }
    void SetOrigin(const FVector& Origin);
    FMatrix GetTransposed() const;

    // The rotation held by the axes, scale removed.
    FRotator Rotator() const;
    FQuat ToQuat() const;

    FString ToString() const;
};

inline constexpr FMatrix FMatrix::Identity{};

// The rotation of a rotator as a matrix: rows are its forward (X), right (Y) and up (Z) axes.
struct FRotationMatrix : FMatrix
{
    explicit FRotationMatrix(const FRotator& Rotation);

    static FMatrix Make(const FRotator& Rotation) { return FRotationMatrix(Rotation); }
    static FMatrix Make(const FQuat& Rotation);

    // A rotation whose given axis points along the (normalised) argument. With one axis, the others are built
    // from the world up (0, 0, 1), or from (1, 0, 0) when the axis is nearly vertical. With two, the first is
    // kept and the second is made perpendicular to it; a second axis parallel to the first is ignored.
    static FMatrix MakeFromX(const FVector& XAxis);
    static FMatrix MakeFromY(const FVector& YAxis);
    static FMatrix MakeFromZ(const FVector& ZAxis);
    static FMatrix MakeFromXY(const FVector& XAxis, const FVector& YAxis);
    static FMatrix MakeFromXZ(const FVector& XAxis, const FVector& ZAxis);
    static FMatrix MakeFromYX(const FVector& YAxis, const FVector& XAxis);
    static FMatrix MakeFromYZ(const FVector& YAxis, const FVector& ZAxis);
    static FMatrix MakeFromZX(const FVector& ZAxis, const FVector& XAxis);
    static FMatrix MakeFromZY(const FVector& ZAxis, const FVector& YAxis);
};
