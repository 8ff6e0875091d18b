// UAttributeSet: a group of gameplay attributes owned by an actor and registered with its ability system, and
// the accessor macros that attribute sets declare their attributes with.
#pragma once

#include "Abilities/GameplayEffectTypes.h"
#include "Object/Object.h"
#include "World/Replication.h"

class AActor;
class UAbilitySystemComponent;

UCLASS()
class UAttributeSet : public UObject
{
    GENERATED_BODY(UAttributeSet, UObject)

public:
    // The actor the set belongs to: its outer.
    AActor* GetOwningActor() const;
    // The owning actor's ability-system component, found through the actor.
    UAbilitySystemComponent* GetOwningAbilitySystemComponent() const;

    // The set's replicated attributes, with their conditions and notifies; a set replicates with its component.
    virtual void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>&) const {}

    // Runs after each executed modifier of an instant effect on this set's attributes.
    virtual void PostGameplayEffectExecute(const FGameplayEffectModCallbackData&) {}
};

// Accessors of one attribute property of an attribute set class:
//   static FGameplayAttribute GetHealthAttribute(); float GetHealth() const; void SetHealth(float);
//   void InitHealth(float);
// The setter writes the base value through the owning ability-system component; without one a non-fatal ensure
// on "AbilityComp" fires and nothing changes.
#define GAMEPLAYATTRIBUTE_PROPERTY_GETTER(ClassName, PropertyName)                                                  \
    static FGameplayAttribute Get##PropertyName##Attribute()                                                        \
    {                                                                                                               \
        static const FGameplayAttribute Attribute(                                                                  \
            ClassName::StaticClass(), FName(#PropertyName),                                                         \
            [](UAttributeSet* Set) -> FGameplayAttributeData* { return &static_cast<ClassName*>(Set)->PropertyName; }); \
        return Attribute;                                                                                           \
    }

#define GAMEPLAYATTRIBUTE_VALUE_GETTER(PropertyName)                                                                \
    float Get##PropertyName() const { return PropertyName.GetCurrentValue(); }

#define GAMEPLAYATTRIBUTE_VALUE_SETTER(PropertyName)                                                                \
    void Set##PropertyName(float NewValue)                                                                          \
    {                                                                                                               \
        UAbilitySystemComponent* AbilityComp = GetOwningAbilitySystemComponent();                                   \
        if (ensure(AbilityComp))                                                                                    \
        {                                                                                                           \
            AbilityComp->SetNumericAttributeBase(Get##PropertyName##Attribute(), NewValue);                         \
        }                                                                                                           \
    }

#define GAMEPLAYATTRIBUTE_VALUE_INITTER(PropertyName)                                                               \
    void Init##PropertyName(float NewValue)                                                                         \
    {                                                                                                               \
        PropertyName.SetBaseValue(NewValue);                                                                        \
        PropertyName.SetCurrentValue(NewValue);                                                                     \
    }

#define ATTRIBUTE_ACCESSORS(ClassName, PropertyName)                                                                \
    GAMEPLAYATTRIBUTE_PROPERTY_GETTER(ClassName, PropertyName)                                                      \
    GAMEPLAYATTRIBUTE_VALUE_GETTER(PropertyName)                                                                    \
    GAMEPLAYATTRIBUTE_VALUE_SETTER(PropertyName)                                                                    \
    GAMEPLAYATTRIBUTE_VALUE_INITTER(PropertyName)

// The standard handling of a replicated attribute's new value, for OnRep_X(const FGameplayAttributeData& Old).
#define GAMEPLAYATTRIBUTE_REPNOTIFY(ClassName, PropertyName, OldValue)                                              \
    do                                                                                                              \
    {                                                                                                               \
        if (UAbilitySystemComponent* AbilityComp = GetOwningAbilitySystemComponent())                               \
        {                                                                                                           \
            AbilityComp->SetBaseAttributeValueFromReplication(ClassName::Get##PropertyName##Attribute(),            \
                                                              PropertyName, OldValue);                              \
        }                                                                                                           \
    } while (false)
