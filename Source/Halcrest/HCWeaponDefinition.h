// FHCWeaponDefinition: everything that makes a gun behave as it does, and its conversion to the core tunings.
#pragma once

#include "Core/Array.h"
#include "Core/CoreTypes.h"
#include "Core/Name.h"
#include "Core/Vector2D.h"
#include "HalcrestCore/Recoil.h"
#include "HalcrestCore/WeaponMath.h"
#include "Object/ObjectMacros.h"

// How a weapon's shot reaches its target.
UENUM(BlueprintType)
enum class EHCHitModel : uint8
{
    // An instant line trace on the server.
    Hitscan = 0,
    // The server spawns a projectile that flies.
    Projectile = 1,
    // Traces like Hitscan; only the core tuning tells it apart (and asks it for a projectile speed).
    HitscanWithTracer = 2,
};

// One weapon as data. The defaults describe the "TestRifle".
USTRUCT(BlueprintType)
struct FHCWeaponDefinition
{
    GENERATED_BODY()

    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Weapon")
    FName WeaponId = FName("TestRifle");

    // Damage of one hit before falloff and the head multiplier.
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Weapon")
    float Damage = 24.f;

    // Hitscan trace length; a projectile's maximum travel.
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Weapon")
    float RangeCm = 8000.f;

    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Weapon")
    float RoundsPerMinute = 600.f;

    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Weapon")
    int32 MagazineSize = 30;

    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Weapon")
    float ReloadSeconds = 2.f;

    // 0 to 100.
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Weapon")
    float Stability = 50.f;

    // 0 to 100.
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Weapon")
    float Handling = 50.f;

    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Weapon")
    EHCHitModel HitModel = EHCHitModel::Hitscan;

    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Weapon")
    float ProjectileSpeedCmPerSec = 0.f;

    // Downward acceleration of a projectile.
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Weapon")
    float ProjectileGravityCmPerSec2 = 0.f;

    // A hitscan hit deals full damage up to this distance...
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Weapon")
    float FalloffStartCm = 2500.f;

    // ...and MinDamageFraction of it from this distance on.
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Weapon")
    float FalloffEndCm = 6000.f;

    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Weapon")
    float MinDamageFraction = 0.5f;

    // The recoil pattern, first shot first: X the yaw kick, Y the pitch kick, in degrees.
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Weapon")
    TArray<FVector2D> RecoilKicks = {FVector2D(0.0, 0.6), FVector2D(0.1, 0.7), FVector2D(-0.1, 0.8)};

    // How fast the kicked view drains back.
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Weapon")
    float RecoilRecoveryDegPerSec = 12.f;

    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Weapon")
    float SpreadBaseDeg = 0.4f;

    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Weapon")
    float SpreadPerShotDeg = 0.15f;

    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Weapon")
    float SpreadMaxDeg = 2.5f;

    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Weapon")
    float SpreadRecoveryDegPerSec = 4.f;

    // Factor on kick and spread growth while aiming down the sights.
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Weapon")
    float AdsMultiplier = 0.6f;

    // The core weapon tuning (falloff, gravity and recoil are not part of it).
    HalcrestCore::WeaponTuning ToWeaponTuning() const;
    // The core recoil tuning; the pattern's restart pause keeps the core default.
    HalcrestCore::RecoilTuning ToRecoilTuning() const;
};
