// The weapon's own side: its tick, the local fire step with client prediction, the view kick and reloading.
#include "HCWeaponComponent.h"

#include "Collision/CollisionQueryParams.h"
#include "Collision/HitResult.h"
#include "Core/MathUtility.h"
#include "World/Controller.h"
#include "World/GameStateBase.h"
#include "World/Pawn.h"
#include "World/World.h"

namespace
{
// View changes at or below this, in degrees, leave the control rotation alone.
constexpr float MinViewChangeDeg = 0.000001f;
// How long past its own end a client waits for the server to confirm a predicted reload before it gives the
// prediction up: a reload the server refused never changes the server's flag, so nothing would clear it.
constexpr float UnconfirmedReloadGraceSeconds = 1.0f;
}

void UHCWeaponComponent::TickComponent(float DeltaTime, ELevelTick TickType,
                                       FActorComponentTickFunction* ThisTickFunction)
{
    Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
    const float Now = GetWorldTimeSeconds();

    const bool bAuthority = OwnerHasAuthority();
    if (bAuthority && bReloading && Now >= ReloadEndTime)
    {
        Ammo = Definition.MagazineSize;
        bReloading = false;
    }

    // Another player's weapon on a client only shows what replication brings.
    const bool bLocal = IsOwnerLocallyControlled();
    if (!bLocal && !bAuthority)
    {
        return;
    }
    if (!bAuthority && bReloading && Now >= ReloadEndTime + UnconfirmedReloadGraceSeconds)
    {
        bReloading = false;
    }

    const HalcrestCore::RecoilKick OffsetBefore = Recoil.ViewOffset();
    Recoil.Recover(DeltaTime);
    const HalcrestCore::RecoilKick OffsetAfter = Recoil.ViewOffset();

    // A remote player's weapon on the server fires only when its ServerFire arrives.
    if (!bLocal)
    {
        return;
    }
    ApplyRecoilToView(OffsetAfter.yaw_deg - OffsetBefore.yaw_deg, OffsetAfter.pitch_deg - OffsetBefore.pitch_deg);
    if (bFireHeld)
    {
        FireLocal(Now);
    }
}

void UHCWeaponComponent::FireLocal(float Now)
{
    if (bReloading || Now < NextLocalShotTime)
    {
        return;
    }
    if (Ammo <= 0)
    {
        Reload();
        return;
    }

    const FVector Origin = GetShotOrigin();
    const FVector Direction = GetAimRotation().Vector();
    // Counted from this shot, before any check: at most one shot per tick, and a late tick does not catch up.
    NextLocalShotTime = Now + HalcrestCore::ShotInterval(Definition.ToWeaponTuning());

    if (OwnerHasAuthority())
    {
        FVector2D Kick = FVector2D::ZeroVector;
        if (TryServerShot(Origin, Direction, bAds, &Kick, -1.f))
        {
            ApplyRecoilToView(static_cast<float>(Kick.X), static_cast<float>(Kick.Y));
        }
        return;
    }
    PredictShot(Origin, Direction, Now);
}

void UHCWeaponComponent::PredictShot(const FVector& Origin, const FVector& Direction, float Now)
{
    UWorld* World = GetWorld();
    if (World == nullptr)
    {
        return;
    }

    --Ammo;
    const HalcrestCore::RecoilKick Kick = Recoil.OnShot(bAds, Now);
    ApplyRecoilToView(Kick.yaw_deg, Kick.pitch_deg);
    ++ShotIndex;

    FHitResult Hit;
    static const FName TraceTag("HCWeaponLocal");
    const FCollisionQueryParams Params(TraceTag, true, GetOwner());
    const FVector End = Origin + Direction * Definition.RangeCm;
    if (World->LineTraceSingleByChannel(Hit, Origin, End, ECC_Visibility, Params) &&
        FindVitals(Hit.GetActor()) != nullptr)
    {
        ++PredictedHits;
    }
    ++LocalShots;

    const AGameStateBase* GameState = World->GetGameState();
    const float ClientTime = GameState != nullptr ? static_cast<float>(GameState->GetServerWorldTimeSeconds()) : Now;
    // The aim as it was, without spread and before this shot's kick: the server spreads it itself.
    ServerFire(Origin, Direction, bAds, ClientTime);
}

void UHCWeaponComponent::ApplyRecoilToView(float DeltaYawDeg, float DeltaPitchDeg)
{
    if (FMath::Abs(DeltaYawDeg) <= MinViewChangeDeg && FMath::Abs(DeltaPitchDeg) <= MinViewChangeDeg)
    {
        return;
    }
    const APawn* Pawn = Cast<APawn>(GetOwner());
    AController* Controller = Pawn != nullptr ? Pawn->GetController() : nullptr;
    if (Controller == nullptr)
    {
        return;
    }
    FRotator View = Controller->GetControlRotation();
    View.Pitch += DeltaPitchDeg;
    View.Yaw += DeltaYawDeg;
    Controller->SetControlRotation(View);
}

void UHCWeaponComponent::Reload()
{
    if (bReloading || Ammo >= Definition.MagazineSize)
    {
        return;
    }
    if (OwnerHasAuthority())
    {
        BeginReloadAt(GetWorldTimeSeconds());
        return;
    }
    // Predicted; the server's replicated flag and magazine overwrite it.
    BeginReloadAt(GetWorldTimeSeconds());
    ServerReload();
}

void UHCWeaponComponent::ServerReload_Implementation()
{
    if (bReloading || Ammo >= Definition.MagazineSize)
    {
        return;
    }
    BeginReloadAt(GetWorldTimeSeconds());
}

void UHCWeaponComponent::BeginReloadAt(float StartTime)
{
    bReloading = true;
    ReloadEndTime = StartTime + Definition.ReloadSeconds;
}
