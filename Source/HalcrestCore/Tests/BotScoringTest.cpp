// Tests of the bots' action scores and choice.
#include "HalcrestCore/BotScoring.h"

#include <gtest/gtest.h>

using namespace HalcrestCore;

namespace
{
// Runs the bots' decision in two steps: ScoreBotActions gives each action a number for a role and
// a situation, and ChooseBotAction picks from those. Situations start from defaults and change
// just the fields a test is about. The choice tests show which action wins, and the score tests
// pin the numbers and limits behind it. The order of roles here must match the columns of the
// expected arrays, which are read by the same index.
constexpr BotRole Roles[] = {BotRole::Frontline, BotRole::Support, BotRole::Striker};

// Adds one visible enemy but leaves nearest_enemy_cm at its default. The two are separate inputs,
// so tests about cover set the latter themselves.
BotSituation Seeing(float DistanceCm)
{
    BotSituation Situation;
    Situation.enemies.push_back({DistanceCm, true});
    return Situation;
}

BotSituation WithAlly(float HealthFraction, bool bDowned, float DistanceCm, bool bValid = true)
{
    BotSituation Situation;
    Situation.allies.push_back({HealthFraction, bDowned, DistanceCm, bValid});
    return Situation;
}

float Score(BotRole Role, const BotSituation& Situation, BotAction Action)
{
    // Scores are indexed by the action's enum value, so the enum order and the score array must
    // stay in step.
    return ScoreBotActions(Role, Situation)[static_cast<size_t>(Action)];
}
}

TEST(BotScoring, ChoicePerRole)
{
    struct Case
    {
        const char* Name;
        BotSituation Situation;
        BotAction Expected[3]; // frontline, support, striker
    };
    BotSituation Invisible;
    Invisible.enemies.push_back({100.0f, false});
    BotSituation LowAmmo = WithAlly(0.0f, true, 100.0f);
    LowAmmo.ammo_fraction = 0.1f;
    BotSituation Hurt = Seeing(3000.0f);
    Hurt.health_fraction = 0.2f;
    BotSituation BadlyHurt = Seeing(3000.0f);
    BadlyHurt.health_fraction = 0.1f;
    BotSituation DownedAllyUnderFire = WithAlly(0.0f, true, 1200.0f);
    DownedAllyUnderFire.enemies.push_back({3000.0f, true});

    // The choices follow from the scores. At 5000 cm the enemy is too far to shoot and its sight
    // stops the advance, so hold wins with 10. Revive at 80 or more beats shooting at 65 or less,
    // but at 1600 cm the ally is out of reach and the bot advances. Reload wins even for support,
    // whose revive scores 100.
    const Case Cases[] = {
        {"empty", BotSituation{}, {BotAction::Advance, BotAction::Advance, BotAction::Advance}},
        {"enemy at 3000", Seeing(3000.0f), {BotAction::Shoot, BotAction::Shoot, BotAction::Shoot}},
        {"enemy at 4000", Seeing(4000.0f), {BotAction::Shoot, BotAction::Shoot, BotAction::Shoot}},
        {"enemy at 5000", Seeing(5000.0f), {BotAction::Hold, BotAction::Hold, BotAction::Hold}},
        {"invisible enemy", Invisible, {BotAction::Advance, BotAction::Advance, BotAction::Advance}},
        {"low ammo beats revive", LowAmmo, {BotAction::Reload, BotAction::Reload, BotAction::Reload}},
        {"health 0.2", Hurt, {BotAction::Shoot, BotAction::Retreat, BotAction::Retreat}},
        {"health 0.1", BadlyHurt, {BotAction::Retreat, BotAction::Retreat, BotAction::Retreat}},
        {"downed ally at 1200", DownedAllyUnderFire, {BotAction::Revive, BotAction::Revive, BotAction::Revive}},
        {"downed ally at 1600", WithAlly(0.0f, true, 1600.0f),
         {BotAction::Advance, BotAction::Advance, BotAction::Advance}},
        {"hurt ally at 1000", WithAlly(0.4f, false, 1000.0f),
         {BotAction::Advance, BotAction::Heal, BotAction::Advance}},
    };
    for (const Case& Each : Cases)
    {
        for (size_t Role = 0; Role < 3; ++Role)
        {
            EXPECT_EQ(ChooseBotAction(Roles[Role], Each.Situation), Each.Expected[Role])
                << Each.Name << ", role " << Role;
        }
    }
}

