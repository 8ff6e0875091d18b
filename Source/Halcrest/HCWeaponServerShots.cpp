// The server's side of a shot: validation, the shot gate, spread, hit resolution, damage and the result calls.
#include "HCWeaponComponent.h"

#include "Collision/CollisionQueryParams.h"
#include "Collision/HitResult.h"
#include "Core/Color.h"
#include "Core/MathUtility.h"
#include "Core/RandomStream.h"
#include "HCConsoleVariables.h"
#include "HCProjectile.h"
#include "HCVitalsComponent.h"
#include "HalcrestCore/WeaponMath.h"
#include "Physics/CapsuleComponent.h"
#include "World/DebugDraw.h"
#include "World/Pawn.h"
#include "World/World.h"

namespace
{
// How far a client may rewind the world, in seconds.
constexpr float MaxRewindSeconds = 0.25f;
// How early, in seconds, a shot may come before its slot in the server's schedule.
constexpr float EarlyShotToleranceSeconds = 0.05f;
// Squared distance (300 cm) beyond which the server replaces a client's shot origin with its own.
constexpr double MaxOriginErrorSquared = 90000.0;
// A projectile shot's effect line: this long from the muzzle.
constexpr double ProjectileFxLengthCm = 100.0;
constexpr float DegreesToRadians = 0.017453292f;

FColor TracerColorOfTeam(int32 TeamId)
{
    switch (TeamId)
    {
    case 1:
        return FColor(120, 190, 255);
    case 2:
        return FColor(255, 150, 120);
    default:
        return FColor(180, 255, 180);
    }
}
}

bool UHCWeaponComponent::ServerFire_Validate(FVector_NetQuantize Origin, FVector_NetQuantizeNormal Direction,
                                             bool /*bAds*/, float ClientServerTime)
{
    return !Origin.ContainsNaN() && !Direction.ContainsNaN() && FMath::IsFinite(ClientServerTime);
}

void UHCWeaponComponent::ServerFire_Implementation(FVector_NetQuantize Origin, FVector_NetQuantizeNormal Direction,
                                                   bool bAds, float ClientServerTime)
{
    const float Now = GetWorldTimeSeconds();
    // Never into the future, and never more than a quarter second back.
    const float RewindTime =
        FMath::Max(FMath::Min(ClientServerTime - CVarHCLagCompInterpDelay.GetValueOnGameThread(), Now),
                   Now - MaxRewindSeconds);

    FVector ShotOrigin = Origin;
    const FVector ServerOrigin = GetShotOrigin();
    if (FVector::DistSquared(ServerOrigin, Origin) > MaxOriginErrorSquared)
    {
        ShotOrigin = ServerOrigin;
        ++StartCorrections;
    }

    // The gate normalises the direction (a zero one stays zero).
    if (!TryServerShot(ShotOrigin, Direction, bAds, nullptr, RewindTime))
    {
        return;
    }
    if (ShotClientTimes.Num() < MaxShotTimePairs)
    {
        ShotClientTimes.Add(ClientServerTime);
        ShotServerTimes.Add(Now);
    }
}

bool UHCWeaponComponent::TryServerShot(const FVector& Origin, const FVector& Direction, bool bAiming,
                                       FVector2D* OutKick, float RewindTime)
{
    const float Now = GetWorldTimeSeconds();
    const UHCVitalsComponent* OwnVitals = FindVitals(GetOwner());
    if (OwnVitals != nullptr && OwnVitals->IsDead())
    {
        ++RejectedDead;
        return false;
    }
    if (bReloading)
    {
        ++RejectedReload;
        return false;
    }
    if (Ammo <= 0)
    {
        ++RejectedAmmo;
        return false;
    }
    if (Now + EarlyShotToleranceSeconds < NextServerShotTime)
    {
        ++RejectedRate;
        return false;
    }

    --Ammo;
    // The schedule continues from the previous slot, so early shots never raise the rate over time.
    NextServerShotTime = FMath::Max(NextServerShotTime, Now) + HalcrestCore::ShotInterval(Definition.ToWeaponTuning());
    const float SpreadDeg = Recoil.Spread();
    const HalcrestCore::RecoilKick Kick = Recoil.OnShot(bAiming, Now);
    if (OutKick != nullptr)
    {
        *OutKick = FVector2D(Kick.yaw_deg, Kick.pitch_deg);
    }
    ++ServerShots;
    FireServerShot(Origin, Direction.GetSafeNormal(), SpreadDeg, Now, RewindTime);
    ++ShotIndex;
    return true;
}

