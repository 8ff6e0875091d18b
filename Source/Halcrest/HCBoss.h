// AHCBoss: the encounter's boss, an immobile pillar with three turning glowing rings and the vitals of every combatant.
#pragma once

#include "Abilities/AbilitySystemInterface.h"
#include "World/Actor.h"

class UAbilitySystemComponent;
class UCapsuleComponent;
class UHCVitalsComponent;
class UStaticMeshComponent;

UCLASS()
class AHCBoss : public AActor, public IAbilitySystemInterface
{
    GENERATED_BODY(AHCBoss, AActor)

public:
    AHCBoss();

    // Half the capsule's height: the boss's root stands this high above its base point.
    static constexpr float HalfHeightCm = 450.0f;

    UAbilitySystemComponent* GetAbilitySystemComponent() const override;
    UHCVitalsComponent* GetVitals() const;

    // Maximum health to Value, no shield, and health full.
    void SetBossMaxHealth(float Value);
    // Health over maximum health in [0, 1]; 0 without attributes or without maximum health.
    float GetBossHealthFraction() const;
    // True once the boss has been hurt or aimed at; never false again on the same boss.
    bool IsBossBarRevealed() const;
    void RevealBossBar();

    void BeginPlay() override;
    void Tick(float DeltaSeconds) override;

private:
    // The girder material on the body and rings and the glow on the rims; a look that does not load leaves the
    // engine's default.
    void ApplyLooks();
    // The boss's vitals never bring it back: its fight ends with its death.
    void StayDead(AActor* Killer);

    UPROPERTY(VisibleAnywhere, Category = "Boss")
    TObjectPtr<UCapsuleComponent> Capsule;

    UPROPERTY(VisibleAnywhere, Category = "Boss")
    TObjectPtr<UAbilitySystemComponent> AbilitySystem;

    UPROPERTY(VisibleAnywhere, Category = "Boss")
    TObjectPtr<UHCVitalsComponent> Vitals;

    UPROPERTY(VisibleAnywhere, Category = "Boss")
    TObjectPtr<UStaticMeshComponent> BodyMesh;

    UPROPERTY()
    TArray<TObjectPtr<UStaticMeshComponent>> Rings;

    UPROPERTY()
    TArray<TObjectPtr<UStaticMeshComponent>> Rims;

    // Degrees per second about the vertical axis, for rings 0, 1, 2.
    float RingSpinRates[3] = {18.0f, -26.0f, 40.0f};
    mutable bool bBarRevealed = false;
};
