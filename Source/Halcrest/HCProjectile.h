// AHCProjectile: a slow shot fired by the server that flies the core ballistics and reports its end to its weapon.
#pragma once

#include "HalcrestCore/Projectile.h"
#include "Object/ObjectPtr.h"
#include "World/Actor.h"

class UHCWeaponComponent;

// Traces the segment it covers each frame on the server; it ends on a blocking hit, at its range from the start
// or at the age of 10 s, hands its result to the weapon that fired it (when that weapon still exists) and is
// destroyed. Clients only show its replicated movement.
UCLASS()
class AHCProjectile : public AActor
{
    GENERATED_BODY(AHCProjectile, AActor)

public:
    AHCProjectile();

    // Arms the projectile: it flies from Start along Direction (normalised here) at Speed cm/s.
    void InitProjectile(UHCWeaponComponent* Weapon, const FVector& Start, const FVector& Direction, float Speed,
                        float Gravity, float Range, float Damage);

    void Tick(float DeltaSeconds) override;

private:
    // The weapon that fired it, held weakly: a weapon that is gone leaves the result with nobody to take it.
    UPROPERTY()
    TWeakObjectPtr<UHCWeaponComponent> Source;

    HalcrestCore::ProjectileState State;
    FVector StartLocation = FVector::ZeroVector;
    float Gravity = 0; // cm/s²
    float Range = 0;   // cm from the start
    float Damage = 0;
    // Set by InitProjectile; a projectile that was never armed does nothing.
    bool bActive = false;
};
