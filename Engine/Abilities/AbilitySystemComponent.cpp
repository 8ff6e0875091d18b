// Attribute sets, base values and instant effect execution.
#include "Abilities/AbilitySystemComponent.h"

#include "Abilities/AbilitySystemInterface.h"
#include "Core/Log.h"
#include "Object/Casts.h"
#include "World/Actor.h"

// Attribute values live in the registered sets, and nearly every operation here starts by finding
// the set whose class an attribute names, then reaching the value inside it. Direct writes and
// instant effects both store the same number as base and current value, while replication copies
// the whole value across. An effect travels from context to spec to application, where its
// modifiers run in order and each is followed by its set's callback. A set must be registered
// first: reads of an attribute without one give zero and writes do nothing.
DEFINE_LOG_CATEGORY_STATIC(LogAbilitySystem, Log, All);

namespace
{
// Works out a new base value without storing it. From a base of 100, Additive with -25 gives 75,
// Multiplicitive with 0.5 gives 50 and Division with 4 gives 25. Division by zero and an unlisted
// operation leave the base as it was.
float ApplyModifier(float Base, EGameplayModOp::Type Operation, float Magnitude)
{
    switch (Operation)
    {
    case EGameplayModOp::Additive:
        return Base + Magnitude;
    case EGameplayModOp::Multiplicitive:
        return Base * Magnitude;
    case EGameplayModOp::Division:
        return Magnitude != 0.0f ? Base / Magnitude : Base;
    case EGameplayModOp::Override:
        return Magnitude;
    }
    return Base;
}
}

UAbilitySystemComponent::UAbilitySystemComponent()
{
    SetIsReplicatedByDefault(true);
}

void UAbilitySystemComponent::InitAbilityActorInfo(AActor* InOwnerActor, AActor* InAvatarActor)
{
    OwnerActor = InOwnerActor;
    AvatarActor = InAvatarActor;
}

// A null set is ignored. Registration order matters, because FindAttributeSet returns the first
// match.
void UAbilitySystemComponent::AddSpawnedAttribute(UAttributeSet* Attribute)
{
    if (Attribute != nullptr && !SpawnedAttributes.Contains(Attribute))
    {
        SpawnedAttributes.Add(Attribute);
    }
}

void UAbilitySystemComponent::RemoveSpawnedAttribute(UAttributeSet* Attribute)
{
    SpawnedAttributes.Remove(Attribute);
}

// IsA also accepts subclasses, so when two registered sets share the wanted class, the one
// registered earlier answers.
UAttributeSet* UAbilitySystemComponent::FindAttributeSet(const UClass* SetClass) const
{
    for (const TObjectPtr<UAttributeSet>& Set : SpawnedAttributes)
    {
        if (Set != nullptr && Set->IsA(SetClass))
        {
            return Set.Get();
        }
    }
    return nullptr;
}

// The set found is of the attribute's own class or a subclass, which the accessor macros rely on
// when they cast it to reach the property.
UAttributeSet* UAbilitySystemComponent::FindSetForAttribute(const FGameplayAttribute& Attribute) const
{
    return Attribute.IsValid() ? FindAttributeSet(Attribute.GetAttributeSetClass()) : nullptr;
}

bool UAbilitySystemComponent::HasAttributeSetForAttribute(const FGameplayAttribute& Attribute) const
{
    return FindSetForAttribute(Attribute) != nullptr;
}

// Writes the value directly and does not run PostGameplayEffectExecute, unlike an effect's
// modifier.
void UAbilitySystemComponent::SetNumericAttributeBase(const FGameplayAttribute& Attribute, float NewBaseValue)
{
    if (UAttributeSet* Set = FindSetForAttribute(Attribute))
    {
        FGameplayAttributeData* Data = Attribute.GetData(Set);
        Data->SetBaseValue(NewBaseValue);
        Data->SetCurrentValue(NewBaseValue);
    }
}

// The zero returned without a set looks the same as an attribute that stands at zero;
// HasAttributeSetForAttribute tells the two apart.
float UAbilitySystemComponent::GetNumericAttribute(const FGameplayAttribute& Attribute) const
{
    UAttributeSet* Set = FindSetForAttribute(Attribute);
    return Set != nullptr ? Attribute.GetData(Set)->GetCurrentValue() : 0.0f;
}

