// The firing report of a shot event against a projectile's landing report.
#include "HCShotEvents.h"

#include "HCWeaponComponent.h"

namespace
{
// The firing report puts End 100 cm along the flight; anything past 105 cm is where the projectile landed.
constexpr double FiringReportReachSquaredCm = 105.0 * 105.0;
}

bool IsShotFiringEvent(const UHCWeaponComponent* Weapon, const FVector& Origin, const FVector& End)
{
    if (Weapon == nullptr || Weapon->Definition.HitModel != EHCHitModel::Projectile)
    {
        return true;
    }
    return FVector::DistSquared(Origin, End) <= FiringReportReachSquaredCm;
}
