// The attribute set: its defaults, setters without an ability system, and which effects its damage step takes.
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/GameplayEffect.h"
#include "HCAttributeSet.h"
#include "VitalsTestFixture.h"

namespace
{
// An instant effect of one additive modifier of Amount on Attribute.
UGameplayEffect* MakeInstantEffect(const FGameplayAttribute& Attribute, float Amount)
{
    // The duration policy and the modifier operation are left at their defaults, which makes the
    // effect instant and additive.
    UGameplayEffect* Effect = NewObject<UGameplayEffect>();
    FGameplayModifierInfo Modifier;
    Modifier.Attribute = Attribute;
    Modifier.ModifierMagnitude = FScalableFloat(Amount);
    Effect->Modifiers.Add(Modifier);
    return Effect;
}

void ApplyDamageEffect(UAbilitySystemComponent* AbilitySystem, float Amount)
{
    // The damage effect itself holds no amount. It is passed in the spec under the tag, so it must
    // be set before the spec is applied.
    FGameplayEffectSpec Spec(UHCVitalsComponent::GetDamageEffect(), AbilitySystem->MakeEffectContext(), 1.0f);
    Spec.SetSetByCallerMagnitude(FGameplayTag::RequestGameplayTag(FName("HC.Data.Damage")), Amount);
    AbilitySystem->ApplyGameplayEffectSpecToSelf(Spec);
}
}

// Each test gets a freshly spawned dummy, whose attribute set belongs to an ability system, and a
// count of how often its health ran out.
class FAttributeSetTest : public FVitalsTestWorld
{
protected:
    void SetUp() override
    {
        Dummy = SpawnDummy();
        Attributes = Dummy->GetVitals()->GetAttributes();
        // Stops the test before the delegate is bound through a null set.
        ASSERT_NE(Attributes, nullptr);
        Attributes->OnOutOfHealth.AddLambda([this](AActor*) { ++OutOfHealthEvents; });
    }

    AHCDummyTarget* Dummy = nullptr;
    UHCAttributeSet* Attributes = nullptr;
    int32 OutOfHealthEvents = 0;
};

// The set is created on its own, with no actor or ability system behind it. Pairing getter, setter
// and default in a table puts every attribute through the same three steps.
TEST(AttributeSetDefaultsTest, AFreshSetHoldsTheDefaultsAndItsSettersNeedAnAbilitySystem)
{
    UHCAttributeSet* Set = NewObject<UHCAttributeSet>();
    const struct
    {
        float (UHCAttributeSet::*Get)() const;
        void (UHCAttributeSet::*Set)(float);
        float Default;
    } Attributes[] = {
        {&UHCAttributeSet::GetHealth, &UHCAttributeSet::SetHealth, 100.0f},
        {&UHCAttributeSet::GetMaxHealth, &UHCAttributeSet::SetMaxHealth, 100.0f},
        {&UHCAttributeSet::GetShield, &UHCAttributeSet::SetShield, 50.0f},
        {&UHCAttributeSet::GetMaxShield, &UHCAttributeSet::SetMaxShield, 50.0f},
        {&UHCAttributeSet::GetDamageResist, &UHCAttributeSet::SetDamageResist, 0.0f},
        {&UHCAttributeSet::GetIncomingDamage, &UHCAttributeSet::SetIncomingDamage, 0.0f},
    };
    for (const auto& Attribute : Attributes)
    {
        EXPECT_FLOAT_EQ((Set->*Attribute.Get)(), Attribute.Default);
        (Set->*Attribute.Set)(7.0f);
        EXPECT_FLOAT_EQ((Set->*Attribute.Get)(), Attribute.Default) << "a set without an ability system stays put";
    }
    EXPECT_FLOAT_EQ(Set->SinceDamageSeconds, 1000.0f);
}

