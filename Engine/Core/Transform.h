// FTransform: scale, then rotation, then translation; A * B applies A first, then B.
#pragma once

#include "Core/CoreTypes.h"
#include "Core/Matrix.h"
#include "Core/Quat.h"
#include "Core/Rotator.h"
#include "Core/String.h"
#include "Core/Vector.h"

struct FTransform
{
    static const FTransform Identity;

    constexpr FTransform() = default;
    explicit constexpr FTransform(const FVector& InTranslation) : Translation(InTranslation) {}
    explicit constexpr FTransform(const FQuat& InRotation) : Rotation(InRotation) {}
    explicit FTransform(const FRotator& InRotation) : Rotation(InRotation.Quaternion()) {}
    constexpr FTransform(const FQuat& InRotation, const FVector& InTranslation,
                         const FVector& InScale3D = FVector::OneVector)
        : Rotation(InRotation), Translation(InTranslation), Scale3D(InScale3D)
    {
    }
    FTransform(const FRotator& InRotation, const FVector& InTranslation, const FVector& InScale3D = FVector::OneVector)
        : Rotation(InRotation.Quaternion()), Translation(InTranslation), Scale3D(InScale3D)
    {
    }

    // This transform followed by Other: Other's rotation and scale also act on this translation. Exact for
    // positions; the combined scale is the per-axis product, as a transform of this form can hold. Inline: poses
    // and attached components compose transforms many times a frame.
    FTransform operator*(const FTransform& Other) const
    {
        return FTransform(Other.Rotation * Rotation, Other.TransformPosition(Translation), Scale3D * Other.Scale3D);
    }
    FTransform& operator*=(const FTransform& Other) { return *this = *this * Other; }

    FVector TransformPosition(const FVector& V) const { return Rotation.RotateVector(Scale3D * V) + Translation; }
    FVector TransformPositionNoScale(const FVector& V) const { return Rotation.RotateVector(V) + Translation; }
    FVector TransformVector(const FVector& V) const { return Rotation.RotateVector(Scale3D * V); }
    FVector TransformVectorNoScale(const FVector& V) const { return Rotation.RotateVector(V); }
    // The exact inverses of the above; an axis with (nearly) zero scale maps to 0.
    FVector InverseTransformPosition(const FVector& V) const;
    FVector InverseTransformPositionNoScale(const FVector& V) const { return Rotation.UnrotateVector(V - Translation); }
    FVector InverseTransformVector(const FVector& V) const;
    FVector InverseTransformVectorNoScale(const FVector& V) const { return Rotation.UnrotateVector(V); }
    FQuat TransformRotation(const FQuat& Q) const { return Rotation * Q; }
    FQuat InverseTransformRotation(const FQuat& Q) const { return Rotation.Inverse() * Q; }

    // The transform that undoes this one; exact when the scale is uniform.
    FTransform Inverse() const;
    // This transform relative to Other: the R with R * Other == this.
    FTransform GetRelativeTransform(const FTransform& Other) const;

    FVector GetLocation() const { return Translation; }
    FVector GetTranslation() const { return Translation; }
    void SetLocation(const FVector& InTranslation) { Translation = InTranslation; }
    void SetTranslation(const FVector& InTranslation) { Translation = InTranslation; }
    void AddToTranslation(const FVector& Delta) { Translation += Delta; }
    FQuat GetRotation() const { return Rotation; }
    void SetRotation(const FQuat& InRotation) { Rotation = InRotation; }
    FRotator Rotator() const { return Rotation.Rotator(); }
    FVector GetScale3D() const { return Scale3D; }
    void SetScale3D(const FVector& InScale3D) { Scale3D = InScale3D; }
    void SetComponents(const FQuat& InRotation, const FVector& InTranslation, const FVector& InScale3D)
    {
        Rotation = InRotation;
        Translation = InTranslation;
        Scale3D = InScale3D;
    }
    void SetIdentity() { *this = Identity; }

    // A rotated axis, with or without this transform's scale on it.
    FVector GetUnitAxis(EAxis::Type Axis) const;
    FVector GetScaledAxis(EAxis::Type Axis) const;

    bool Equals(const FTransform& Other, double Tolerance = UE_DOUBLE_KINDA_SMALL_NUMBER) const;
    bool ContainsNaN() const { return Rotation.ContainsNaN() || Translation.ContainsNaN() || Scale3D.ContainsNaN(); }

    FMatrix ToMatrixWithScale() const;
    FMatrix ToMatrixNoScale() const;

    // "X,Y,Z|P,Y,R|SX,SY,SZ": translation, rotation in degrees, scale.
    FString ToString() const;

private:
    FQuat Rotation = FQuat::Identity;
    FVector Translation = FVector::ZeroVector;
    FVector Scale3D = FVector::OneVector;
};

inline constexpr FTransform FTransform::Identity{};

// Puts transforms relative to one frame exactly as GetRelativeTransform does, with the frame's inverse rotation
// and scale worked out once: for converting many transforms into one component's space.
class FRelativeTransformer
{
public:
    explicit FRelativeTransformer(const FTransform& Frame);

    FTransform ToRelative(const FTransform& Transform) const
    {
        return FTransform(InverseRotation * Transform.GetRotation(),
                          InverseRotation.RotateVector(Transform.GetTranslation() - FrameTranslation) * InverseScale,
                          Transform.GetScale3D() * InverseScale);
    }

private:
    FQuat InverseRotation;
    FVector FrameTranslation;
    FVector InverseScale;
};
