// One combatant's health and shield, and the damage, healing and shield-regeneration rules.
#pragma once

namespace HalcrestCore
{
// What one damage step did.
struct DamageResult
{
    float to_shield = 0;
    float to_health = 0;
    float overkill = 0;
    bool killed = false;
};

struct VitalsState
{
    float health = 100;
    float max_health = 100;
    float shield = 50;
    float max_shield = 50;
    // 1000 stands for a holder that has not been hit for a long time.
    float since_damage_s = 1000;

    // Resist (clamped to 0..0.9) first, then the shield, then health. Nothing happens to the dead
    // or for an amount that is not above 0.
    DamageResult ApplyDamage(float Amount, float Resist);

    // Raises health towards its maximum and returns what was added; never lowers it.
    float Heal(float Amount);

    // Advances the quiet-period clock and, once it is past DelayS, refills the shield.
    void RegenShield(float DtS, float DelayS, float PerSecond);
};
}