void UHCWeaponComponent::FireServerShot(const FVector& Origin, const FVector& Direction, float SpreadDeg,
                                        float ServerTime, float RewindTime)
{
    UWorld* World = GetWorld();
    if (World == nullptr)
    {
        return;
    }

    // Unsigned arithmetic wraps where a signed product would overflow; the stream takes the same 32 bits.
    const uint32 Seed = static_cast<uint32>(ShotIndex) * 7919u + 17u;
    FRandomStream Stream(static_cast<int32>(Seed));
    const FVector ShotDirection = Stream.VRandCone(Direction, SpreadDeg * DegreesToRadians);

    if (Definition.HitModel == EHCHitModel::Projectile)
    {
        if (AHCProjectile* Projectile = World->SpawnActor<AHCProjectile>(Origin, ShotDirection.Rotation()))
        {
            Projectile->InitProjectile(this, Origin, ShotDirection, Definition.ProjectileSpeedCmPerSec,
                                       Definition.ProjectileGravityCmPerSec2, Definition.RangeCm, Definition.Damage);
        }
        // Resolved when the projectile ends, in HandleProjectileResult.
        MulticastShotFx(Origin, Origin + ShotDirection * ProjectileFxLengthCm);
        return;
    }

    const FVector End = Origin + ShotDirection * Definition.RangeCm;
    FHitResult Hit;
    bool bBlocked = false;
    bool bHeadshot = false;
    if (RewindTime >= 0.f && CVarHCLagCompensation.GetValueOnGameThread() != 0)
    {
        bBlocked = RewindTrace(Hit, Origin, End, RewindTime);
        bHeadshot = bRewindHeadshot;
    }
    else
    {
        const FCollisionQueryParams Params(FName("HCWeaponTrace"), true, GetOwner());
        bBlocked = World->LineTraceSingleByChannel(Hit, Origin, End, ECC_Visibility, Params);
        bHeadshot = bBlocked && IsHeadshot(Hit);
    }

    FHCShotResult Result;
    Result.Origin = Origin;
    Result.ServerTime = ServerTime;
    Result.bHit = bBlocked;
    Result.Point = bBlocked ? Hit.ImpactPoint : End;
    Result.DistanceCm = static_cast<float>((Result.Point - Origin).Size());
    const UHCVitalsComponent* TargetVitals = nullptr;
    if (bBlocked)
    {
        Result.HitActor = Hit.GetActor();
        Result.BoneName = Hit.BoneName;
        Result.Damage = HalcrestCore::DamageFalloff(Definition.Damage, Result.DistanceCm, Definition.FalloffStartCm,
                                                    Definition.FalloffEndCm, Definition.MinDamageFraction);
        TargetVitals = FindVitals(Result.HitActor.Get());
        if (bHeadshot && TargetVitals != nullptr)
        {
            Result.Damage *= TargetVitals->HeadMultiplier;
            Result.BoneName = FName("head");
        }
        if (TargetVitals != nullptr)
        {
            ++ServerHits;
        }
    }

    // Taken before OnShot, whose handlers may destroy the target.
    const bool bHitVitals = TargetVitals != nullptr;
    // Shown before the damage lands: a killing hit takes the target's collision away, and the impact needs it.
    MulticastShotFx(Result.Origin, Result.Point);
    OnShot.Broadcast(Result);
    ReportOutcomeToShooter(bHitVitals, Result.Damage, Result.Point);
}