TEST_F(FAttributeSetTest, ADamageEffectGoesThroughTheDamageRuleAndIsConsumed)
{
    // The shield absorbs all of it: 50 - 30 = 20, with health left at 100. The incoming damage
    // returns to zero and the clock since the last damage restarts.
    ApplyDamageEffect(Dummy->GetAbilitySystemComponent(), 30.0f);

    EXPECT_FLOAT_EQ(Attributes->GetShield(), 20.0f);
    EXPECT_FLOAT_EQ(Attributes->GetHealth(), 100.0f);
    EXPECT_FLOAT_EQ(Attributes->GetIncomingDamage(), 0.0f);
    EXPECT_FLOAT_EQ(Attributes->SinceDamageSeconds, 0.0f);
}

TEST_F(FAttributeSetTest, OtherEffectsPassUntouched)
{
    UAbilitySystemComponent* AbilitySystem = Dummy->GetAbilitySystemComponent();
    // Changes the shield attribute directly instead of going through incoming damage, so 50 - 10 =
    // 40 and the damage clock must not restart.
    FGameplayEffectSpec Spec(MakeInstantEffect(UHCAttributeSet::GetShieldAttribute(), -10.0f),
                             AbilitySystem->MakeEffectContext(), 1.0f);
    const float ClockBefore = Attributes->SinceDamageSeconds;

    AbilitySystem->ApplyGameplayEffectSpecToSelf(Spec);

    EXPECT_FLOAT_EQ(Attributes->GetShield(), 40.0f);
    EXPECT_FLOAT_EQ(Attributes->GetHealth(), 100.0f);
    EXPECT_FLOAT_EQ(Attributes->SinceDamageSeconds, ClockBefore);
}

TEST_F(FAttributeSetTest, DamageOnAHolderAtZeroHealthIsClearedAndReportsNoSecondKill)
{
    UAbilitySystemComponent* AbilitySystem = Dummy->GetAbilitySystemComponent();
    // 500 exceeds the 150 of shield and health together, so this one hit empties both and raises
    // the first event.
    ApplyDamageEffect(AbilitySystem, 500.0f);
    ASSERT_EQ(OutOfHealthEvents, 1);

    ApplyDamageEffect(AbilitySystem, 30.0f);

    EXPECT_EQ(OutOfHealthEvents, 1);
    EXPECT_FLOAT_EQ(Attributes->GetHealth(), 0.0f);
    // The second hit must still be consumed. Left in place, its 30 would remain in the incoming
    // damage attribute.
    EXPECT_FLOAT_EQ(Attributes->GetIncomingDamage(), 0.0f);
}

TEST_F(FAttributeSetTest, ResetToMaxFollowsRaisedMaxima)
{
    // These setters take effect, unlike those of the bare set above, because the dummy has an
    // ability system.
    Attributes->SetMaxHealth(100000.0f);
    Attributes->SetMaxShield(80.0f);
    // Restarts the damage clock, so the reset has to put back the clock as well as the vitals.
    Dummy->GetVitals()->ApplyDamage(30.0f, nullptr);

    Attributes->ResetVitalsToMax();

    // Health was at most 100 and shield at most 50 before the reset, so these values can only come
    // from the raised maxima, not from the defaults.
    EXPECT_FLOAT_EQ(Attributes->GetHealth(), 100000.0f);
    EXPECT_FLOAT_EQ(Attributes->GetShield(), 80.0f);
    EXPECT_FLOAT_EQ(Attributes->SinceDamageSeconds, 1000.0f);
}

TEST_F(FAttributeSetTest, TheSnapshotWriteLeavesTheMaxima)
{
    HalcrestCore::VitalsState State = Attributes->GetVitalsSnapshot();
    State.health = 40.0f;
    State.shield = 10.0f;
    // Maxima that differ from the current 100 and 50 show that writing a snapshot back takes only
    // health, shield and the clock from it.
    State.max_health = 500.0f;
    State.max_shield = 500.0f;
    State.since_damage_s = 3.0f;

    Attributes->SetVitalsSnapshot(State);

    EXPECT_FLOAT_EQ(Attributes->GetHealth(), 40.0f);
    EXPECT_FLOAT_EQ(Attributes->GetShield(), 10.0f);
    EXPECT_FLOAT_EQ(Attributes->GetMaxHealth(), 100.0f);
    EXPECT_FLOAT_EQ(Attributes->GetMaxShield(), 50.0f);
    EXPECT_FLOAT_EQ(Attributes->SinceDamageSeconds, 3.0f);
}
