// Input modifiers: what a mapping or an action does to a key's raw value (negate, swizzle, scale, dead zone).
#pragma once

#include "Core/Vector.h"
#include "Input/InputActionValue.h"
#include "Object/Object.h"

// A modifier is made with the mapping context or action as outer and appended to its Modifiers; modifiers run in
// the order they were added.
class UInputModifier : public UObject
{
    GENERATED_BODY(UInputModifier, UObject)

public:
    // The base leaves the value as it is.
    virtual FInputActionValue ModifyRaw(const FInputActionValue& CurrentValue, float DeltaTime) const;
};

// Flips the sign of the chosen axes (all three by default).
class UInputModifierNegate : public UInputModifier
{
    GENERATED_BODY(UInputModifierNegate, UInputModifier)

public:
    bool bX = true;
    bool bY = true;
    bool bZ = true;

    FInputActionValue ModifyRaw(const FInputActionValue& CurrentValue, float DeltaTime) const override;
};

enum class EInputAxisSwizzle : uint8
{
    // The first axis moves to the second: (X, Y, Z) becomes (Y, X, Z).
    YXZ,
    ZYX,
    XZY,
    YZX,
    ZXY,
};

// Reorders the axes; the default moves a key's value to the second axis.
class UInputModifierSwizzleAxis : public UInputModifier
{
    GENERATED_BODY(UInputModifierSwizzleAxis, UInputModifier)

public:
    EInputAxisSwizzle Order = EInputAxisSwizzle::YXZ;

    FInputActionValue ModifyRaw(const FInputActionValue& CurrentValue, float DeltaTime) const override;
};

// Multiplies each axis by its factor.
class UInputModifierScalar : public UInputModifier
{
    GENERATED_BODY(UInputModifierScalar, UInputModifier)

public:
    FVector Scalar = FVector(1.0, 1.0, 1.0);

    FInputActionValue ModifyRaw(const FInputActionValue& CurrentValue, float DeltaTime) const override;
};

enum class EDeadZoneType : uint8
{
    // Each axis on its own.
    Axial,
    // The length of the value, keeping its direction.
    Radial,
};

// Reads values below LowerThreshold as 0 and rescales the rest so that LowerThreshold..UpperThreshold becomes
// 0..1 (clamped at 1).
class UInputModifierDeadZone : public UInputModifier
{
    GENERATED_BODY(UInputModifierDeadZone, UInputModifier)

public:
    float LowerThreshold = 0.2f;
    float UpperThreshold = 1.0f;
    EDeadZoneType Type = EDeadZoneType::Radial;

    FInputActionValue ModifyRaw(const FInputActionValue& CurrentValue, float DeltaTime) const override;

private:
    double Rescale(double Magnitude) const;
};
