// The weapon effects: the muzzle point, what each shot event shows, and spawning its code effects.
#include "HCWeaponFx.h"

#include "Collision/HitResult.h"
#include "Core/Log.h"
#include "Core/Paths.h"
#include "Core/PlatformTime.h"
#include "HCCharacterVisual.h"
#include "HCCodeFx.h"
#include "HCShotEvents.h"
#include "HCViewModelAnimator.h"
#include "HCWeaponAudio.h"
#include "HCWeaponComponent.h"
#include "HCWeaponFxData.h"
#include "World/Pawn.h"
#include "World/World.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double MinTracerDistanceCm = 300.0;
constexpr float MaxTracerTimeScale = 40.0f;
constexpr float LocalMuzzleSpaceScale = 0.25f;
constexpr double ShotLogIntervalSeconds = 1.0;

// The first guess at the gun's muzzle: ahead, to the right and below the eye.
FVector EstimateMuzzle(const FVector& Origin, const FVector& Along)
{
    const FVector Side = (FVector::UpVector ^ Along).GetSafeNormal();
    return Origin + Along * 70.0 + Side * 14.0 - FVector(0.0, 0.0, 12.0);
}
}

UHCWeaponFx::UHCWeaponFx()
{
    PrimaryComponentTick.bCanEverTick = false;
}

void UHCWeaponFx::BeginPlay()
{
    Super::BeginPlay();
    if (AActor* Owner = GetOwner())
    {
        if (UHCWeaponComponent* Weapon = Owner->FindComponentByClass<UHCWeaponComponent>())
        {
            Weapon->OnShotFx.AddUObject(this, &UHCWeaponFx::PlayShotFx);
        }
    }
}

bool UHCWeaponFx::LoadWeaponFxData(FName WeaponId, FString& Muzzle, FString& Tracer, FString& Impact)
{
    static FHCWeaponFxData Data(FPaths::ProjectDir() + "Data/effects/weapon_fx.json");
    Data.EnsureLoaded(FPlatformTime::Seconds());
    Data.Find(WeaponId, Muzzle, Tracer, Impact);
    return Data.HasDocument();
}

const UHCWeaponFx::FWeaponEffectNames& UHCWeaponFx::FindEffectNames(FName WeaponId)
{
    if (bNamesHeld && Names.WeaponId == WeaponId)
    {
        return Names;
    }
    FString Muzzle;
    FString Tracer;
    FString Impact;
    // Until the file has been read the names are looked up on every shot, so a late file is still found.
    bNamesHeld = LoadWeaponFxData(WeaponId, Muzzle, Tracer, Impact);
    Names = {WeaponId, WeaponId.ToString(), FName(Muzzle), FName(Tracer), FName(Impact)};
    return Names;
}

int32 UHCWeaponFx::ShotSeedAtTime(double WorldSeconds)
{
    const double Milliseconds = static_cast<double>(static_cast<float>(WorldSeconds * 1000.0));
    if (!std::isfinite(Milliseconds) || Milliseconds < 0.0)
    {
        return 0;
    }
    // Past 2^31 ms (about 24.8 days) the seed starts again from 0.
    return static_cast<int32>(std::fmod(Milliseconds, 2147483648.0));
}

float UHCWeaponFx::TracerTimeScale(float DistanceCm)
{
    // One time unit per 1500 cm.
    return std::min(DistanceCm * 0.00066666666f, MaxTracerTimeScale);
}

void UHCWeaponFx::LogShot(double Now, const FString& WeaponText, int32 Fire)
{
    if (Now < NextShotLogTime)
    {
        return;
    }
    NextShotLogTime = Now + ShotLogIntervalSeconds;
    const AActor* Owner = GetOwner();
    const int32 bLocal = Owner != nullptr && Owner->HasLocalNetOwner() ? 1 : 0;
    UE_LOG(LogTemp, Display, TEXT("HC_SHOT t=%.3f weapon=%s local=%d fire=%d"), Now, *WeaponText, bLocal, Fire);
}

void UHCWeaponFx::PlayShotFx(FVector Origin, FVector End)
{
    AActor* Owner = GetOwner();
    const UHCWeaponAudio* Audio = Owner != nullptr ? Owner->FindComponentByClass<UHCWeaponAudio>() : nullptr;
    static const FName DefaultWeaponId("rifle");
    const FWeaponEffectNames& Names = FindEffectNames(Audio != nullptr ? Audio->WeaponId : DefaultWeaponId);

    UWorld* World = GetWorld();
    const FVector Along = (End - Origin).GetSafeNormal(1e-8);
    if (World == nullptr || Along.GetAbsMax() <= 1e-4 || IsNetMode(NM_DedicatedServer))
    {
        return;
    }

    // A projectile weapon's firing report shows the flash; its landing report shows the tracer and the impact.
    const UHCWeaponComponent* Weapon = Owner != nullptr ? Owner->FindComponentByClass<UHCWeaponComponent>() : nullptr;
    const bool bProjectile = Weapon != nullptr && Weapon->Definition.HitModel == EHCHitModel::Projectile;
    const bool bFiring = IsShotFiringEvent(Weapon, Origin, End);
    const bool bShowMuzzle = bFiring;
    const bool bShowTrail = !bProjectile || !bFiring;

    FVector Muzzle = EstimateMuzzle(Origin, Along);
    float MuzzleScale = 1.0f;
    if (const UHCCharacterVisual* Visual = Owner != nullptr ? Owner->FindComponentByClass<UHCCharacterVisual>() : nullptr)
    {
        // Only this machine's player sees the pawn through its first-person weapon; everyone else sees the one in
        // its hand, bots included.
        const bool bLocal = UHCViewModelAnimator::MovesViewModelOf(Cast<APawn>(Owner));
        FVector Answer;
        if (Visual->GetMuzzleLocation(bLocal, Answer))
        {
            Muzzle = Answer;
            // The first-person weapon sits close to the camera.
            MuzzleScale = bLocal ? LocalMuzzleSpaceScale : 1.0f;
        }
    }
    const FRotator Rotation = (End - Muzzle).Rotation();
    const int32 Seed = ShotSeedAtTime(World->GetTimeSeconds());
    LogShot(World->GetTimeSeconds(), Names.WeaponText, bFiring ? 1 : 0);

    if (bShowMuzzle && !Names.Muzzle.IsNone() &&
        SpawnCodeEffect(World, Names.Muzzle, Muzzle, Rotation, Seed, MuzzleScale, 1.0f) != nullptr)
    {
        PlayedEffects.Add(Names.Muzzle);
    }
    if (!bShowTrail)
    {
        return;
    }
    const float Distance = static_cast<float>((End - Muzzle).Size());
    if (!Names.Tracer.IsNone() && Distance > MinTracerDistanceCm &&
        SpawnCodeEffect(World, Names.Tracer, Muzzle, Rotation, Seed + 1, 1.0f, TracerTimeScale(Distance)) != nullptr)
    {
        PlayedEffects.Add(Names.Tracer);
    }
    FHitResult Hit;
    if (!Names.Impact.IsNone() &&
        World->LineTraceSingleByChannel(Hit, End - Along * 5.0, End + Along * 20.0, ECC_Visibility) &&
        SpawnCodeEffect(World, Names.Impact, Hit.ImpactPoint + Hit.ImpactNormal * 2.0, Hit.ImpactNormal.Rotation(),
                        Seed + 2, 1.0f, 1.0f) != nullptr)
    {
        PlayedEffects.Add(Names.Impact);
    }
}
