// FMatrix and FRotationMatrix: products, transforming, axes, conversion to rotations, and rotations from axes.
#include "Core/Matrix.h"

#include <cmath>

// Works with row vectors: rows 0 to 2 hold where the X, Y and Z axes go, and row 3 holds the
// translation. A product A * B therefore applies A first and B second. Conversions to FRotator and
// FQuat read the axis rows, and the FRotationMatrix constructor and Make fill the same rows from a
// rotator or a quaternion. The MakeFrom functions share one helper that builds a perpendicular
// frame from one or two directions, in which the first direction is kept and the second is
// adjusted.
FMatrix FMatrix::operator*(const FMatrix& Other) const
{
    FMatrix Result;
    for (int32 Row = 0; Row < 4; ++Row)
    {
        for (int32 Column = 0; Column < 4; ++Column)
        {
            Result.M[Row][Column] = M[Row][0] * Other.M[0][Column] + M[Row][1] * Other.M[1][Column] +
                                    M[Row][2] * Other.M[2][Column] + M[Row][3] * Other.M[3][Column];
        }
    }
    return Result;
}

bool FMatrix::operator==(const FMatrix& Other) const
{
    // Zero tolerance still treats 0 and -0 as equal, since their difference is zero.
    return Equals(Other, 0.0);
}

bool FMatrix::Equals(const FMatrix& Other, double Tolerance) const
{
    for (int32 Row = 0; Row < 4; ++Row)
    {
        for (int32 Column = 0; Column < 4; ++Column)
        {
            // Negated so that a NaN difference counts as unequal. That covers NaN entries and also
            // two equal infinities, whose difference is NaN.
            if (!(FMath::Abs(M[Row][Column] - Other.M[Row][Column]) <= Tolerance))
            {
                return false;
            }
        }
    }
    return true;
}

// Uses only the first three columns, so there is no perspective divide.
FVector FMatrix::TransformPosition(const FVector& V) const
{
    return TransformVector(V) + GetOrigin();
}

FVector FMatrix::TransformVector(const FVector& V) const
{
    // A weighted sum of the axis rows: (1, 0, 0) returns row 0 with its scale, and translation
    // plays no part.
    return {V.X * M[0][0] + V.Y * M[1][0] + V.Z * M[2][0], V.X * M[0][1] + V.Y * M[1][1] + V.Z * M[2][1],
            V.X * M[0][2] + V.Y * M[1][2] + V.Z * M[2][2]};
}

// The length of the returned row is the scale along that axis; None gives the zero vector.
FVector FMatrix::GetScaledAxis(EAxis::Type Axis) const
{
    switch (Axis)
    {
    case EAxis::X:
        return {M[0][0], M[0][1], M[0][2]};
    case EAxis::Y:
        return {M[1][0], M[1][1], M[1][2]};
    case EAxis::Z:
        return {M[2][0], M[2][1], M[2][2]};
    case EAxis::None:
        break;
    }
    return FVector::ZeroVector;
}

void FMatrix::GetUnitAxes(FVector& OutX, FVector& OutY, FVector& OutZ) const
{
    OutX = GetUnitAxis(EAxis::X);
    OutY = GetUnitAxis(EAxis::Y);
    OutZ = GetUnitAxis(EAxis::Z);
}

void FMatrix::SetAxis(EAxis::Type Axis, const FVector& Value)
{
    checkf(Axis != EAxis::None, "FMatrix::SetAxis needs an axis");
    // Relies on the enum numbering X, Y and Z as 1 to 3, which puts X in row 0. None would index
    // row -1, hence the check above.
    const int32 Row = static_cast<int32>(Axis) - 1;
    M[Row][0] = Value.X;
    M[Row][1] = Value.Y;
    M[Row][2] = Value.Z;
}

// The fourth entry of the row is left as it was.
void FMatrix::SetOrigin(const FVector& Origin)
{
    M[3][0] = Origin.X;
    M[3][1] = Origin.Y;
    M[3][2] = Origin.Z;
}

