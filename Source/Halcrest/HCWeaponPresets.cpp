// The weapon presets built in code, and making a definition the live weapon.
#include "HCWeaponComponent.h"

#include "Core/Log.h"

// Builds the named presets and turns the component's definition into its live state. A preset
// starts from the struct defaults, so changing a default also changes the presets that leave it
// alone: the smg and the cannon both keep the 8000 cm range. Any other name gives the rifle.
FHCWeaponDefinition UHCWeaponComponent::MakeWeaponDefinition(FName Name)
{
    FHCWeaponDefinition Weapon;
    if (Name == FName("smg"))
    {
        Weapon.WeaponId = FName("SubmachineGun");
        Weapon.Damage = 14.f;
        Weapon.RoundsPerMinute = 900.f;
        Weapon.MagazineSize = 40;
        Weapon.ReloadSeconds = 1.8f;
        Weapon.RecoilKicks = {FVector2D(0.0, 0.35), FVector2D(0.1, 0.4), FVector2D(-0.1, 0.4)};
        Weapon.SpreadBaseDeg = 0.6f;
    }
    else if (Name == FName("cannon"))
    {
        Weapon.WeaponId = FName("PlasmaCannon");
        Weapon.Damage = 90.f;
        Weapon.RoundsPerMinute = 80.f;
        Weapon.MagazineSize = 8;
        Weapon.ReloadSeconds = 2.5f;
        Weapon.HitModel = EHCHitModel::Projectile;
        Weapon.ProjectileSpeedCmPerSec = 6000.f;
        Weapon.RecoilKicks = {FVector2D(0.0, 2.5)};
        Weapon.SpreadBaseDeg = 0.1f;
    }
    else
    {
        Weapon.WeaponId = FName("AssaultRifle");
    }
    return Weapon;
}

void UHCWeaponComponent::ApplyDefinition()
{
    const HalcrestCore::TuningCheck Check = HalcrestCore::ValidateWeaponTuning(Definition.ToWeaponTuning());
    // A failed check is only logged; the definition still goes live.
    if (!Check.ok)
    {
        UE_LOG(LogTemp, Error, TEXT("Weapon %s is invalid: %hs"), *Definition.WeaponId.ToString(),
               Check.error.c_str());
    }

    // A fresh recoil state: the pattern, the view offset and the spread start over.
    Recoil = HalcrestCore::RecoilState(Definition.ToRecoilTuning());
    Ammo = Definition.MagazineSize;
    // Drops a running reload, so the tick does not finish it for the new weapon.
    bReloading = false;
    // FireServerShot seeds the spread from this index, so the first seed is 0 * 7919 + 17 = 17
    // again.
    ShotIndex = 0;
    NextLocalShotTime = 0.f;
    NextServerShotTime = 0.f;
}