bool UHCWeaponComponent::IsHeadshot(const FHitResult& Hit)
{
    const AActor* Actor = Hit.GetActor();
    const UHCVitalsComponent* Vitals = FindVitals(Actor);
    if (Vitals == nullptr || Vitals->HeadMultiplier <= 1.f)
    {
        return false;
    }
    const UCapsuleComponent* Capsule = Cast<UCapsuleComponent>(Actor->GetRootComponent());
    if (Capsule == nullptr)
    {
        return false;
    }
    const double CapsuleTop = Capsule->GetComponentLocation().Z +
                              Capsule->GetUnscaledCapsuleHalfHeight() * Capsule->GetComponentScale().Z;
    return Hit.ImpactPoint.Z >= CapsuleTop - Vitals->HeadHeightCm;
}

void UHCWeaponComponent::ApplyShotDamage(const FHCShotResult& Result)
{
    AActor* Target = Result.HitActor.Get();
    if (!Result.bHit || Target == nullptr || !(Result.Damage > 0.f))
    {
        return;
    }
    UHCVitalsComponent* TargetVitals = FindVitals(Target);
    if (TargetVitals == nullptr)
    {
        return;
    }
    // No friendly fire; team 0 hurts and is hurt by everybody.
    const UHCVitalsComponent* OwnVitals = FindVitals(GetOwner());
    if (OwnVitals != nullptr && OwnVitals->TeamId != 0 && OwnVitals->TeamId == TargetVitals->TeamId)
    {
        return;
    }
    TargetVitals->ApplyDamage(Result.Damage, GetOwner());
}

void UHCWeaponComponent::HandleProjectileResult(const FHCShotResult& Result)
{
    const bool bHitVitals = Result.bHit && FindVitals(Result.HitActor.Get()) != nullptr;
    // Shown before the damage lands, as for a hitscan shot.
    MulticastShotFx(Result.Origin, Result.Point);
    OnShot.Broadcast(Result);
    ReportOutcomeToShooter(bHitVitals, Result.Damage, Result.Point);
}

void UHCWeaponComponent::ReportOutcomeToShooter(bool bHitVitals, float Damage, const FVector& Point)
{
    const APawn* Pawn = Cast<APawn>(GetOwner());
    if (Pawn == nullptr)
    {
        return;
    }
    if (Pawn->IsLocallyControlled())
    {
        OnShotResult.Broadcast(bHitVitals, Damage, Point);
    }
    else
    {
        ClientShotResult(bHitVitals, Damage, Point);
    }
}

void UHCWeaponComponent::ClientShotResult_Implementation(bool bHit, float Damage, FVector_NetQuantize Point)
{
    if (bHit)
    {
        ++ClientHits;
    }
    OnShotResult.Broadcast(bHit, Damage, Point);
}

void UHCWeaponComponent::MulticastShotFx_Implementation(FVector_NetQuantize Origin, FVector_NetQuantize End)
{
    if (CVarHCDebugTracers.GetValueOnGameThread() != 0)
    {
        DrawDebugTracer(Origin, End);
    }
    OnShotFx.Broadcast(Origin, End);
}

void UHCWeaponComponent::DrawDebugTracer(const FVector& Origin, const FVector& End) const
{
    const UWorld* World = GetWorld();
    if (World == nullptr || IsNetMode(NM_DedicatedServer))
    {
        return;
    }
    const FVector Along = (End - Origin).GetSafeNormal();
    // Zero for a vertical shot.
    const FVector Side = FVector(-Along.Y, Along.X, 0.0).GetSafeNormal();
    // From beside and below the eye, where a gun would hold it.
    const FVector Start = Origin + Along * 70.0 + Side * 14.0 - FVector(0.0, 0.0, 12.0);
    const UHCVitalsComponent* OwnVitals = FindVitals(GetOwner());
    const FColor Color = TracerColorOfTeam(OwnVitals != nullptr ? OwnVitals->TeamId : 0);
    DrawDebugLine(World, Start, End, Color, false, 0.1f, 0, 1.6f);
}