// For a pure rotation this is also the inverse. A translation would end up in the last column,
// where TransformPosition does not look.
FMatrix FMatrix::GetTransposed() const
{
    FMatrix Result;
    for (int32 Row = 0; Row < 4; ++Row)
    {
        for (int32 Column = 0; Column < 4; ++Column)
        {
            Result.M[Row][Column] = M[Column][Row];
        }
    }
    return Result;
}

FRotator FMatrix::Rotator() const
{
    const FVector XAxis = GetScaledAxis(EAxis::X);
    const FVector ZAxis = GetScaledAxis(EAxis::Z);
    // Atan2 depends only on ratios, so a positive scale on the axis does not matter, and the
    // non-negative Size2D keeps pitch within -90 to 90 degrees. With X straight up at (0, 0, 1),
    // yaw comes out as 0 and roll takes up the rest of the turn.
    const double PitchRadians = FMath::Atan2(XAxis.Z, XAxis.Size2D());
    const double YawRadians = FMath::Atan2(XAxis.Y, XAxis.X);
    // Roll is the turn of the up axis away from the up axis of the same pitch and yaw without roll.
    const FVector UnrolledY(-FMath::Sin(YawRadians), FMath::Cos(YawRadians), 0.0);
    const FVector UnrolledZ(-FMath::Sin(PitchRadians) * FMath::Cos(YawRadians),
                            -FMath::Sin(PitchRadians) * FMath::Sin(YawRadians), FMath::Cos(PitchRadians));
    // The two dot products are the sine and cosine of roll, times the length of ZAxis. At zero
    // pitch and yaw, a Z axis of (0, SR, CR) gives back the roll that the FRotationMatrix
    // constructor was given.
    const double RollRadians = FMath::Atan2(ZAxis | UnrolledY, ZAxis | UnrolledZ);
    return FRotator(FMath::RadiansToDegrees(PitchRadians), FMath::RadiansToDegrees(YawRadians),
                    FMath::RadiansToDegrees(RollRadians));
}

FQuat FMatrix::ToQuat() const
{
    FVector XAxis;
    FVector YAxis;
    FVector ZAxis;
    // The formulas below hold for a pure rotation, so the scale has to be taken out first.
    GetUnitAxes(XAxis, YAxis, ZAxis);
    // R[i][j] of the column-vector rotation is the stored [j][i]; pick the largest diagonal term for stability.
    const double Trace = XAxis.X + YAxis.Y + ZAxis.Z;
    FQuat Result;
    if (Trace > 0.0)
    {
        // S is four times W, since the trace of a rotation plus 1 equals 4W². Identity has trace
        // 3, so S is 4 and W is 1. Each branch solves for one component this way and divides by S
        // to get the others.
        const double S = FMath::Sqrt(Trace + 1.0) * 2.0;
        Result = FQuat((YAxis.Z - ZAxis.Y) / S, (ZAxis.X - XAxis.Z) / S, (XAxis.Y - YAxis.X) / S, 0.25 * S);
    }
    else if (XAxis.X > YAxis.Y && XAxis.X > ZAxis.Z)
    {
        // W may be zero here, so X is solved for instead. A half-turn about X has diagonal 1, -1,
        // -1, which gives S = 4, X = 1 and zero for the rest.
        const double S = FMath::Sqrt(1.0 + XAxis.X - YAxis.Y - ZAxis.Z) * 2.0;
        Result = FQuat(0.25 * S, (YAxis.X + XAxis.Y) / S, (ZAxis.X + XAxis.Z) / S, (YAxis.Z - ZAxis.Y) / S);
    }
    else if (YAxis.Y > ZAxis.Z)
    {
        const double S = FMath::Sqrt(1.0 + YAxis.Y - XAxis.X - ZAxis.Z) * 2.0;
        Result = FQuat((YAxis.X + XAxis.Y) / S, 0.25 * S, (ZAxis.Y + YAxis.Z) / S, (ZAxis.X - XAxis.Z) / S);
    }
    else
    {
        // For a true rotation the component chosen is at least about one half, which keeps S near
        // 2 or above and the divisions well conditioned.
        const double S = FMath::Sqrt(1.0 + ZAxis.Z - XAxis.X - YAxis.Y) * 2.0;
        Result = FQuat((ZAxis.X + XAxis.Z) / S, (ZAxis.Y + YAxis.Z) / S, 0.25 * S, (XAxis.Y - YAxis.X) / S);
    }
    // Takes out rounding error and the effect of axes that are not quite perpendicular.
    return Result.GetNormalized();
}

