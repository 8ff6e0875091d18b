// UAbilitySystemComponent: holds an actor's attribute sets and applies gameplay effects to them.
#pragma once

#include "Abilities/AttributeSet.h"
#include "Abilities/GameplayEffect.h"
#include "Core/Array.h"
#include "Object/ObjectPtr.h"
#include "World/ActorComponent.h"

// How much of the effect state replicates: everything, to the owner only (mixed), or nothing but attributes.
enum class EGameplayEffectReplicationMode : uint8
{
    Minimal,
    Mixed,
    Full,
};

struct FActiveGameplayEffectHandle
{
    bool WasSuccessfullyApplied() const { return bApplied; }
    bool bApplied = false;
};

UCLASS()
class UAbilitySystemComponent : public UActorComponent
{
    GENERATED_BODY(UAbilitySystemComponent, UActorComponent)

public:
    // Replicates with its actor, and with it its attribute sets.
    UAbilitySystemComponent();

    void SetReplicationMode(EGameplayEffectReplicationMode NewMode) { ReplicationMode = NewMode; }
    EGameplayEffectReplicationMode GetReplicationMode() const { return ReplicationMode; }

    // The actor that owns the component's state and the actor that stands in the world for it.
    void InitAbilityActorInfo(AActor* InOwnerActor, AActor* InAvatarActor);
    AActor* GetOwnerActor() const { return OwnerActor.Get(); }
    AActor* GetAvatarActor() const { return AvatarActor.Get(); }

    // Registers a set made at run time; adding the same set twice keeps one entry.
    void AddSpawnedAttribute(UAttributeSet* Attribute);
    void RemoveSpawnedAttribute(UAttributeSet* Attribute);
    const TArray<TObjectPtr<UAttributeSet>>& GetSpawnedAttributes() const { return SpawnedAttributes; }
    // The registered set of class T (or a subclass), or null.
    template <typename T>
    const T* GetSet() const
    {
        return static_cast<const T*>(FindAttributeSet(T::StaticClass()));
    }

    // Sets the base value; with no modifier active the current value follows at once. Does nothing when no
    // registered set holds the attribute.
    void SetNumericAttributeBase(const FGameplayAttribute& Attribute, float NewBaseValue);
    float GetNumericAttribute(const FGameplayAttribute& Attribute) const;
    float GetNumericAttributeBase(const FGameplayAttribute& Attribute) const;
    bool HasAttributeSetForAttribute(const FGameplayAttribute& Attribute) const;
    // Takes a replicated value for an attribute (the attribute's notify calls this with the old value).
    void SetBaseAttributeValueFromReplication(const FGameplayAttribute& Attribute,
                                              const FGameplayAttributeData& NewValue,
                                              const FGameplayAttributeData& OldValue);

    // A context without an instigator: it names none until AddInstigator.
    FGameplayEffectContextHandle MakeEffectContext() const;
    FGameplayEffectSpecHandle MakeOutgoingSpec(const UGameplayEffect* Effect, float Level,
                                               const FGameplayEffectContextHandle& Context) const;

    // An instant effect executes here and now: each modifier changes its attribute's base (and current) value,
    // then the attribute's set runs PostGameplayEffectExecute. Effects of other durations are refused with a
    // Warning (nothing in the game applies them).
    FActiveGameplayEffectHandle ApplyGameplayEffectSpecToSelf(const FGameplayEffectSpec& Spec,
                                                              FPredictionKey PredictionKey = FPredictionKey());

private:
    UAttributeSet* FindAttributeSet(const UClass* SetClass) const;
    UAttributeSet* FindSetForAttribute(const FGameplayAttribute& Attribute) const;

    EGameplayEffectReplicationMode ReplicationMode = EGameplayEffectReplicationMode::Full;
    TWeakObjectPtr<AActor> OwnerActor;
    TWeakObjectPtr<AActor> AvatarActor;
    TArray<TObjectPtr<UAttributeSet>> SpawnedAttributes;
};

// Finding an actor's ability-system component.
struct UAbilitySystemGlobals
{
    // The actor's interface answer first; otherwise (when bLookForComponent) its first ability-system component.
    static UAbilitySystemComponent* GetAbilitySystemComponentFromActor(const AActor* Actor,
                                                                       bool bLookForComponent = true);
};
