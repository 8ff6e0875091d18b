// UHCAttributeSet: a combatant's health, shield and resist as ability-system attributes, and the damage step.
#pragma once

#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AttributeSet.h"
#include "Core/Delegate.h"
#include "HalcrestCore/Vitals.h"

class AActor;

// Broadcast when a damage step takes health to 0; the instigator of the killing damage may be null.
DECLARE_MULTICAST_DELEGATE_OneParam(FHCOnOutOfHealth, AActor*, Instigator);

UCLASS()
class UHCAttributeSet : public UAttributeSet
{
    GENERATED_BODY(UHCAttributeSet, UAttributeSet)

public:
    UHCAttributeSet();

    UPROPERTY(BlueprintReadOnly, ReplicatedUsing = OnRep_Health, Category = "Vitals")
    FGameplayAttributeData Health;
    ATTRIBUTE_ACCESSORS(UHCAttributeSet, Health)

    UPROPERTY(BlueprintReadOnly, ReplicatedUsing = OnRep_MaxHealth, Category = "Vitals")
    FGameplayAttributeData MaxHealth;
    ATTRIBUTE_ACCESSORS(UHCAttributeSet, MaxHealth)

    UPROPERTY(BlueprintReadOnly, ReplicatedUsing = OnRep_Shield, Category = "Vitals")
    FGameplayAttributeData Shield;
    ATTRIBUTE_ACCESSORS(UHCAttributeSet, Shield)

    UPROPERTY(BlueprintReadOnly, ReplicatedUsing = OnRep_MaxShield, Category = "Vitals")
    FGameplayAttributeData MaxShield;
    ATTRIBUTE_ACCESSORS(UHCAttributeSet, MaxShield)

    UPROPERTY(BlueprintReadOnly, ReplicatedUsing = OnRep_DamageResist, Category = "Vitals")
    FGameplayAttributeData DamageResist;
    ATTRIBUTE_ACCESSORS(UHCAttributeSet, DamageResist)

    // Meta attribute: the damage effect adds to it and PostGameplayEffectExecute consumes it at once.
    UPROPERTY(BlueprintReadOnly, Category = "Vitals")
    FGameplayAttributeData IncomingDamage;
    ATTRIBUTE_ACCESSORS(UHCAttributeSet, IncomingDamage)

    // Seconds since damage last landed; kept where the rules run (the authority), never replicated.
    float SinceDamageSeconds = 1000.0f;

    FHCOnOutOfHealth OnOutOfHealth;

    void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const override;
    void PostGameplayEffectExecute(const FGameplayEffectModCallbackData& Data) override;

    // The live values as the core rules' record.
    HalcrestCore::VitalsState GetVitalsSnapshot() const;
    // Writes health, shield and the quiet-period clock back; the maxima stay as they are.
    void SetVitalsSnapshot(const HalcrestCore::VitalsState& State);
    // Health and shield to their maxima, and the clock to "not hit for a long time".
    void ResetVitalsToMax();

protected:
    UFUNCTION()
    void OnRep_Health(const FGameplayAttributeData& OldHealth);
    UFUNCTION()
    void OnRep_MaxHealth(const FGameplayAttributeData& OldMaxHealth);
    UFUNCTION()
    void OnRep_Shield(const FGameplayAttributeData& OldShield);
    UFUNCTION()
    void OnRep_MaxShield(const FGameplayAttributeData& OldMaxShield);
    UFUNCTION()
    void OnRep_DamageResist(const FGameplayAttributeData& OldDamageResist);
};
