// UGameplayEffect: a data object describing a change to attributes (instant here) through its modifiers.
#pragma once

#include "Abilities/GameplayEffectTypes.h"
#include "Core/Array.h"
#include "Object/Object.h"

enum class EGameplayEffectDurationType : uint8
{
    Instant,
    Infinite,
    HasDuration,
};

// A fixed magnitude.
struct FScalableFloat
{
    FScalableFloat() = default;
    explicit FScalableFloat(float InValue) : Value(InValue) {}
    float GetValueAtLevel(float) const { return Value; }
    float Value = 0.0f;
};

// A magnitude the caller sets under a data tag when it prepares an effect.
struct FSetByCallerFloat
{
    FGameplayTag DataTag;
};

enum class EGameplayEffectMagnitudeCalculation : uint8
{
    ScalableFloat,
    SetByCaller,
};

struct FGameplayEffectModifierMagnitude
{
    FGameplayEffectModifierMagnitude() = default;
    FGameplayEffectModifierMagnitude(const FScalableFloat& Value)
        : MagnitudeCalculationType(EGameplayEffectMagnitudeCalculation::ScalableFloat), ScalableFloatMagnitude(Value)
    {
    }
    FGameplayEffectModifierMagnitude(const FSetByCallerFloat& Value)
        : MagnitudeCalculationType(EGameplayEffectMagnitudeCalculation::SetByCaller), SetByCallerMagnitude(Value)
    {
    }

    // The magnitude this modifier gives for Spec.
    float Evaluate(const FGameplayEffectSpec& Spec) const;

    EGameplayEffectMagnitudeCalculation MagnitudeCalculationType = EGameplayEffectMagnitudeCalculation::ScalableFloat;
    FScalableFloat ScalableFloatMagnitude;
    FSetByCallerFloat SetByCallerMagnitude;
};

struct FGameplayModifierInfo
{
    FGameplayAttribute Attribute;
    EGameplayModOp::Type ModifierOp = EGameplayModOp::Additive;
    FGameplayEffectModifierMagnitude ModifierMagnitude;
};

UCLASS()
class UGameplayEffect : public UObject
{
    GENERATED_BODY(UGameplayEffect, UObject)

public:
    UPROPERTY()
    EGameplayEffectDurationType DurationPolicy = EGameplayEffectDurationType::Instant;

    UPROPERTY()
    TArray<FGameplayModifierInfo> Modifiers;
};
