// The vitals component's set-up, the damage path through the damage effect, healing and shield regeneration.
#include "HCVitalsComponent.h"

#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/GameplayEffect.h"
#include "Abilities/GameplayTags.h"
#include "HCAttributeSet.h"
#include "World/Actor.h"
#include "World/Replication.h"

namespace
{
// Keeps a combatant's health and shield in an attribute set and changes them by two routes. Damage
// travels as a gameplay effect: ApplyDamage stores the amount in a spec under a data tag, and one
// shared effect adds it to the set's incoming-damage attribute. Healing and shield regeneration
// instead copy the state out of the set, change the copy and write it back. InitializeComponent
// has to create the set first, because BeginPlay binds the death handler to it. Damage, healing
// and regeneration run on the authority only.
const FName DamageDataTagName(TEXT("HC.Data.Damage"));

// Registers the damage magnitude's data tag (adding it again changes nothing) and returns it.
FGameplayTag AddDamageDataTag()
{
    return UGameplayTagsManager::Get().AddNativeGameplayTag(DamageDataTagName, TEXT("(Native)"));
}
}

UHCVitalsComponent::UHCVitalsComponent()
{
    PrimaryComponentTick.bCanEverTick = true;
    // Without this flag the engine skips InitializeComponent, and the attribute set would never be
    // made.
    bWantsInitializeComponent = true;
    SetIsReplicatedByDefault(true);
}

float UHCVitalsComponent::GetHealth() const
{
    return Attributes != nullptr ? Attributes->GetHealth() : 0.0f;
}

float UHCVitalsComponent::GetShield() const
{
    return Attributes != nullptr ? Attributes->GetShield() : 0.0f;
}

// Death is this flag, not a test of health: an owner without an attribute set reads 0 health and
// still is not dead.
bool UHCVitalsComponent::IsDead() const
{
    return bDead;
}

UHCAttributeSet* UHCVitalsComponent::GetAttributes() const
{
    return Attributes.Get();
}

UAbilitySystemComponent* UHCVitalsComponent::GetAbilitySystemComponent() const
{
    return UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(GetOwner());
}

void UHCVitalsComponent::InitializeComponent()
{
    Super::InitializeComponent();
    // Comes before the early return, so the tag is registered even when the owner has no ability
    // system.
    AddDamageDataTag();

    UAbilitySystemComponent* AbilitySystem = GetAbilitySystemComponent();
    if (AbilitySystem == nullptr)
    {
        return;
    }
    AActor* Owner = GetOwner();
    // The owner, not this component, is the outer, because an attribute set takes its owning actor
    // from its outer.
    Attributes = NewObject<UHCAttributeSet>(Owner);
    AbilitySystem->AddSpawnedAttribute(Attributes.Get());
    AbilitySystem->InitAbilityActorInfo(Owner, Owner);
}

void UHCVitalsComponent::BeginPlay()
{
    Super::BeginPlay();
    const AActor* Owner = GetOwner();
    const USceneComponent* Root = Owner != nullptr ? Owner->GetRootComponent() : nullptr;
    // Taken once at play start, so Revive returns here however far the owner has moved since;
    // without a root it is the identity.
    SpawnTransform = Root != nullptr ? Root->GetComponentTransform() : FTransform::Identity;

    if (Owner != nullptr && Owner->HasAuthority() && Attributes != nullptr)
    {
        // Bound on the authority only; clients learn of a death through the replicated bDead.
        Attributes->OnOutOfHealth.AddUObject(this, &UHCVitalsComponent::HandleOutOfHealth);
    }
}

void UHCVitalsComponent::ApplyDamage(float Amount, AActor* Instigator)
{
    UAbilitySystemComponent* AbilitySystem = GetAbilitySystemComponent();
    const AActor* Owner = GetOwner();
    // Written as a negated comparison so that NaN is refused along with zero and negative amounts.
    if (AbilitySystem == nullptr || Owner == nullptr || !Owner->HasAuthority() || bDead || !(Amount > 0.0f))
    {
        return;
    }

    const UAbilitySystemComponent* InstigatorAbilitySystem =
        UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Instigator);
    FGameplayEffectContextHandle Context = InstigatorAbilitySystem != nullptr
                                               ? InstigatorAbilitySystem->MakeEffectContext()
                                               : AbilitySystem->MakeEffectContext();
    if (Instigator != nullptr)
    {
        // Set explicitly, because an instigator without an ability system gets a context made by
        // the victim's.
        Context.AddInstigator(Instigator, Instigator);
    }

    FGameplayEffectSpec Spec(GetDamageEffect(), Context, 1.0f);
    // The effect's modifier looks its magnitude up under this same tag, so an Amount of 25 adds 25
    // to the incoming damage.
    Spec.SetSetByCallerMagnitude(UGameplayTagsManager::Get().RequestGameplayTag(DamageDataTagName), Amount);
    AbilitySystem->ApplyGameplayEffectSpecToSelf(Spec, FPredictionKey());
}

UGameplayEffect* UHCVitalsComponent::GetDamageEffect()
{
    // A weak pointer does not keep the effect alive; AddToRoot below does that against garbage
    // collection.
    static TWeakObjectPtr<UGameplayEffect> DamageEffect;
    if (UGameplayEffect* Existing = DamageEffect.Get())
    {
        return Existing;
    }

    UGameplayEffect* Effect = NewObject<UGameplayEffect>(GetTransientPackage(), FName(TEXT("GE_HCDamage")));
    Effect->AddToRoot();
    Effect->DurationPolicy = EGameplayEffectDurationType::Instant;

    FGameplayModifierInfo Modifier;
    Modifier.Attribute = UHCAttributeSet::GetIncomingDamageAttribute();
    Modifier.ModifierOp = EGameplayModOp::Additive;
    // The magnitude comes from each spec, which lets a single effect object serve every amount of
    // damage.
    Modifier.ModifierMagnitude = FSetByCallerFloat{AddDamageDataTag()};
    Effect->Modifiers.Add(Modifier);

    DamageEffect = Effect;
    return Effect;
}

float UHCVitalsComponent::Heal(float Amount)
{
    const AActor* Owner = GetOwner();
    if (Attributes == nullptr || Owner == nullptr || !Owner->HasAuthority())
    {
        return 0.0f;
    }
    HalcrestCore::VitalsState State = Attributes->GetVitalsSnapshot();
    const float Healed = State.Heal(Amount);
    // The snapshot is a local copy, so the healing is lost unless it is written back.
    Attributes->SetVitalsSnapshot(State);
    return Healed;
}

void UHCVitalsComponent::TickComponent(float DeltaTime, ELevelTick TickType,
                                       FActorComponentTickFunction* ThisTickFunction)
{
    Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
    const AActor* Owner = GetOwner();
    if (Attributes == nullptr || Owner == nullptr || !Owner->HasAuthority() || bDead)
    {
        return;
    }
    HalcrestCore::VitalsState State = Attributes->GetVitalsSnapshot();
    // At the default rate of 12 per second, a tick of 0.05 s is worth 0.6 shield once the delay
    // has passed.
    State.RegenShield(DeltaTime, ShieldRegenDelaySeconds, ShieldRegenPerSecond);
    Attributes->SetVitalsSnapshot(State);
}

void UHCVitalsComponent::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const
{
    Super::GetLifetimeReplicatedProps(OutLifetimeProps);
    DOREPLIFETIME(UHCVitalsComponent, TeamId);
    DOREPLIFETIME(UHCVitalsComponent, bDead);
}
