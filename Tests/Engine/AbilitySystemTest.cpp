// The ability system: instant effects executing synchronously, base and current values, effect contexts, the
// actor-to-component look-up and gameplay tags.
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Abilities/GameplayTags.h"
#include "WorldTestFixture.h"

#include <gtest/gtest.h>

namespace
{
// Checks the ability system with a small attribute set and two actor types that differ only in how
// their component can be found. A typical test spawns an actor in a fresh world, adds the set to
// its component, applies an effect spec and reads the outcome from the set. Damage arrives in
// IncomingDamage, and the set's execute callback turns it into lost health while noting the amount
// and the instigator. The set must be added to a component before its setters or effects can work
// on it. The tag test at the end uses only the tag manager, with no world.
class UTestVitalsSet : public UAttributeSet
{
    GENERATED_BODY(UTestVitalsSet, UAttributeSet)

public:
    // These macros supply the accessors used throughout, such as GetHealth, SetHealth and
    // GetHealthAttribute.
    ATTRIBUTE_ACCESSORS(UTestVitalsSet, Health)
    ATTRIBUTE_ACCESSORS(UTestVitalsSet, IncomingDamage)

    void PostGameplayEffectExecute(const FGameplayEffectModCallbackData& Data) override
    {
        // Counted before the attribute is looked at, so an effect on any attribute of the set is
        // included.
        ++ExecuteCount;
        LastInstigator = Data.EffectSpec.GetContext().GetInstigator();
        if (Data.EvaluatedData.Attribute == GetIncomingDamageAttribute())
        {
            // The amount is read before the reset; the other way round it would be 0 and no health
            // would be lost. Clearing IncomingDamage keeps this hit out of the next one: 30 damage
            // takes health from 100 to 70 and leaves 0 behind.
            LastAmount = GetIncomingDamage();
            SetIncomingDamage(0.0f);
            SetHealth(GetHealth() - LastAmount);
        }
    }

    void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const override
    {
        // Only Health is listed, which is why the replication test expects exactly one property.
        // REPNOTIFY_Always asks for the notify even when the received value equals the local one.
        DOREPLIFETIME_WITH_NOTIFY(UTestVitalsSet, Health, OnRep_Health, COND_None, REPNOTIFY_Always);
    }
    void OnRep_Health(const FGameplayAttributeData& OldHealth)
    {
        // Kept so that a test can tell the value before the update from the one that replaced it.
        ReplicatedOldHealth = OldHealth.GetCurrentValue();
        GAMEPLAYATTRIBUTE_REPNOTIFY(UTestVitalsSet, Health, OldHealth);
    }

    FGameplayAttributeData Health{100.0f};
    FGameplayAttributeData IncomingDamage{0.0f};
    int32 ExecuteCount = 0;
    float LastAmount = 0.0f;
    AActor* LastInstigator = nullptr;
    // No test gives health a negative value, so -1 means that the notify has not run.
    float ReplicatedOldHealth = -1.0f;
};

// Offers its component through the interface, so a look-up can ask the actor directly.
class ATestCombatant : public AActor, public IAbilitySystemInterface
{
    GENERATED_BODY(ATestCombatant, AActor)

public:
    // Created in the constructor, so a spawned combatant has its component without further set-up.
    ATestCombatant() { AbilitySystem = CreateDefaultSubobject<UAbilitySystemComponent>(FName("AbilitySystem")); }
    UAbilitySystemComponent* GetAbilitySystemComponent() const override { return AbilitySystem.Get(); }

    TObjectPtr<UAbilitySystemComponent> AbilitySystem;
};

// Owns the same kind of component but does not implement the interface, which leaves a search of
// its components as the only way to find it.
class ATestPlainActor : public AActor
{
    GENERATED_BODY(ATestPlainActor, AActor)

public:
    ATestPlainActor() { AbilitySystem = CreateDefaultSubobject<UAbilitySystemComponent>(FName("AbilitySystem")); }
    TObjectPtr<UAbilitySystemComponent> AbilitySystem;
};

// Builds an effect that adds a magnitude to IncomingDamage. It is created in the transient package
// rather than in a test world, so each caller marks it as garbage when done.
UGameplayEffect* MakeDamageEffect(FGameplayTag DataTag)
{
    UGameplayEffect* Effect = NewObject<UGameplayEffect>(GetTransientPackage(), FName("GE_TestDamage"));
    FGameplayModifierInfo Modifier;
    Modifier.Attribute = UTestVitalsSet::GetIncomingDamageAttribute();
    Modifier.ModifierOp = EGameplayModOp::Additive;
    // The effect stores only the tag; the amount comes from the spec, which must set a magnitude
    // under the same tag before it is applied.
    Modifier.ModifierMagnitude = FSetByCallerFloat{DataTag};
    Effect->Modifiers.Add(Modifier);
    return Effect;
}
}

