// Difficulty tiers with their table check, and scaling of encounter numbers to the party present.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace HalcrestCore
{
// One difficulty level: id 0 Story, 1 Standard, 2 Heroic, 3 Apex.
struct DifficultyTier
{
    int32_t id = 0;
    float boss_health_mult = 0.0f;
    float boss_damage_mult = 0.0f;
    uint32_t revives_per_player = 0;
    float reward_mult = 0.0f;
    bool danger_aid = false;
    float danger_aid_fraction = 0.0f;

    // (health * boss_health_mult, damage * boss_damage_mult).
    std::pair<float, float> ScaleBoss(float Health, float Damage) const;
};

// The first tier with the id, or null.
const DifficultyTier* FindTier(const std::vector<DifficultyTier>& Tiers, int32_t Id);

// Every problem of a tier table, in check order; empty when the table is valid.
std::vector<std::string> ValidateTiers(const std::vector<DifficultyTier>& Tiers);

// Adjusts numbers to the count of players present; an expected party of 0 counts as 1.
struct PartyScaling
{
    float per_player_growth = 0.0f;
    float missing_player_step = 0.0f;
    float floor = 0.0f;
    uint32_t expected_players = 0;

    // 1 with a full party, else 1 - missing * step, no lower than floor and no higher than 1.
    float MissingPlayerFactor(uint32_t PresentPlayers) const;

    // The present party's growth against the expected party's.
    float PerPlayerRatio(uint32_t PresentPlayers) const;
};

// X * Y / Z rounded half up (Z of 0 counts as 1), at least 1, saturating at the largest 32-bit value.
uint32_t ScaleCount(uint32_t X, uint32_t Y, uint32_t Z);
}
