// FTransform: composition, inverses, axes, comparison and matrices.
#include "Core/Transform.h"

namespace
{
// 1 / Scale per axis, 0 where the scale is (nearly) zero.
FVector SafeReciprocal(const FVector& Scale)
{
    const auto Reciprocal = [](double Value) {
        // Tests the magnitude, so a mirroring scale keeps its sign: -2 gives -0.5. Returning 0 for
        // a flattened axis keeps infinities and NaN out of the products built on it.
        return FMath::Abs(Value) <= UE_DOUBLE_SMALL_NUMBER ? 0.0 : 1.0 / Value;
    };
    return {Reciprocal(Scale.X), Reciprocal(Scale.Y), Reciprocal(Scale.Z)};
}
}

FVector FTransform::InverseTransformPosition(const FVector& V) const
{
    // Undoes TransformPosition in reverse order: translation, rotation, then scale. With scale 2
    // and translation (10,0,0), the point (1,0,0) maps to (12,0,0), and back as (12 - 10) * 0.5 =
    // 1.
    return Rotation.UnrotateVector(V - Translation) * SafeReciprocal(Scale3D);
}

FVector FTransform::InverseTransformVector(const FVector& V) const
{
    // Translation plays no part, because a direction or offset has no position.
    return Rotation.UnrotateVector(V) * SafeReciprocal(Scale3D);
}

FTransform FTransform::Inverse() const
{
    const FQuat InverseRotation = Rotation.Inverse();
    const FVector InverseScale = SafeReciprocal(Scale3D);
    // The result also applies its translation last, so the negated translation must first be
    // rotated and scaled. For scale 2 and translation (10,0,0) it becomes (-5,0,0): 12 * 0.5 - 5 =
    // 1.
    return FTransform(InverseRotation, InverseRotation.RotateVector(-Translation) * InverseScale, InverseScale);
}

FTransform FTransform::GetRelativeTransform(const FTransform& Other) const
{
    return FRelativeTransformer(Other).ToRelative(*this);
}

// Copies what it needs from Frame, so later changes to Frame do not affect this object.
FRelativeTransformer::FRelativeTransformer(const FTransform& Frame)
    : InverseRotation(Frame.GetRotation().Inverse()), FrameTranslation(Frame.GetTranslation()),
      InverseScale(SafeReciprocal(Frame.GetScale3D()))
{
}

FVector FTransform::GetUnitAxis(EAxis::Type Axis) const
{
    switch (Axis)
    {
    case EAxis::X:
        return Rotation.GetAxisX();
    case EAxis::Y:
        return Rotation.GetAxisY();
    case EAxis::Z:
        return Rotation.GetAxisZ();
    // Listed instead of a default label, so compilers can warn when a new axis is not handled.
    case EAxis::None:
        break;
    }
    return FVector::ZeroVector;
}

FVector FTransform::GetScaledAxis(EAxis::Type Axis) const
{
    switch (Axis)
    {
    case EAxis::X:
        // A negative scale reverses the axis and a zero scale gives the zero vector, so the result
        // is not always usable as a direction.
        return Rotation.GetAxisX() * Scale3D.X;
    case EAxis::Y:
        return Rotation.GetAxisY() * Scale3D.Y;
    case EAxis::Z:
        return Rotation.GetAxisZ() * Scale3D.Z;
    case EAxis::None:
        break;
    }
    return FVector::ZeroVector;
}

bool FTransform::Equals(const FTransform& Other, double Tolerance) const
{
    // One absolute Tolerance serves rotation, translation and scale alike, although their units
    // differ.
    return Rotation.Equals(Other.Rotation, Tolerance) && Translation.Equals(Other.Translation, Tolerance) &&
           Scale3D.Equals(Other.Scale3D, Tolerance);
}

FMatrix FTransform::ToMatrixWithScale() const
{
    FMatrix Result = FRotationMatrix::Make(Rotation);
    // Reads the axis back from the rotation matrix and stretches it, so each axis carries its own
    // scale factor.
    Result.SetAxis(EAxis::X, Result.GetScaledAxis(EAxis::X) * Scale3D.X);
    Result.SetAxis(EAxis::Y, Result.GetScaledAxis(EAxis::Y) * Scale3D.Y);
    Result.SetAxis(EAxis::Z, Result.GetScaledAxis(EAxis::Z) * Scale3D.Z);
    Result.SetOrigin(Translation);
    return Result;
}

FMatrix FTransform::ToMatrixNoScale() const
{
    FMatrix Result = FRotationMatrix::Make(Rotation);
    Result.SetOrigin(Translation);
    return Result;
}

FString FTransform::ToString() const
{
    const FRotator Rotator = Rotation.Rotator();
    return FString::Printf("%f,%f,%f|%f,%f,%f|%f,%f,%f", Translation.X, Translation.Y, Translation.Z, Rotator.Pitch,
                           Rotator.Yaw, Rotator.Roll, Scale3D.X, Scale3D.Y, Scale3D.Z);
}
