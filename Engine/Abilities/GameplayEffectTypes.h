// Attribute values and identities, effect contexts, effect specs and the data an executed modifier reports.
#pragma once

#include "Abilities/GameplayTags.h"
#include "Core/Map.h"
#include "Core/SharedPointer.h"
#include "Object/ObjectPtr.h"
#include "World/NetSerialization.h"

class AActor;
class UAttributeSet;
class UAbilitySystemComponent;
class UClass;
class UGameplayEffect;

// One attribute's value: the base, and the current value (the base with active modifiers applied).
struct FGameplayAttributeData
{
    FGameplayAttributeData() = default;
    explicit FGameplayAttributeData(float DefaultValue) : BaseValue(DefaultValue), CurrentValue(DefaultValue) {}

    float GetBaseValue() const { return BaseValue; }
    float GetCurrentValue() const { return CurrentValue; }
    void SetBaseValue(float NewValue) { BaseValue = NewValue; }
    void SetCurrentValue(float NewValue) { CurrentValue = NewValue; }

    friend bool operator==(const FGameplayAttributeData& A, const FGameplayAttributeData& B)
    {
        return A.BaseValue == B.BaseValue && A.CurrentValue == B.CurrentValue;
    }

private:
    float BaseValue = 0.0f;
    float CurrentValue = 0.0f;
};

// An attribute travels as its base and current values, both finite; the current one once where they are equal.
template <typename Stream>
bool NetSerialize(Stream& S, FGameplayAttributeData& Value)
{
    float Base = Value.GetBaseValue();
    float Current = Value.GetCurrentValue();
    bool bCurrentIsBase = Current == Base;
    if (!SerializeFloat(S, Base) || !SerializeBool(S, bCurrentIsBase) ||
        (!bCurrentIsBase && !SerializeFloat(S, Current)))
    {
        return false;
    }
    if (bCurrentIsBase)
    {
        Current = Base;
    }
    if constexpr (Stream::bIsReading)
    {
        Value.SetBaseValue(Base);
        Value.SetCurrentValue(Current);
    }
    return true;
}

// Identifies one attribute property of an attribute set class: the class, the property's name, and how to reach
// the property's data in an instance.
struct FGameplayAttribute
{
    using FResolver = FGameplayAttributeData* (*)(UAttributeSet*);

    FGameplayAttribute() = default;
    FGameplayAttribute(UClass* InAttributeSetClass, FName InName, FResolver InResolver)
        : AttributeSetClass(InAttributeSetClass), Name(InName), Resolver(InResolver)
    {
    }

    bool IsValid() const { return Resolver != nullptr; }
    UClass* GetAttributeSetClass() const { return AttributeSetClass; }
    FString GetName() const { return Name.ToString(); }
    // The attribute's data in Set (which must be of the attribute's set class).
    FGameplayAttributeData* GetData(UAttributeSet* Set) const { return Resolver(Set); }

    friend bool operator==(const FGameplayAttribute& A, const FGameplayAttribute& B)
    {
        return A.AttributeSetClass == B.AttributeSetClass && A.Name == B.Name;
    }

private:
    UClass* AttributeSetClass = nullptr;
    FName Name;
    FResolver Resolver = nullptr;
};

// Who caused an effect. A context made without an instigator names none.
struct FGameplayEffectContext
{
    void AddInstigator(AActor* InInstigator, AActor* InEffectCauser);
    AActor* GetInstigator() const { return Instigator.Get(); }
    AActor* GetEffectCauser() const { return EffectCauser.Get(); }

private:
    TWeakObjectPtr<AActor> Instigator;
    TWeakObjectPtr<AActor> EffectCauser;
};

struct FGameplayEffectContextHandle
{
    FGameplayEffectContextHandle() = default;
    explicit FGameplayEffectContextHandle(TSharedPtr<FGameplayEffectContext> InData) : Data(std::move(InData)) {}

    bool IsValid() const { return Data.IsValid(); }
    void AddInstigator(AActor* InInstigator, AActor* InEffectCauser)
    {
        if (Data.IsValid())
        {
            Data->AddInstigator(InInstigator, InEffectCauser);
        }
    }
    AActor* GetInstigator() const { return Data.IsValid() ? Data->GetInstigator() : nullptr; }
    AActor* GetEffectCauser() const { return Data.IsValid() ? Data->GetEffectCauser() : nullptr; }

private:
    TSharedPtr<FGameplayEffectContext> Data;
};

// An effect made ready to apply: the effect, its context, its level and the magnitudes set by the caller.
struct FGameplayEffectSpec
{
    FGameplayEffectSpec(const UGameplayEffect* InDef, const FGameplayEffectContextHandle& InContext, float InLevel)
        : Def(InDef), Context(InContext), Level(InLevel)
    {
    }

    void SetSetByCallerMagnitude(FGameplayTag DataTag, float Magnitude);
    // The magnitude set for DataTag, or DefaultIfNotFound (with a Warning when bWarnIfNotFound).
    float GetSetByCallerMagnitude(FGameplayTag DataTag, bool bWarnIfNotFound = true,
                                  float DefaultIfNotFound = 0.0f) const;
    const FGameplayEffectContextHandle& GetContext() const { return Context; }
    float GetLevel() const { return Level; }

    const UGameplayEffect* Def;

private:
    FGameplayEffectContextHandle Context;
    float Level;
    TMap<FGameplayTag, float> SetByCallerTagMagnitudes;
};

struct FGameplayEffectSpecHandle
{
    FGameplayEffectSpecHandle() = default;
    explicit FGameplayEffectSpecHandle(TSharedPtr<FGameplayEffectSpec> InData) : Data(std::move(InData)) {}
    bool IsValid() const { return Data.IsValid(); }

    TSharedPtr<FGameplayEffectSpec> Data;
};

namespace EGameplayModOp
{
enum Type : uint8
{
    Additive = 0,
    Multiplicitive,
    Division,
    Override,
};
}

// What one executed modifier did.
struct FGameplayModifierEvaluatedData
{
    FGameplayAttribute Attribute;
    EGameplayModOp::Type ModifierOp = EGameplayModOp::Additive;
    float Magnitude = 0.0f;
    bool IsValid = false;
};

// Handed to UAttributeSet::PostGameplayEffectExecute after each executed modifier of an instant effect.
struct FGameplayEffectModCallbackData
{
    const FGameplayEffectSpec& EffectSpec;
    FGameplayModifierEvaluatedData& EvaluatedData;
    UAbilitySystemComponent& Target;
};

// Client prediction of effects; empty in every call the game makes.
struct FPredictionKey
{
};