float UAbilitySystemComponent::GetNumericAttributeBase(const FGameplayAttribute& Attribute) const
{
    UAttributeSet* Set = FindSetForAttribute(Attribute);
    return Set != nullptr ? Attribute.GetData(Set)->GetBaseValue() : 0.0f;
}

// Copies base and current value together and ignores the old value. GAMEPLAYATTRIBUTE_REPNOTIFY
// passes the property itself as NewValue.
void UAbilitySystemComponent::SetBaseAttributeValueFromReplication(const FGameplayAttribute& Attribute,
                                                                   const FGameplayAttributeData& NewValue,
                                                                   const FGameplayAttributeData&)
{
    if (UAttributeSet* Set = FindSetForAttribute(Attribute))
    {
        *Attribute.GetData(Set) = NewValue;
    }
}

FGameplayEffectContextHandle UAbilitySystemComponent::MakeEffectContext() const
{
    return FGameplayEffectContextHandle(MakeShared<FGameplayEffectContext>());
}

// Only packs the effect, context and level into a new spec; no attribute changes until the spec is
// applied. A null effect gives an empty handle.
FGameplayEffectSpecHandle UAbilitySystemComponent::MakeOutgoingSpec(const UGameplayEffect* Effect, float Level,
                                                                    const FGameplayEffectContextHandle& Context) const
{
    if (Effect == nullptr)
    {
        return FGameplayEffectSpecHandle();
    }
    return FGameplayEffectSpecHandle(MakeShared<FGameplayEffectSpec>(Effect, Context, Level));
}

FActiveGameplayEffectHandle UAbilitySystemComponent::ApplyGameplayEffectSpecToSelf(const FGameplayEffectSpec& Spec,
                                                                                   FPredictionKey)
{
    if (Spec.Def == nullptr)
    {
        return FActiveGameplayEffectHandle();
    }
    // Checked before any modifier runs, so a refused effect leaves every attribute untouched.
    if (Spec.Def->DurationPolicy != EGameplayEffectDurationType::Instant)
    {
        UE_LOG(LogAbilitySystem, Warning, TEXT("%s: only instant effects are supported"), *Spec.Def->GetName());
        return FActiveGameplayEffectHandle();
    }
    // Each modifier starts from what the earlier ones and their callbacks left. With a base of 100
    // and callbacks that change nothing, Additive -30 then Multiplicitive 2 gives 70, then 140;
    // the reverse order gives 170.
    for (const FGameplayModifierInfo& Modifier : Spec.Def->Modifiers)
    {
        UAttributeSet* Set = FindSetForAttribute(Modifier.Attribute);
        // A modifier without a registered set is skipped alone: the rest still run, and the handle
        // still reports success.
        if (Set == nullptr)
        {
            continue;
        }
        FGameplayModifierEvaluatedData Evaluated;
        Evaluated.Attribute = Modifier.Attribute;
        Evaluated.ModifierOp = Modifier.ModifierOp;
        Evaluated.Magnitude = Modifier.ModifierMagnitude.Evaluate(Spec);
        Evaluated.IsValid = true;

        FGameplayAttributeData* Data = Modifier.Attribute.GetData(Set);
        const float NewBase = ApplyModifier(Data->GetBaseValue(), Evaluated.ModifierOp, Evaluated.Magnitude);
        Data->SetBaseValue(NewBase);
        Data->SetCurrentValue(NewBase);

        const FGameplayEffectModCallbackData CallbackData{Spec, Evaluated, *this};
        // Called after the write, so the set sees the new value and can react to it before the
        // next modifier reads its base.
        Set->PostGameplayEffectExecute(CallbackData);
    }
    return FActiveGameplayEffectHandle{true};
}

// An actor whose interface returns null is still searched for a component, unless
// bLookForComponent is false. A null actor gives null, which covers an attribute set whose outer
// is not an actor.
UAbilitySystemComponent* UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(const AActor* Actor,
                                                                                   bool bLookForComponent)
{
    if (Actor == nullptr)
    {
        return nullptr;
    }
    if (const IAbilitySystemInterface* Interface = dynamic_cast<const IAbilitySystemInterface*>(Actor))
    {
        if (UAbilitySystemComponent* Component = Interface->GetAbilitySystemComponent())
        {
            return Component;
        }
    }
    return bLookForComponent ? Actor->FindComponentByClass<UAbilitySystemComponent>() : nullptr;
}
