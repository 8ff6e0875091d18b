// The weapon definition's conversions to the core weapon and recoil tunings.
#include "HCWeaponDefinition.h"

// Copies the editable weapon data into the plain structs that the core maths takes. The firing
// code converts the weapon tuning anew for each shot, so a changed fire rate counts from the next
// one, while the recoil tuning is taken when ApplyDefinition builds the recoil state.
HalcrestCore::WeaponTuning FHCWeaponDefinition::ToWeaponTuning() const
{
    HalcrestCore::WeaponTuning Tuning;
    Tuning.damage = Damage;
    Tuning.range_cm = RangeCm;
    Tuning.rpm = RoundsPerMinute;
    Tuning.magazine = MagazineSize;
    Tuning.reload_s = ReloadSeconds;
    Tuning.stability = Stability;
    Tuning.handling = Handling;
    switch (HitModel)
    {
    case EHCHitModel::Projectile:
        Tuning.hit_model = 1;
        break;
    case EHCHitModel::HitscanWithTracer:
        Tuning.hit_model = 2;
        break;
    // Hitscan, and any value outside the enum, becomes 0.
    default:
        Tuning.hit_model = 0;
        break;
    }
    Tuning.projectile_speed = ProjectileSpeedCmPerSec;
    return Tuning;
}

HalcrestCore::RecoilTuning FHCWeaponDefinition::ToRecoilTuning() const
{
    HalcrestCore::RecoilTuning Tuning;
    // Sized once up front, so the pushes below do not reallocate.
    Tuning.kicks.reserve(static_cast<size_t>(RecoilKicks.Num()));
    for (const FVector2D& Kick : RecoilKicks)
    {
        Tuning.kicks.push_back({static_cast<float>(Kick.X), static_cast<float>(Kick.Y)});
    }
    Tuning.recovery_deg_per_s = RecoilRecoveryDegPerSec;
    Tuning.spread_base_deg = SpreadBaseDeg;
    Tuning.spread_per_shot_deg = SpreadPerShotDeg;
    Tuning.spread_max_deg = SpreadMaxDeg;
    Tuning.spread_recovery_deg_per_s = SpreadRecoveryDegPerSec;
    Tuning.ads_multiplier = AdsMultiplier;
    return Tuning;
}
