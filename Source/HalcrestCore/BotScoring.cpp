// Bot action scores and the arg-max chooser.
#include "HalcrestCore/BotScoring.h"

#include <algorithm>

namespace HalcrestCore
{
namespace
{
// Uses the enum value as the array index. ChooseBotAction casts the index back, so the two depend
// on the same numbering.
float& ScoreOf(BotActionScores& Scores, BotAction Action)
{
    return Scores[static_cast<size_t>(Action)];
}

// False for an empty enemy list, which makes ScoreBotActions treat the bot as seeing nobody and
// score Advance.
bool HasVisibleEnemy(const BotSituation& Situation)
{
    return std::any_of(Situation.enemies.begin(), Situation.enemies.end(),
                       [](const BotEnemy& Enemy) { return Enemy.visible; });
}

bool HasVisibleEnemyWithin(const BotSituation& Situation, float RangeCm)
{
    return std::any_of(Situation.enemies.begin(), Situation.enemies.end(),
                       [RangeCm](const BotEnemy& Enemy) { return Enemy.visible && Enemy.distance_cm <= RangeCm; });
}
}

// Scores each action on its own rule, with no rule reading another's result. Only the relative
// size of the constants sets the priorities, so changing one can reorder the choices in
// ChooseBotAction.
BotActionScores ScoreBotActions(BotRole Role, const BotSituation& Situation)
{
    constexpr float AllyReachCm = 1500.0f;
    // The braces zero the array, so an action whose rule does not apply keeps score 0.
    BotActionScores Scores{};
    const bool bSeesEnemy = HasVisibleEnemy(Situation);

    if (Situation.ammo_fraction < 0.15f)
    {
        ScoreOf(Scores, BotAction::Reload) = 100.0f;
    }

    if (bSeesEnemy && !Situation.in_cover && Role != BotRole::Frontline)
    {
        if (Situation.nearest_enemy_cm <= 1500.0f)
        {
            ScoreOf(Scores, BotAction::SeekCover) = 40.0f;
        }
        else if (Situation.nearest_enemy_cm <= 2500.0f)
        {
            ScoreOf(Scores, BotAction::SeekCover) = 25.0f;
        }
    }

    // Frontline bots hold out longer: at health 0.2 the others already want to retreat while a
    // Frontline bot does not.
    const float RetreatBelow = Role == BotRole::Frontline ? 0.15f : 0.25f;
    if (Situation.health_fraction < RetreatBelow && bSeesEnemy)
    {
        ScoreOf(Scores, BotAction::Retreat) = 90.0f;
    }

    const bool bCanRevive = std::any_of(Situation.allies.begin(), Situation.allies.end(), [](const BotAlly& Ally)
                                        { return Ally.downed && Ally.valid && Ally.distance_cm <= AllyReachCm; });
    if (bCanRevive)
    {
        // For a Support bot reviving outranks retreating at 90; for the other roles 80 leaves it
        // below.
        ScoreOf(Scores, BotAction::Revive) = Role == BotRole::Support ? 100.0f : 80.0f;
    }

    if (Role == BotRole::Support)
    {
        const bool bAllyHurt = std::any_of(Situation.allies.begin(), Situation.allies.end(), [](const BotAlly& Ally)
                                           { return Ally.health_fraction < 0.5f && Ally.distance_cm <= AllyReachCm; });
        if (bAllyHurt)
        {
            // Lies above the 50 that a Support bot gives to shooting, so healing a hurt ally
            // nearby comes before firing.
            ScoreOf(Scores, BotAction::Heal) = 60.0f;
        }
    }

    // Set without a condition, so some action always scores above 0. Hold wins when nothing else
    // applies, for example with the only visible enemy beyond 4000 cm and no other need.
    ScoreOf(Scores, BotAction::Hold) = 10.0f;

    if (!bSeesEnemy)
    {
        ScoreOf(Scores, BotAction::Advance) = Role == BotRole::Frontline ? 40.0f : 30.0f;
    }

    if (HasVisibleEnemyWithin(Situation, 4000.0f))
    {
        // The Striker's 65 still stays below Retreat, Revive and Reload, so those interrupt
        // shooting for that role too.
        ScoreOf(Scores, BotAction::Shoot) = Role == BotRole::Striker ? 65.0f : 50.0f;
    }
    // Every score is a fixed non-negative constant, so none needs raising to 0.
    return Scores;
}

BotAction ChooseBotAction(BotRole Role, const BotSituation& Situation)
{
    const BotActionScores Scores = ScoreBotActions(Role, Situation);
    size_t Best = 0;
    for (size_t Index = 1; Index < Scores.size(); ++Index)
    {
        // The strict comparison keeps the action with the lower enum value on equal scores. Such a
        // tie can occur: a Support bot low on ammo beside a downed ally has both Reload and Revive
        // at 100.
        if (Scores[Index] > Scores[Best])
        {
            Best = Index;
        }
    }
    return static_cast<BotAction>(Best);
}
}
