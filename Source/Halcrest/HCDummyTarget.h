// AHCDummyTarget: a standing target with health, shield and a head zone, and no behaviour of its own.
#pragma once

#include "Abilities/AbilitySystemInterface.h"
#include "World/Actor.h"

// Declares a replicated target actor made of four components that the constructor creates: a
// capsule as root and collision, an ability system and vitals for its state, and a mesh for its
// look. Other code reaches the state through the two getters, while BeginPlay just colours the
// body.
class UAbilitySystemComponent;
class UCapsuleComponent;
class UHCVitalsComponent;
class UStaticMeshComponent;

UCLASS()
class AHCDummyTarget : public AActor, public IAbilitySystemInterface
{
    GENERATED_BODY(AHCDummyTarget, AActor)

public:
    AHCDummyTarget();

    UAbilitySystemComponent* GetAbilitySystemComponent() const override;
    UHCVitalsComponent* GetVitals() const;

protected:
    void BeginPlay() override;

private:
    // UPROPERTY makes the component pointers visible to the garbage collector.
    UPROPERTY(VisibleAnywhere, Category = "Dummy")
    TObjectPtr<UCapsuleComponent> Capsule;

    UPROPERTY(VisibleAnywhere, Category = "Dummy")
    TObjectPtr<UAbilitySystemComponent> AbilitySystem;

    UPROPERTY(VisibleAnywhere, Category = "Dummy")
    TObjectPtr<UHCVitalsComponent> Vitals;

    UPROPERTY(VisibleAnywhere, Category = "Dummy")
    TObjectPtr<UStaticMeshComponent> BodyMesh;
};