// Follows one hit from the shooter's context to the target's health. Shooter and target are
// separate actors, so a mix-up between them would show in LastInstigator.
TEST(AbilitySystem, InstantEffectExecutesSynchronouslyAndOnce)
{
    FWorldTestWorld Test;
    ATestCombatant* Target = Test.World->SpawnActor<ATestCombatant>();
    ATestCombatant* Shooter = Test.World->SpawnActor<ATestCombatant>();
    ASSERT_NE(Target, nullptr);
    UTestVitalsSet* Set = NewObject<UTestVitalsSet>(Target);
    Target->AbilitySystem->AddSpawnedAttribute(Set);
    Target->AbilitySystem->AddSpawnedAttribute(Set); // twice is once
    EXPECT_EQ(Target->AbilitySystem->GetSpawnedAttributes().Num(), 1);
    Target->AbilitySystem->InitAbilityActorInfo(Target, Target);

    const FGameplayTag DamageTag = UGameplayTagsManager::Get().AddNativeGameplayTag(FName("Test.Data.Damage"));
    UGameplayEffect* Damage = MakeDamageEffect(DamageTag);
    FGameplayEffectContextHandle Context = Shooter->AbilitySystem->MakeEffectContext();
    // The context comes from the shooter's component, and this call names the shooter as the one
    // responsible.
    Context.AddInstigator(Shooter, Shooter);
    FGameplayEffectSpec Spec(Damage, Context, 1.0f);
    Spec.SetSetByCallerMagnitude(DamageTag, 30.0f);

    EXPECT_TRUE(Target->AbilitySystem->ApplyGameplayEffectSpecToSelf(Spec).WasSuccessfullyApplied());
    // No frame has passed: the effect ran inside the call.
    EXPECT_EQ(Set->ExecuteCount, 1);
    EXPECT_EQ(Set->LastAmount, 30.0f);
    // The callback has already moved the damage on to health, so nothing is left to be applied
    // twice.
    EXPECT_EQ(Set->GetIncomingDamage(), 0.0f);
    EXPECT_EQ(Set->GetHealth(), 70.0f);
    EXPECT_EQ(Set->LastInstigator, Shooter);
    EXPECT_EQ(Target->AbilitySystem->GetSet<UTestVitalsSet>(), Set);
    Damage->MarkAsGarbage();
}

// A rooted effect has to survive whole worlds coming and going, and must be collectable again once
// it is unrooted.
TEST(AbilitySystem, RootedEffectsOutliveTestWorlds)
{
    const FGameplayTag DamageTag = UGameplayTagsManager::Get().AddNativeGameplayTag(FName("Test.Data.Damage"));
    UGameplayEffect* Damage = MakeDamageEffect(DamageTag);
    Damage->AddToRoot();
    // A weak pointer watches the effect without keeping it alive, so the checks measure the root
    // alone.
    const TWeakObjectPtr<UGameplayEffect> Weak(Damage);
    {
        // The world is built and torn down within this scope, before the next one starts.
        FWorldTestWorld First;
    }
    {
        FWorldTestWorld Second;
    }
    EXPECT_TRUE(Weak.IsValid());
    // The root goes first, since a rooted object is kept by the collector.
    Damage->RemoveFromRoot();
    Damage->MarkAsGarbage();
    CollectGarbage();
    EXPECT_FALSE(Weak.IsValid());
}

