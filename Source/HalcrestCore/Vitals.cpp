// Damage, healing and shield regeneration on a VitalsState.
#include "HalcrestCore/Vitals.h"

#include <algorithm>
#include <cmath>

namespace HalcrestCore
{
namespace
{
constexpr float MaxResist = 0.9f;

float ClampResist(float Resist)
{
    if (!(Resist > 0))
    {
        return 0; // negative, zero or not a number
    }
    return std::min(Resist, MaxResist);
}
}

DamageResult VitalsState::ApplyDamage(float Amount, float Resist)
{
    DamageResult Result;
    if (!(health > 0) || !(Amount > 0))
    {
        return Result;
    }

    float Remaining = Amount * (1 - ClampResist(Resist));

    Result.to_shield = std::min(shield, Remaining);
    shield -= Result.to_shield;
    Remaining -= Result.to_shield;

    Result.to_health = std::min(Remaining, health);
    health -= Result.to_health;
    Result.overkill = Remaining - Result.to_health;

    if (!(health > 0))
    {
        health = 0;
        Result.killed = true;
    }
    since_damage_s = 0;
    return Result;
}

float VitalsState::Heal(float Amount)
{
    if (!(health > 0) || !(Amount > 0))
    {
        return 0;
    }
    // Health above its maximum (a lowered maximum) is left as it is rather than cut down.
    const float Healed = std::max(std::min(max_health - health, Amount), 0.0f);
    health += Healed;
    return Healed;
}

void VitalsState::RegenShield(float DtS, float DelayS, float PerSecond)
{
    const float Dt = std::fmax(DtS, 0.0f);
    since_damage_s += Dt;
    if (health > 0 && since_damage_s > DelayS)
    {
        shield = std::min(shield + Dt * PerSecond, max_shield);
    }
}
}
