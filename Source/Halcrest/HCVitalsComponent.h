// UHCVitalsComponent: a combatant's life — team, damage, death, respawn and shield regeneration.
#pragma once

#include "Core/Delegate.h"
#include "Core/Transform.h"
#include "World/ActorComponent.h"
#include "World/TimerManager.h"

class AActor;
class UAbilitySystemComponent;
class UGameplayEffect;
class UHCAttributeSet;

// Broadcast once per death with the killer (null when the killing damage named no instigator).
DECLARE_MULTICAST_DELEGATE_OneParam(FHCOnDied, AActor*, Killer);
// Broadcast when the owner is back in play after a death.
DECLARE_MULTICAST_DELEGATE(FHCOnRespawned);

// Teams: 0 is no team (hurts and is hurt by everybody), 1 the squad, 2 the boss side.
UCLASS(ClassGroup = (Halcrest), meta = (BlueprintSpawnableComponent))
class UHCVitalsComponent : public UActorComponent
{
    GENERATED_BODY(UHCVitalsComponent, UActorComponent)

public:
    UHCVitalsComponent();

    // Quiet time after damage before the shield regenerates.
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vitals")
    float ShieldRegenDelaySeconds = 4.0f;

    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vitals")
    float ShieldRegenPerSecond = 12.0f;

    // Time from death to Revive.
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vitals")
    float RespawnDelaySeconds = 3.0f;

    // Damage factor of a head hit; weapons test for the head only when it is above 1.
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vitals")
    float HeadMultiplier = 2.0f;

    // Height of the band at the top of the owner's capsule that counts as head.
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vitals")
    float HeadHeightCm = 24.0f;

    UPROPERTY(EditAnywhere, BlueprintReadWrite, Replicated, Category = "Vitals")
    int32 TeamId = 0;

    FHCOnDied OnDied;
    FHCOnRespawned OnRespawned;

    UFUNCTION(BlueprintCallable, BlueprintPure, Category = "Vitals")
    float GetHealth() const;
    UFUNCTION(BlueprintCallable, BlueprintPure, Category = "Vitals")
    float GetShield() const;
    UFUNCTION(BlueprintCallable, BlueprintPure, Category = "Vitals")
    bool IsDead() const;

    // The attribute set this component made, or null when the owner has no ability-system component.
    UHCAttributeSet* GetAttributes() const;
    // The owner's ability-system component, as the engine finds it from the actor.
    UAbilitySystemComponent* GetAbilitySystemComponent() const;

    // The one way in for damage; the instigator may be null. Only the authority applies it, never to the dead.
    void ApplyDamage(float Amount, AActor* Instigator);
    // Heals the living on the authority and returns the health added.
    float Heal(float Amount);
    // Full respawn at the spawn transform.
    void Revive();
    // Revive where the owner lies, with half health and no shield.
    void ReviveInPlace();
    // The death step, bound to the attribute set's OnOutOfHealth.
    void HandleOutOfHealth(AActor* Killer);
    // The common end of both revives.
    void FinishRespawn();

    // The instant effect "GE_HCDamage" that every damage goes through, made once per process.
    static UGameplayEffect* GetDamageEffect();

    void InitializeComponent() override;
    void BeginPlay() override;
    void TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction) override;
    void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const override;

private:
    UPROPERTY(Replicated)
    bool bDead = false;

    UPROPERTY(Instanced)
    TObjectPtr<UHCAttributeSet> Attributes;

    FTransform SpawnTransform;
    FTimerHandle RespawnTimer;
};