// With no active modifier, writing the base must move the current value with it, and writing
// through the set must be visible through the component.
TEST(AbilitySystem, BaseValueWithoutModifiersIsTheCurrentValue)
{
    FWorldTestWorld Test;
    ATestCombatant* Holder = Test.World->SpawnActor<ATestCombatant>();
    UTestVitalsSet* Set = NewObject<UTestVitalsSet>(Holder);
    Holder->AbilitySystem->AddSpawnedAttribute(Set);
    // Far above the starting 100, which also shows that nothing in this set limits health.
    Holder->AbilitySystem->SetNumericAttributeBase(UTestVitalsSet::GetHealthAttribute(), 10000.0f);
    EXPECT_EQ(Set->GetHealth(), 10000.0f);
    EXPECT_EQ(Set->Health.GetBaseValue(), 10000.0f);
    Set->SetHealth(5.0f); // through the owning component
    EXPECT_EQ(Holder->AbilitySystem->GetNumericAttribute(UTestVitalsSet::GetHealthAttribute()), 5.0f);
}

// Health has no handling of its own in the set: each instant effect adds to its base, and the current value follows.
TEST(AbilitySystem, InstantAdditiveEffectsOnAPlainAttributeChangeBaseAndCurrent)
{
    FWorldTestWorld Test;
    ATestCombatant* Holder = Test.World->SpawnActor<ATestCombatant>();
    UTestVitalsSet* Set = NewObject<UTestVitalsSet>(Holder);
    Holder->AbilitySystem->AddSpawnedAttribute(Set);
    Holder->AbilitySystem->InitAbilityActorInfo(Holder, Holder);
    UGameplayEffect* Heal = NewObject<UGameplayEffect>(GetTransientPackage(), FName("GE_TestHeal"));
    FGameplayModifierInfo Modifier;
    Modifier.Attribute = UTestVitalsSet::GetHealthAttribute();
    Modifier.ModifierOp = EGameplayModOp::Additive;
    // A fixed magnitude, so the spec needs no value set by the caller.
    Modifier.ModifierMagnitude = FScalableFloat(15.0f);
    Heal->Modifiers.Add(Modifier);

    const FGameplayEffectSpec Spec(Heal, Holder->AbilitySystem->MakeEffectContext(), 1.0f);
    // One spec is applied twice: 100 becomes 115, then 130. The second round shows that each
    // application builds on the stored base instead of starting from 100 again.
    for (const float Expected : {115.0f, 130.0f})
    {
        EXPECT_TRUE(Holder->AbilitySystem->ApplyGameplayEffectSpecToSelf(Spec).WasSuccessfullyApplied());
        EXPECT_EQ(Set->Health.GetBaseValue(), Expected);
        EXPECT_EQ(Set->Health.GetCurrentValue(), Expected);
    }
    Heal->MarkAsGarbage();
}

// Feeds a value in as if it had been received, without any network connection.
TEST(AbilitySystem, ReplicatedAttributeNotifiesWithTheOldValue)
{
    FWorldTestWorld Test;
    ATestCombatant* Holder = Test.World->SpawnActor<ATestCombatant>();
    UTestVitalsSet* Set = NewObject<UTestVitalsSet>(Holder);
    Holder->AbilitySystem->AddSpawnedAttribute(Set);
    TArray<FLifetimeProperty> Properties;
    Set->GetLifetimeReplicatedProps(Properties);
    // Stops the test here on failure, because the first property is read next.
    ASSERT_EQ(Properties.Num(), 1);
    const FGameplayAttributeData Received(40.0f);
    EXPECT_TRUE(Properties[0].ApplyReceivedValue(*Set, &Received));
    // The notify has to see the 100 from before the update, while the set already holds 40
    // afterwards.
    EXPECT_EQ(Set->ReplicatedOldHealth, 100.0f);
    EXPECT_EQ(Set->GetHealth(), 40.0f);
}

TEST(AbilitySystem, ContextWithoutInstigatorNamesNone)
{
    FWorldTestWorld Test;
    ATestCombatant* Target = Test.World->SpawnActor<ATestCombatant>();
    UTestVitalsSet* Set = NewObject<UTestVitalsSet>(Target);
    Target->AbilitySystem->AddSpawnedAttribute(Set);
    const FGameplayTag DamageTag = UGameplayTagsManager::Get().AddNativeGameplayTag(FName("Test.Data.Damage"));
    UGameplayEffect* Damage = MakeDamageEffect(DamageTag);
    // The context is made by the target's own component but never given an instigator.
    FGameplayEffectSpec Spec(Damage, Target->AbilitySystem->MakeEffectContext(), 1.0f);
    Spec.SetSetByCallerMagnitude(DamageTag, 5.0f);
    Target->AbilitySystem->ApplyGameplayEffectSpecToSelf(Spec);
    // LastInstigator starts out null, so the check after this one means something only once the
    // callback has run.
    EXPECT_EQ(Set->ExecuteCount, 1);
    EXPECT_EQ(Set->LastInstigator, nullptr); // never the victim itself
    Damage->MarkAsGarbage();
}