FString FMatrix::ToString() const
{
    FString Result;
    for (const auto& Row : M)
    {
        Result += FString::Printf("[%g %g %g %g] ", Row[0], Row[1], Row[2], Row[3]);
    }
    // Removes the blank that follows the last row.
    return Result.TrimEnd();
}

FRotationMatrix::FRotationMatrix(const FRotator& Rotation)
{
    // Whole turns are dropped while still in degrees, where they are exact: 720 becomes 0 before
    // the conversion to radians can round it.
    const double PitchRadians = FMath::DegreesToRadians(std::fmod(Rotation.Pitch, 360.0));
    const double YawRadians = FMath::DegreesToRadians(std::fmod(Rotation.Yaw, 360.0));
    const double RollRadians = FMath::DegreesToRadians(std::fmod(Rotation.Roll, 360.0));
    const double SP = FMath::Sin(PitchRadians);
    const double CP = FMath::Cos(PitchRadians);
    const double SY = FMath::Sin(YawRadians);
    const double CY = FMath::Cos(YawRadians);
    const double SR = FMath::Sin(RollRadians);
    const double CR = FMath::Cos(RollRadians);
    // The X axis depends on pitch and yaw alone, because roll turns the other two about it. Yaw 90
    // gives X = (0, 1, 0) and Y = (-1, 0, 0), up to rounding.
    SetAxis(EAxis::X, {CP * CY, CP * SY, SP});
    // Positive roll tips Y downward: roll 90 alone gives Y = (0, 0, -1) and Z = (0, 1, 0).
    SetAxis(EAxis::Y, {SR * SP * CY - CR * SY, SR * SP * SY + CR * CY, -SR * CP});
    SetAxis(EAxis::Z, {-(CR * SP * CY + SR * SY), CY * SR - CR * SP * SY, CR * CP});
}

// Rotation must have unit length, as nothing here normalises it. A quarter turn about Z has Z = W
// = 0.7071, so ZZ and WZ are both 1 and the X row becomes (0, 1, 0), the same as yaw 90 in the
// constructor.
FMatrix FRotationMatrix::Make(const FQuat& Rotation)
{
    const double X2 = Rotation.X + Rotation.X;
    const double Y2 = Rotation.Y + Rotation.Y;
    const double Z2 = Rotation.Z + Rotation.Z;
    const double XX = Rotation.X * X2;
    const double XY = Rotation.X * Y2;
    const double XZ = Rotation.X * Z2;
    const double YY = Rotation.Y * Y2;
    const double YZ = Rotation.Y * Z2;
    const double ZZ = Rotation.Z * Z2;
    const double WX = Rotation.W * X2;
    const double WY = Rotation.W * Y2;
    const double WZ = Rotation.W * Z2;
    return FMatrix({1.0 - (YY + ZZ), XY + WZ, XZ - WY}, {XY - WZ, 1.0 - (XX + ZZ), YZ + WX},
                   {XZ + WY, YZ - WX, 1.0 - (XX + YY)}, FVector::ZeroVector);
}

