// The attribute set's defaults, replication and the damage step that runs the core damage rule.
#include "HCAttributeSet.h"

#include <bit>

namespace
{
// Whether both the base and the current value are Value to the bit, so that writing it would change nothing.
bool HoldsExactly(const FGameplayAttributeData& Data, float Value)
{
    // Compared as bits, not with ==, so 0 and -0 count as different and a NaN equals itself. The
    // current value is checked too, because an active effect can move it away from the base.
    const uint32 Bits = std::bit_cast<uint32>(Value);
    return std::bit_cast<uint32>(Data.GetBaseValue()) == Bits && std::bit_cast<uint32>(Data.GetCurrentValue()) == Bits;
}
}

UHCAttributeSet::UHCAttributeSet()
{
    // The Init accessors set base and current value directly, without an ability system, which is
    // not available in a constructor.
    InitHealth(100.0f);
    InitMaxHealth(100.0f);
    InitShield(50.0f);
    InitMaxShield(50.0f);
    InitDamageResist(0.0f);
    InitIncomingDamage(0.0f);
}

void UHCAttributeSet::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const
{
    Super::GetLifetimeReplicatedProps(OutLifetimeProps);
    // REPNOTIFY_Always runs the notify even when the received value equals the local one, which
    // prediction needs to settle its own changes. IncomingDamage is not listed, as it is consumed
    // where the damage runs.
    DOREPLIFETIME_WITH_NOTIFY(UHCAttributeSet, Health, OnRep_Health, COND_None, REPNOTIFY_Always);
    DOREPLIFETIME_WITH_NOTIFY(UHCAttributeSet, MaxHealth, OnRep_MaxHealth, COND_None, REPNOTIFY_Always);
    DOREPLIFETIME_WITH_NOTIFY(UHCAttributeSet, Shield, OnRep_Shield, COND_None, REPNOTIFY_Always);
    DOREPLIFETIME_WITH_NOTIFY(UHCAttributeSet, MaxShield, OnRep_MaxShield, COND_None, REPNOTIFY_Always);
    DOREPLIFETIME_WITH_NOTIFY(UHCAttributeSet, DamageResist, OnRep_DamageResist, COND_None, REPNOTIFY_Always);
}

void UHCAttributeSet::PostGameplayEffectExecute(const FGameplayEffectModCallbackData& Data)
{
    Super::PostGameplayEffectExecute(Data);
    // Effects on other attributes stop here and never enter the damage step.
    if (!(Data.EvaluatedData.Attribute == GetIncomingDamageAttribute()))
    {
        return;
    }

    const float Amount = GetIncomingDamage();
    // Cleared before the next effect can add to it: hits of 20 and 30 would otherwise count as 20
    // and then 50.
    SetIncomingDamage(0.0f);

    HalcrestCore::VitalsState State = GetVitalsSnapshot();
    const HalcrestCore::DamageResult Result = State.ApplyDamage(Amount, GetDamageResist());
    // Written back before the broadcast, so listeners already read the health after the hit.
    SetVitalsSnapshot(State);

    if (Result.killed)
    {
        OnOutOfHealth.Broadcast(Data.EffectSpec.GetContext().GetInstigator());
    }
}

HalcrestCore::VitalsState UHCAttributeSet::GetVitalsSnapshot() const
{
    HalcrestCore::VitalsState State;
    State.health = GetHealth();
    State.max_health = GetMaxHealth();
    State.shield = GetShield();
    State.max_shield = GetMaxShield();
    State.since_damage_s = SinceDamageSeconds;
    return State;
}

void UHCAttributeSet::SetVitalsSnapshot(const HalcrestCore::VitalsState& State)
{
    // A write finds the ability system through the actor; most frames' regeneration and heals leave the values as
    // they were, and those are not written again.
    if (!HoldsExactly(Health, State.health))
    {
        SetHealth(State.health);
    }
    if (!HoldsExactly(Shield, State.shield))
    {
        SetShield(State.shield);
    }
    SinceDamageSeconds = State.since_damage_s;
}

void UHCAttributeSet::ResetVitalsToMax()
{
    SetHealth(GetMaxHealth());
    SetShield(GetMaxShield());
    // Taken from a default record, so the starting value of the clock is defined only in the core
    // rules.
    SinceDamageSeconds = HalcrestCore::VitalsState().since_damage_s;
}

void UHCAttributeSet::OnRep_Health(const FGameplayAttributeData& OldHealth)
{
    // Passes the replicated value to the ability system, which keeps locally predicted changes
    // consistent with it.
    GAMEPLAYATTRIBUTE_REPNOTIFY(UHCAttributeSet, Health, OldHealth);
}

void UHCAttributeSet::OnRep_MaxHealth(const FGameplayAttributeData& OldMaxHealth)
{
    GAMEPLAYATTRIBUTE_REPNOTIFY(UHCAttributeSet, MaxHealth, OldMaxHealth);
}

void UHCAttributeSet::OnRep_Shield(const FGameplayAttributeData& OldShield)
{
    GAMEPLAYATTRIBUTE_REPNOTIFY(UHCAttributeSet, Shield, OldShield);
}

void UHCAttributeSet::OnRep_MaxShield(const FGameplayAttributeData& OldMaxShield)
{
    GAMEPLAYATTRIBUTE_REPNOTIFY(UHCAttributeSet, MaxShield, OldMaxShield);
}

void UHCAttributeSet::OnRep_DamageResist(const FGameplayAttributeData& OldDamageResist)
{
    GAMEPLAYATTRIBUTE_REPNOTIFY(UHCAttributeSet, DamageResist, OldDamageResist);
}
