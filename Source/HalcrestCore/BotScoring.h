// The bots' decision rule: a fixed utility score per action from the bot's role and situation.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace HalcrestCore
{
enum class BotRole : int32_t
{
    Frontline = 0,
    Support = 1,
    Striker = 2,
};

// Also the index into the score array.
enum class BotAction : int32_t
{
    Reload = 0,
    SeekCover = 1,
    Retreat = 2,
    Revive = 3,
    Heal = 4,
    Hold = 5,
    Advance = 6,
    Shoot = 7,
};

inline constexpr size_t BotActionCount = 8;

using BotActionScores = std::array<float, BotActionCount>;

struct BotAlly
{
    float health_fraction = 1.0f;
    bool downed = false;
    float distance_cm = 0.0f;
    bool valid = false;
};

struct BotEnemy
{
    float distance_cm = 0.0f;
    bool visible = false;
};

struct BotSituation
{
    float health_fraction = 1.0f;
    float ammo_fraction = 1.0f;
    std::vector<BotAlly> allies;
    std::vector<BotEnemy> enemies;
    bool in_cover = false;
    // 1e9 stands for no enemy near.
    float nearest_enemy_cm = 1e9f;
};

// The eight scores, indexed by BotAction, each at least 0.
BotActionScores ScoreBotActions(BotRole Role, const BotSituation& Situation);

// The action with the highest score; ties keep the lower action.
BotAction ChooseBotAction(BotRole Role, const BotSituation& Situation);
}
