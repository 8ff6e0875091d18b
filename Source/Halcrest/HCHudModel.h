// FHCHudModel: what the HUD shows of the local character and the boss, gathered into one plain record.
#pragma once

#include "Core/Array.h"
#include "Core/String.h"

class AHCBoss;
class AHCPlayerCharacter;

// One ability slot as the ability bar shows it.
struct FHCHudAbility
{
    FString Name;
    FString Icon;
    int32 Charges = 0;
    float CooldownRemaining = 0.0f;
    float Cost = 0.0f;
    bool bReady = false;
};

struct FHCHudModel
{
    float Health = 0.0f;
    float MaxHealth = 1.0f;
    float Shield = 0.0f;
    float MaxShield = 1.0f;
    int32 Ammo = 0;
    int32 MagazineSize = 0;
    bool bReloading = false;
    float Resource = 0.0f;
    float ResourceMax = 1.0f;
    float Dps = 0.0f;
    bool bAlive = true;
    TArray<FHCHudAbility> Abilities;
    bool bBossBarVisible = false;
    float BossFraction = 0.0f;
    FString BossName;
};

// The model of Character and Boss (either may be null) with the given damage per second; a missing component
// leaves its fields at their defaults.
FHCHudModel BuildHudModel(const AHCPlayerCharacter* Character, const AHCBoss* Boss, float Dps);
