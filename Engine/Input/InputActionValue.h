// FInputActionValue: the value of an input action this frame: a bool, one, two or three axes.
#pragma once

#include "Core/CoreTypes.h"
#include "Core/Vector.h"
#include "Core/Vector2D.h"

#include <type_traits>

// Carries an action's value as a type tag beside a three-axis vector, whatever the type. The
// constructors take the type from their argument or are told it, and leave the axes the type lacks
// at 0, so length, the zero test and Get work on the vector without looking at the tag. Modifiers
// build a new value with the old tag, which applies the clearing again.
enum class EInputActionValueType : uint8
{
    Boolean,
    Axis1D,
    Axis2D,
    Axis3D,
};

// Axes beyond the value's type read as 0; a Boolean is true when its axis is not 0.
struct FInputActionValue
{
    FInputActionValue() = default;
    FInputActionValue(EInputActionValueType InType, const FVector& InValue) : Type(InType), Value(InValue)
    {
        // InValue may have all three axes filled, so (3, 4, 5) as Axis2D is stored as (3, 4, 0).
        ClearUnusedAxes();
    }
    explicit FInputActionValue(bool bInValue)
        : Type(EInputActionValueType::Boolean), Value(bInValue ? 1.0 : 0.0, 0.0, 0.0)
    {
    }
    explicit FInputActionValue(float InValue) : Type(EInputActionValueType::Axis1D), Value(InValue, 0.0, 0.0) {}
    explicit FInputActionValue(const FVector2D& InValue)
        : Type(EInputActionValueType::Axis2D), Value(InValue.X, InValue.Y, 0.0)
    {
    }

    EInputActionValueType GetValueType() const { return Type; }
    // Get<bool>(), Get<float>() (the first axis), Get<FVector2D>(), Get<FVector>().
    template <typename T>
    T Get() const
    {
        // Get does not check the stored type: a float read of an Axis2D value drops Y, and a
        // vector read of a Boolean gives (1, 0, 0) or zero.
        if constexpr (std::is_same_v<T, bool>)
        {
            return IsNonZero();
        }
        else if constexpr (std::is_same_v<T, float>)
        {
            return static_cast<float>(Value.X);
        }
        else if constexpr (std::is_same_v<T, FVector2D>)
        {
            return FVector2D(Value.X, Value.Y);
        }
        else
        {
            static_assert(std::is_same_v<T, FVector>, "FInputActionValue::Get reads bool, float, FVector2D or FVector");
            return Value;
        }
    }
    const FVector& GetAxes() const { return Value; }
    double GetMagnitudeSq() const { return Value.SizeSquared(); }
    double GetMagnitude() const { return Value.Size(); }
    // Compares squares to spare the square root, so Tolerance is a length, not a squared one.
    bool IsNonZero(double Tolerance = 1e-6) const { return GetMagnitudeSq() >= Tolerance * Tolerance; }

private:
    void ClearUnusedAxes()
    {
        if (Type == EInputActionValueType::Boolean || Type == EInputActionValueType::Axis1D)
        {
            Value.Y = 0.0;
        }
        if (Type != EInputActionValueType::Axis3D)
        {
            Value.Z = 0.0;
        }
        if (Type == EInputActionValueType::Boolean)
        {
            // Any non-zero input becomes exactly 1, so negating or scaling a true Boolean by 0.5
            // leaves it true.
            Value.X = Value.X != 0.0 ? 1.0 : 0.0;
        }
    }

    EInputActionValueType Type = EInputActionValueType::Boolean;
    FVector Value = FVector::ZeroVector;
};
