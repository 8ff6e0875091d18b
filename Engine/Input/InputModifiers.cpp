// The modifiers' arithmetic on an action value's axes.
#include "Input/InputModifiers.h"

#include <algorithm>
#include <cmath>

// Past the base, which passes the value through, the modifiers compute new axes and rebuild a
// value of the same type, whose constructor clears the axes that type lacks. They keep no state
// and ignore the frame time, so a result depends only on the value and the modifier's settings.
FInputActionValue UInputModifier::ModifyRaw(const FInputActionValue& CurrentValue, float) const
{
    return CurrentValue;
}

FInputActionValue UInputModifierNegate::ModifyRaw(const FInputActionValue& CurrentValue, float) const
{
    const FVector& Axes = CurrentValue.GetAxes();
    return FInputActionValue(CurrentValue.GetValueType(),
                             FVector(bX ? -Axes.X : Axes.X, bY ? -Axes.Y : Axes.Y, bZ ? -Axes.Z : Axes.Z));
}

FInputActionValue UInputModifierSwizzleAxis::ModifyRaw(const FInputActionValue& CurrentValue, float) const
{
    const FVector& A = CurrentValue.GetAxes();
    FVector Swizzled = A;
    switch (Order)
    {
    case EInputAxisSwizzle::YXZ:
        Swizzled = FVector(A.Y, A.X, A.Z);
        break;
    case EInputAxisSwizzle::ZYX:
        Swizzled = FVector(A.Z, A.Y, A.X);
        break;
    case EInputAxisSwizzle::XZY:
        Swizzled = FVector(A.X, A.Z, A.Y);
        break;
    case EInputAxisSwizzle::YZX:
        Swizzled = FVector(A.Y, A.Z, A.X);
        break;
    case EInputAxisSwizzle::ZXY:
        Swizzled = FVector(A.Z, A.X, A.Y);
        break;
    }
    // The type stays, so on an Axis1D value YXZ turns (1, 0, 0) into (0, 1, 0) and the constructor
    // then clears it to zero.
    return FInputActionValue(CurrentValue.GetValueType(), Swizzled);
}

FInputActionValue UInputModifierScalar::ModifyRaw(const FInputActionValue& CurrentValue, float) const
{
    const FVector& A = CurrentValue.GetAxes();
    return FInputActionValue(CurrentValue.GetValueType(), FVector(A.X * Scalar.X, A.Y * Scalar.Y, A.Z * Scalar.Z));
}

double UInputModifierDeadZone::Rescale(double Magnitude) const
{
    const double Lower = LowerThreshold;
    // Keeps the divisor above 0 when UpperThreshold is not above LowerThreshold; the ramp then
    // becomes practically a step from 0 to 1.
    const double Upper = std::max<double>(UpperThreshold, Lower + 1e-6);
    // Written as a negation so that NaN also gives 0.
    if (!(Magnitude > Lower))
    {
        return 0.0;
    }
    // With thresholds 0.2 and 1.0, 0.6 gives about 0.4 / 0.8 = 0.5.
    return std::min((Magnitude - Lower) / (Upper - Lower), 1.0);
}

FInputActionValue UInputModifierDeadZone::ModifyRaw(const FInputActionValue& CurrentValue, float) const
{
    const FVector& A = CurrentValue.GetAxes();
    if (Type == EDeadZoneType::Axial)
    {
        // Rescale works on magnitudes, so the sign is put back afterwards: -0.6 becomes about
        // -0.5.
        const auto Axis = [this](double Value) { return std::copysign(Rescale(std::abs(Value)), Value); };
        return FInputActionValue(CurrentValue.GetValueType(), FVector(Axis(A.X), Axis(A.Y), Axis(A.Z)));
    }
    const double Length = A.Size();
    // A zero vector has no direction, and the division below would fail on it.
    if (Length <= 0.0)
    {
        return CurrentValue;
    }
    // With the default thresholds (0.36, 0.48) has length 0.6, is rescaled to length 0.5 and
    // becomes about (0.3, 0.4).
    return FInputActionValue(CurrentValue.GetValueType(), A * (Rescale(Length) / Length));
}