namespace
{
// Axes are numbered X 0, Y 1, Z 2; (0, 1, 2) in cyclic order has A x B = C.
FMatrix MakeFromSingleAxis(int32 Primary, const FVector& PrimaryAxis);

// PrimaryAxis keeps its direction exactly, while SecondaryAxis only chooses the plane its axis
// lies in. Neither needs unit length.
FMatrix MakeFromAxisPair(int32 Primary, int32 Secondary, const FVector& PrimaryAxis, const FVector& SecondaryAxis)
{
    const FVector P = PrimaryAxis.GetSafeNormal();
    // A direction too short to normalise gives identity. Testing this first also ends the call
    // when MakeFromSingleAxis passes on a zero axis.
    if (P.IsZero())
    {
        return FMatrix::Identity;
    }
    // The three indices add up to 3, so X (0) with Z (2) leaves Y (1).
    const int32 Third = 3 - Primary - Secondary;
    const bool bCyclic = Secondary == (Primary + 1) % 3;
    // The operand order keeps the frame's handedness: X then Y uses X x Y = Z, while X then Z has
    // to use Z x X = Y.
    const FVector T = (bCyclic ? P ^ SecondaryAxis : SecondaryAxis ^ P).GetSafeNormal();
    // The second direction is zero or parallel to the first and fixes no plane, so one is chosen
    // from P alone.
    if (T.IsZero())
    {
        return MakeFromSingleAxis(Primary, P);
    }
    // P and T are perpendicular unit vectors, so their product already has unit length.
    const FVector S = bCyclic ? T ^ P : P ^ T;
    FVector Axes[3];
    Axes[Primary] = P;
    Axes[Secondary] = S;
    Axes[Third] = T;
    return FMatrix(Axes[0], Axes[1], Axes[2], FVector::ZeroVector);
}

FMatrix MakeFromSingleAxis(int32 Primary, const FVector& PrimaryAxis)
{
    const FVector P = PrimaryAxis.GetSafeNormal();
    // The limit of 0.9999 is about 0.8 degrees from vertical. Closer than that, world up would be
    // nearly parallel to P, so the forward vector replaces it.
    const bool bNearlyVertical = FMath::Abs(P.Z) >= 1.0 - UE_DOUBLE_KINDA_SMALL_NUMBER;
    const FVector Up = bNearlyVertical ? FVector::ForwardVector : FVector::UpVector;
    // The world up stands in for Z, or for Y when Z itself is the given axis.
    const int32 Secondary = Primary == 2 ? 1 : 2;
    // Up is never parallel to a nonzero P, so this call does not fall back here again and the
    // mutual recursion stops.
    return MakeFromAxisPair(Primary, Secondary, P, Up);
}
}

// World up guides Z, so (1, 0, 0) gives identity.
FMatrix FRotationMatrix::MakeFromX(const FVector& XAxis)
{
    return MakeFromSingleAxis(0, XAxis);
}

FMatrix FRotationMatrix::MakeFromY(const FVector& YAxis)
{
    return MakeFromSingleAxis(1, YAxis);
}

// The helper direction goes to Y here. For (0, 0, 1) it is the forward vector, which gives Y = (1,
// 0, 0) and X = (0, -1, 0), not identity.
FMatrix FRotationMatrix::MakeFromZ(const FVector& ZAxis)
{
    return MakeFromSingleAxis(2, ZAxis);
}

// The order of the letters decides which axis is kept: X (1, 0, 0) with Y (1, 1, 0) straightens Y
// to (0, 1, 0), whereas MakeFromYX would keep that Y direction and turn X.
FMatrix FRotationMatrix::MakeFromXY(const FVector& XAxis, const FVector& YAxis)
{
    return MakeFromAxisPair(0, 1, XAxis, YAxis);
}

FMatrix FRotationMatrix::MakeFromXZ(const FVector& XAxis, const FVector& ZAxis)
{
    return MakeFromAxisPair(0, 2, XAxis, ZAxis);
}

FMatrix FRotationMatrix::MakeFromYX(const FVector& YAxis, const FVector& XAxis)
{
    return MakeFromAxisPair(1, 0, YAxis, XAxis);
}

FMatrix FRotationMatrix::MakeFromYZ(const FVector& YAxis, const FVector& ZAxis)
{
    return MakeFromAxisPair(1, 2, YAxis, ZAxis);
}

// Suits aligning to a surface normal while roughly keeping a heading: Z (0, 0, 1) with X (1, 0, 1)
// flattens X to (1, 0, 0).
FMatrix FRotationMatrix::MakeFromZX(const FVector& ZAxis, const FVector& XAxis)
{
    return MakeFromAxisPair(2, 0, ZAxis, XAxis);
}

FMatrix FRotationMatrix::MakeFromZY(const FVector& ZAxis, const FVector& YAxis)
{
    return MakeFromAxisPair(2, 1, ZAxis, YAxis);
}