TEST(AbilitySystem, ActorLookUpAsksTheInterfaceThenSearchesComponents)
{
    FWorldTestWorld Test;
    ATestCombatant* WithInterface = Test.World->SpawnActor<ATestCombatant>();
    ATestPlainActor* Plain = Test.World->SpawnActor<ATestPlainActor>();
    EXPECT_EQ(UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(WithInterface),
              WithInterface->AbilitySystem.Get());
    EXPECT_EQ(UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Plain), Plain->AbilitySystem.Get());
    // The second argument turns off the component search, which is the only route to a plain
    // actor's component.
    EXPECT_EQ(UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Plain, false), nullptr);
    EXPECT_EQ(UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(nullptr), nullptr);
}

TEST(AbilitySystem, SetterWithoutAbilitySystemOnlyEnsures)
{
    FWorldTestWorld Test;
    AActor* Bare = Test.World->SpawnActor<AActor>();
    // The owning actor has no ability component, so the setter has nothing to write through.
    UTestVitalsSet* Set = NewObject<UTestVitalsSet>(Bare);
    Set->SetHealth(1.0f); // ensure fires (logged once), nothing changes
    EXPECT_EQ(Set->GetHealth(), 100.0f);
}

// Covers registration, look-up by name, parent matching and containers. The manager is shared by
// the whole process, so the names carry a prefix of their own.
TEST(GameplayTags, RegisterCompareAndMatch)
{
    UGameplayTagsManager& Tags = UGameplayTagsManager::Get();
    const FGameplayTag First = Tags.AddNativeGameplayTag(FName("HCTest.Data.Damage"), "(Native)");
    const FGameplayTag Again = Tags.AddNativeGameplayTag(FName("HCTest.Data.Damage"), "(Native)");
    EXPECT_TRUE(First.IsValid());
    EXPECT_EQ(First, Again);
    EXPECT_EQ(FGameplayTag::RequestGameplayTag(FName("hctest.data.damage")), First); // names ignore case
    EXPECT_TRUE(Tags.IsRegistered(FName("HCTest.Data"))); // parents come along
    EXPECT_STREQ(*Tags.GetComment(FName("HCTest.Data.Damage")), "(Native)");
    // The false argument makes an unknown name return an invalid tag quietly.
    EXPECT_FALSE(FGameplayTag::RequestGameplayTag(FName("HCTest.Missing"), false).IsValid());
    // An empty part between two dots makes the name invalid.
    EXPECT_FALSE(Tags.AddNativeGameplayTag(FName("HCTest..Bad")).IsValid());

    const FGameplayTag Parent = FGameplayTag::RequestGameplayTag(FName("HCTest.Data"));
    // Matching runs one way: a child matches its parent, the parent does not match the child, and
    // the exact form accepts neither direction.
    EXPECT_TRUE(First.MatchesTag(Parent));
    EXPECT_FALSE(Parent.MatchesTag(First));
    EXPECT_FALSE(First.MatchesTagExact(Parent));
    // A parent is a whole name part: "HCTest.Firearm" is no child of "HCTest.Fire".
    const FGameplayTag Firearm = Tags.AddNativeGameplayTag(FName("HCTest.Firearm"));
    const FGameplayTag Fire = Tags.AddNativeGameplayTag(FName("HCTest.Fire"));
    EXPECT_FALSE(Firearm.MatchesTag(Fire));
    EXPECT_FALSE(Fire.MatchesTag(Firearm));

    FGameplayTagContainer Container;
    Container.AddTag(First);
    Container.AddTag(First);
    EXPECT_EQ(Container.Num(), 1);
    // A container holding only the child answers for the parent too, unless the exact form is
    // asked.
    EXPECT_TRUE(Container.HasTag(Parent));
    EXPECT_FALSE(Container.HasTagExact(Parent));
    EXPECT_TRUE(Container.RemoveTag(First));
    // One removal empties the container, so the second AddTag did not store another copy.
    EXPECT_TRUE(Container.IsEmpty());
}