TEST(BotScoring, ScoresDependOnRole)
{
    struct Case
    {
        const char* Name;
        BotSituation Situation;
        BotAction Action;
        float Expected[3]; // frontline, support, striker
    };
    // Frontline favours advancing, support reviving and healing, striker shooting. Revive and heal
    // still count at exactly 1500 cm, and a visible enemy takes the advance to 0 even when it is
    // out of shooting range.
    const Case Cases[] = {
        {"advance", BotSituation{}, BotAction::Advance, {40.0f, 30.0f, 30.0f}},
        {"shoot", Seeing(3000.0f), BotAction::Shoot, {50.0f, 50.0f, 65.0f}},
        {"advance under sight", Seeing(5000.0f), BotAction::Advance, {0.0f, 0.0f, 0.0f}},
        {"revive", WithAlly(0.0f, true, 1500.0f), BotAction::Revive, {80.0f, 100.0f, 80.0f}},
        {"heal", WithAlly(0.4f, false, 1500.0f), BotAction::Heal, {0.0f, 60.0f, 0.0f}},
        {"hold", Seeing(100.0f), BotAction::Hold, {10.0f, 10.0f, 10.0f}},
    };
    for (const Case& Each : Cases)
    {
        for (size_t Role = 0; Role < 3; ++Role)
        {
            EXPECT_EQ(Score(Roles[Role], Each.Situation, Each.Action), Each.Expected[Role])
                << Each.Name << ", role " << Role;
        }
    }
}

TEST(BotScoring, SeekCoverByNearestEnemyDistance)
{
    struct Case
    {
        float NearestCm;
        bool bInCover;
        float Expected;
    };
    // Up to 1500 cm cover scores 40, up to 2500 cm 25 and beyond that nothing, with both limits
    // included. A bot already in cover gains nothing from seeking it.
    const Case Cases[] = {
        {1200.0f, false, 40.0f}, {1500.0f, false, 40.0f}, {2000.0f, false, 25.0f},
        {2500.0f, false, 25.0f}, {2501.0f, false, 0.0f},  {1e9f, false, 0.0f},
        {1200.0f, true, 0.0f},
    };
    for (const Case& Each : Cases)
    {
        // The enemy at 3000 cm merely supplies the visibility that the score needs; the band comes
        // from nearest_enemy_cm.
        BotSituation Situation = Seeing(3000.0f);
        Situation.nearest_enemy_cm = Each.NearestCm;
        Situation.in_cover = Each.bInCover;
        EXPECT_EQ(Score(BotRole::Support, Situation, BotAction::SeekCover), Each.Expected) << Each.NearestCm;
        EXPECT_EQ(Score(BotRole::Striker, Situation, BotAction::SeekCover), Each.Expected) << Each.NearestCm;
        EXPECT_EQ(Score(BotRole::Frontline, Situation, BotAction::SeekCover), 0.0f) << Each.NearestCm;
    }
    // Without a visible enemy the distance alone scores nothing.
    BotSituation Unseen;
    Unseen.nearest_enemy_cm = 1200.0f;
    EXPECT_EQ(Score(BotRole::Support, Unseen, BotAction::SeekCover), 0.0f);
}

TEST(BotScoring, ReviveNeedsAValidDownedAllyWhileHealLooksOnlyAtHealthAndDistance)
{
    // The ally is downed with health 0 but not valid. Revive refuses it, while heal still scores
    // 60 because it does not look at the flag.
    const BotSituation Invalid = WithAlly(0.0f, true, 1000.0f, false);
    EXPECT_EQ(Score(BotRole::Support, Invalid, BotAction::Revive), 0.0f);
    EXPECT_EQ(Score(BotRole::Support, Invalid, BotAction::Heal), 60.0f);

    // The first qualifying ally counts, wherever it stands in the list.
    BotSituation Several = WithAlly(1.0f, false, 100.0f);
    // The first ally is not downed and the second is out of reach at 2000 cm, so the search has to
    // go on to the third at 900 cm.
    Several.allies.push_back({0.0f, true, 2000.0f, true});
    Several.allies.push_back({0.0f, true, 900.0f, true});
    EXPECT_EQ(Score(BotRole::Frontline, Several, BotAction::Revive), 80.0f);

    // Heal needs health below 0.5; exactly half is not enough.
    EXPECT_EQ(Score(BotRole::Support, WithAlly(0.5f, false, 100.0f), BotAction::Heal), 0.0f);
}

TEST(BotScoring, RetreatNeedsAVisibleEnemy)
{
    BotSituation Alone;
    // 0.05 lies below the limits of all three roles, so the missing enemy is the sole reason for
    // the 0.
    Alone.health_fraction = 0.05f;
    for (BotRole Role : Roles)
    {
        EXPECT_EQ(Score(Role, Alone, BotAction::Retreat), 0.0f);
    }
    BotSituation Threshold = Seeing(100.0f);
    // Health must be below the limit, not at it: 0.25 for striker and support, 0.15 for frontline.
    // The same 0.15 that leaves frontline at 0 gives support 90.
    Threshold.health_fraction = 0.25f;
    EXPECT_EQ(Score(BotRole::Striker, Threshold, BotAction::Retreat), 0.0f);
    Threshold.health_fraction = 0.15f;
    EXPECT_EQ(Score(BotRole::Frontline, Threshold, BotAction::Retreat), 0.0f);
    EXPECT_EQ(Score(BotRole::Support, Threshold, BotAction::Retreat), 90.0f);
}
