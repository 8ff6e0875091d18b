// FQuat: construction, normalising, rotating vectors, angles and spherical interpolation.
#include "Core/Quat.h"

#include "Core/Matrix.h"
#include "Core/Rotator.h"

// Builds and reads rotations on top of the component arithmetic of FQuat. The axis and angle
// methods treat W as the cosine of half the turn, so they expect a unit quaternion. Conversion to
// a rotator goes through the rotation matrix. Interpolation has two stages: MakeSlerpArc works out
// what depends on the two ends alone, then the Slerp overload taking that arc applies Alpha; the
// shorter overload chains both.
FQuat::FQuat(const FRotator& Rotator) : FQuat(Rotator.Quaternion())
{
}

// Axis is not normalised here, so its length carries into X, Y and Z. A quarter turn about +Z has
// a half angle of 45 degrees: Z and W are both about 0.7071.
FQuat::FQuat(const FVector& Axis, double AngleRadians)
{
    const double HalfAngle = 0.5 * AngleRadians;
    const double Sin = FMath::Sin(HalfAngle);
    X = Axis.X * Sin;
    Y = Axis.Y * Sin;
    Z = Axis.Z * Sin;
    W = FMath::Cos(HalfAngle);
}

bool FQuat::Equals(const FQuat& Q, double Tolerance) const
{
    const auto Within = [Tolerance](const FQuat& D) {
        return FMath::Abs(D.X) <= Tolerance && FMath::Abs(D.Y) <= Tolerance && FMath::Abs(D.Z) <= Tolerance &&
               FMath::Abs(D.W) <= Tolerance;
    };
    // The difference vanishes when the signs agree, the sum when one is the negative of the other.
    return Within(*this - Q) || Within(*this + Q);
}

void FQuat::Normalize(double Tolerance)
{
    const double SquareSum = SizeSquared();
    // A NaN sum fails this comparison and so also ends as the identity.
    if (SquareSum >= Tolerance)
    {
        *this = *this * (1.0 / FMath::Sqrt(SquareSum));
    }
    else
    {
        *this = Identity;
    }
}

FQuat FQuat::GetNormalized(double Tolerance) const
{
    FQuat Result(*this);
    Result.Normalize(Tolerance);
    return Result;
}

FRotator FQuat::Rotator() const
{
    return ToMatrix().Rotator();
}

FMatrix FQuat::ToMatrix() const
{
    return FRotationMatrix::Make(*this);
}

double FQuat::GetAngle() const
{
    return 2.0 * FMath::Acos(W);
}

FVector FQuat::GetRotationAxis() const
{
    // Rounding can push W * W just past 1; the Max keeps the root real.
    const double SinHalfAngle = FMath::Sqrt(FMath::Max(1.0 - W * W, 0.0));
    if (SinHalfAngle >= UE_DOUBLE_KINDA_SMALL_NUMBER)
    {
        return FVector(X, Y, Z) / SinHalfAngle;
    }
    return FVector::XAxisVector;
}

void FQuat::ToAxisAndAngle(FVector& OutAxis, double& OutAngle) const
{
    OutAxis = GetRotationAxis();
    OutAngle = GetAngle();
}

double FQuat::AngularDistance(const FQuat& Q) const
{
    const double Inner = *this | Q;
    // The double-angle formula turns the half-angle cosine into that of the whole angle, and
    // squaring drops the sign, so Q and -Q measure alike. An Inner of 0.7071 gives acos(0), 90
    // degrees.
    return FMath::Acos(2.0 * Inner * Inner - 1.0);
}

FQuat FQuat::Slerp(const FQuat& A, const FQuat& B, double Alpha)
{
    return Slerp(A, B, Alpha, MakeSlerpArc(A, B));
}

FQuat::FSlerpArc FQuat::MakeSlerpArc(const FQuat& A, const FQuat& B)
{
    const double RawCosine = A | B;
    // Q and -Q are the same rotation: going toward whichever is nearer takes the shorter arc.
    const double Cosine = FMath::Abs(RawCosine);
    FSlerpArc Arc;
    Arc.bTowardNegatedB = RawCosine < 0.0;
    // Near 1 the sine approaches 0 and its inverse would blow up; the linear weights are close
    // enough there.
    if (Cosine < 0.9999)
    {
        Arc.bCurved = true;
        Arc.Omega = FMath::Acos(Cosine);
        Arc.InverseSine = 1.0 / FMath::Sin(Arc.Omega);
    }
    return Arc;
}

FQuat FQuat::Slerp(const FQuat& A, const FQuat& B, double Alpha, const FSlerpArc& Arc)
{
    double ScaleA = 1.0 - Alpha;
    double ScaleB = Alpha;
    if (Arc.bCurved)
    {
        ScaleA = FMath::Sin((1.0 - Alpha) * Arc.Omega) * Arc.InverseSine;
        ScaleB = FMath::Sin(Alpha * Arc.Omega) * Arc.InverseSine;
    }
    if (Arc.bTowardNegatedB)
    {
        ScaleB = -ScaleB;
    }
    // Linear weights cut the chord and leave a length below 1, so the blend is rescaled.
    return (A * ScaleA + B * ScaleB).GetNormalized();
}

FString FQuat::ToString() const
{
    return FString::Printf("X=%.9f Y=%.9f Z=%.9f W=%.9f", X, Y, Z, W);
}
