// The HUD's hits (damage numbers, DPS, hit marker) and the forwarders of the talent and inventory screens.
#include "HCHud.h"

#include "HCPlayerCharacter.h"
#include "HCWeaponComponent.h"
#include "World/Controller.h"
#include "World/World.h"

// Shot results arrive through the weapon's delegate, and each damaging hit is stored twice: as a
// floating number at its world location and as a sample for the DPS sum. It also stamps the time
// that the crosshair's hit marker fades from. Both lists are trimmed on each new hit and again on
// each drawn frame, all by world time. The talent and inventory calls keep no state here: each one
// looks up the current character afresh, so a change of pawn needs no rebinding.
double AHCHud::Now() const
{
    const UWorld* World = GetWorld();
    return World != nullptr ? World->GetTimeSeconds() : 0.0;
}

void AHCHud::AddDamageNumber(float Damage, const FVector& Location, bool bHit)
{
    // A hit that took nothing (a team mate, a shield-only rule, a zero-damage weapon) is not damage dealt.
    if (!bHit || Damage <= 0.0f)
    {
        return;
    }
    const double Time = Now();
    PruneHits();
    DamageNumbers.Add(FHCDamageNumber{Damage, Location, Time});
    DpsSamples.Add(FHCDpsSample{Time, Damage});
    LastHitTime = Time;
}

void AHCHud::PruneHits()
{
    const double Time = Now();
    // Both limits are strict, so an entry exactly at its limit is kept. That agrees with the
    // inclusive test in GetRecentDps.
    DamageNumbers.RemoveAll([Time](const FHCDamageNumber& Number) { return Time - Number.Time > DamageNumberSeconds; });
    DpsSamples.RemoveAll([Time](const FHCDpsSample& Sample) { return Time - Sample.Time > DpsWindowSeconds; });
}

float AHCHud::GetRecentDps() const
{
    const double Time = Now();
    float Sum = 0.0f;
    for (const FHCDpsSample& Sample : DpsSamples)
    {
        // This method is const and cannot prune, so it skips samples that have gone stale since
        // the last prune.
        if (Time - Sample.Time <= DpsWindowSeconds)
        {
            Sum += Sample.Damage;
        }
    }
    // The factor is 1 / DpsWindowSeconds and must change with it. The divisor stays 5 s even early
    // in a fight: a single hit of 50 reads as 10 DPS.
    return Sum * 0.2f;
}

void AHCHud::BindToWeapon(UHCWeaponComponent* Weapon)
{
    // DrawHUD calls this every frame, so the same weapon must return early or each frame would add
    // another subscription. Null leaves the present binding in place.
    if (Weapon == nullptr || Weapon == BoundWeapon.Get())
    {
        return;
    }
    // A weapon that has been destroyed reads as null through the weak pointer, and its old handle
    // is simply overwritten below.
    if (UHCWeaponComponent* Previous = BoundWeapon.Get())
    {
        Previous->OnShotResult.Remove(BoundWeaponHandle);
    }
    BoundWeapon = Weapon;
    BoundWeaponHandle = Weapon->OnShotResult.AddUObject(this, &AHCHud::OnWeaponShotResult);
}

void AHCHud::OnWeaponShotResult(bool bHit, float Damage, FVector Point)
{
    AddDamageNumber(Damage, Point, bHit);
}

AHCPlayerCharacter* AHCHud::GetHudCharacter() const
{
    // The owning pawn comes first; the owner's controller is asked only when that pawn is missing
    // or of another class.
    if (AHCPlayerCharacter* Pawn = Cast<AHCPlayerCharacter>(GetOwningPawn()))
    {
        return Pawn;
    }
    if (const AController* Controller = Cast<AController>(GetOwner()))
    {
        return Cast<AHCPlayerCharacter>(Controller->GetPawn());
    }
    return nullptr;
}

bool AHCHud::IsTalentScreenOpen() const
{
    const AHCPlayerCharacter* Character = GetHudCharacter();
    return Character != nullptr && Character->bTalentScreenOpen;
}

bool AHCHud::IsInventoryOpen() const
{
    const AHCPlayerCharacter* Character = GetHudCharacter();
    return Character != nullptr && Character->bInventoryScreenOpen;
}

int32 AHCHud::GetTalentCursor() const
{
    const AHCPlayerCharacter* Character = GetHudCharacter();
    return Character != nullptr ? Character->TalentCursor : 0;
}

int32 AHCHud::GetInventorySelection() const
{
    const AHCPlayerCharacter* Character = GetHudCharacter();
    return Character != nullptr ? Character->InventorySelection : 0;
}

void AHCHud::SetTalentScreenOpen(bool bOpen)
{
    if (AHCPlayerCharacter* Character = GetHudCharacter())
    {
        Character->SetTalentScreenOpen(bOpen);
    }
}

void AHCHud::SetInventoryScreenOpen(bool bOpen)
{
    if (AHCPlayerCharacter* Character = GetHudCharacter())
    {
        Character->SetInventoryScreenOpen(bOpen);
    }
}

void AHCHud::MoveTalentCursor(int32 Dx, int32 Dy)
{
    if (AHCPlayerCharacter* Character = GetHudCharacter())
    {
        Character->MoveTalentCursor(Dx, Dy);
    }
}

void AHCHud::MoveInventorySelection(int32 Delta)
{
    if (AHCPlayerCharacter* Character = GetHudCharacter())
    {
        Character->MoveInventorySelection(Delta);
    }
}
