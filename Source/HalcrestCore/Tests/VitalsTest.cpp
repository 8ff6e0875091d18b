// Damage order, resist clamping, healing and shield regeneration of VitalsState.
#include "HalcrestCore/Vitals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace HalcrestCore;

namespace
{
// Checks how a VitalsState takes damage, heals and regenerates its shield over time. Each test
// builds its own record, sets the fields it cares about, calls ApplyDamage, Heal or RegenShield,
// and compares both the result and the fields left behind. The field since_damage_s links the
// calls: damage that lands sets it to 0, RegenShield advances it, and the shield refills once it
// has passed the delay. Most amounts are small whole numbers that floats hold exactly, so they are
// compared with plain equality.
constexpr float Frame = 1.0f / 60.0f;
constexpr float RegenDelay = 4;
constexpr float RegenRate = 12;

// Splits the time into 1/60 s steps as a game loop would, so 60 frames stand for one second, apart
// from the rounding of the summed floats.
void RunFrames(VitalsState& Vitals, int Frames)
{
    for (int Index = 0; Index < Frames; ++Index)
    {
        Vitals.RegenShield(Frame, RegenDelay, RegenRate);
    }
}
}

TEST(Vitals, FreshRecordHoldsItsDefaults)
{
    const VitalsState Vitals;
    EXPECT_EQ(Vitals.health, 100);
    EXPECT_EQ(Vitals.max_health, 100);
    EXPECT_EQ(Vitals.shield, 50);
    EXPECT_EQ(Vitals.max_shield, 50);
    // The starting clock lies far beyond the 4 s delay used here, so a new record does not wait
    // before regenerating.
    EXPECT_EQ(Vitals.since_damage_s, 1000);
}

TEST(Vitals, ShieldTakesDamageBeforeHealth)
{
    VitalsState Vitals;
    const DamageResult First = Vitals.ApplyDamage(30, 0);
    EXPECT_EQ(First.to_shield, 30);
    EXPECT_EQ(First.to_health, 0);
    EXPECT_EQ(Vitals.shield, 20);
    EXPECT_EQ(Vitals.health, 100);
    EXPECT_EQ(Vitals.since_damage_s, 0) << "a hit the shield absorbs still restarts the quiet period";

    // Only 20 shield is left, so the other 10 of the 30 spill over to health.
    const DamageResult Second = Vitals.ApplyDamage(30, 0);
    EXPECT_EQ(Second.to_shield, 20);
    EXPECT_EQ(Second.to_health, 10);
    EXPECT_EQ(Vitals.shield, 0);
    EXPECT_EQ(Vitals.health, 90);
    EXPECT_FALSE(Second.killed);
}

TEST(Vitals, ResistIsClampedToNinetyPercent)
{
    struct Case
    {
        float resist;
        float amount;
        float expected_dealt;
    };
    const float NotANumber = std::numeric_limits<float>::quiet_NaN();
    // A resist of 2 counts as 0.9 and lets 10 of 100 through; -1 and NaN count as 0, so the full
    // 30 lands.
    const Case Cases[] = {
        {0.5f, 30, 15}, {2, 100, 10}, {0.9f, 100, 10}, {-1, 30, 30}, {NotANumber, 30, 30},
    };
    for (const Case& Each : Cases)
    {
        VitalsState Vitals;
        const DamageResult Result = Vitals.ApplyDamage(Each.amount, Each.resist);
        EXPECT_FLOAT_EQ(Result.to_shield + Result.to_health, Each.expected_dealt) << "resist " << Each.resist;
    }
}

TEST(Vitals, KillingHitZeroesHealthAndReportsOverkill)
{
    VitalsState Vitals;
    // 50 goes to the shield and 99 to health, which leaves exactly 1.
    const DamageResult Survived = Vitals.ApplyDamage(149, 0);
    EXPECT_EQ(Vitals.health, 1);
    EXPECT_EQ(Vitals.shield, 0);
    EXPECT_FALSE(Survived.killed);

    // With 1 health left, a hit of 5 deals 1 and reports the other 4 as overkill.
    const DamageResult Killing = Vitals.ApplyDamage(5, 0);
    EXPECT_EQ(Vitals.health, 0);
    EXPECT_EQ(Killing.to_shield, 0);
    EXPECT_EQ(Killing.to_health, 1);
    EXPECT_EQ(Killing.overkill, 4);
    EXPECT_TRUE(Killing.killed);
}

TEST(Vitals, IgnoredHitsChangeNothing)
{
    struct Case
    {
        float health;
        float amount;
    };
    const Case Cases[] = {
        {100, 0}, {100, -5}, {100, std::numeric_limits<float>::quiet_NaN()}, {0, 30}, {-3, 30},
    };
    for (const Case& Each : Cases)
    {
        VitalsState Vitals;
        Vitals.health = Each.health;
        // A value other than 0 reveals a hit that wrongly restarts the clock.
        Vitals.since_damage_s = 7;
        const DamageResult Result = Vitals.ApplyDamage(Each.amount, 0);
        EXPECT_EQ(Result.to_shield, 0);
        EXPECT_EQ(Result.to_health, 0);
        EXPECT_EQ(Result.overkill, 0);
        EXPECT_FALSE(Result.killed);
        // A health of -3 must stay -3: an ignored hit does not even tidy it up to 0.
        EXPECT_EQ(Vitals.health, Each.health);
        EXPECT_EQ(Vitals.shield, 50);
        EXPECT_EQ(Vitals.since_damage_s, 7) << "health " << Each.health << ", amount " << Each.amount;
    }
}

TEST(Vitals, HealRaisesHealthUpToItsMaximum)
{
    struct Case
    {
        float health;
        float amount;
        float expected_healed;
        float expected_health;
    };
    const Case Cases[] = {
        {100, 30, 0, 100}, // already full
        {80, 30, 20, 100}, // capped at the maximum
        {50, 10, 10, 60},
        {0, 30, 0, 0},      // the dead are not healed
        {50, -10, 0, 50},   // a negative amount does nothing
        {120, 30, 0, 120},  // above a lowered maximum: never lowered
    };
    for (const Case& Each : Cases)
    {
        VitalsState Vitals;
        Vitals.health = Each.health;
        Vitals.shield = 5;
        Vitals.since_damage_s = 2;
        // The return value is the health really gained: 80 healed by 30 stops at 100 and returns
        // 20.
        EXPECT_EQ(Vitals.Heal(Each.amount), Each.expected_healed) << "health " << Each.health;
        EXPECT_EQ(Vitals.health, Each.expected_health) << "health " << Each.health;
        EXPECT_EQ(Vitals.shield, 5);
        EXPECT_EQ(Vitals.since_damage_s, 2);
    }
}

TEST(Vitals, ShieldRefillsOnlyAfterTheQuietPeriod)
{
    VitalsState Vitals;
    Vitals.ApplyDamage(50, 0);
    ASSERT_EQ(Vitals.shield, 0);

    RunFrames(Vitals, 210); // 3.5 s
    EXPECT_EQ(Vitals.shield, 0);

    // The clock passes 4 s after frame 240, so 90 frames at 0.2 each give 18. One frame more or
    // less would miss the tolerance.
    RunFrames(Vitals, 120); // 5.5 s: 1.5 s of regeneration
    EXPECT_NEAR(Vitals.shield, 18, 0.001f);

    // Ten more seconds would add 120, so this shows the cap at max_shield.
    RunFrames(Vitals, 600);
    EXPECT_EQ(Vitals.shield, 50);
}

TEST(Vitals, ClockAtExactlyTheDelayDoesNotRegenerate)
{
    VitalsState Vitals;
    Vitals.shield = 0;
    Vitals.since_damage_s = 3;
    // The clock advances before it is compared: 3 + 1 equals the delay, and the comparison is
    // strict.
    Vitals.RegenShield(1, RegenDelay, RegenRate);
    EXPECT_EQ(Vitals.since_damage_s, 4);
    EXPECT_EQ(Vitals.shield, 0);

    // The step that passes the delay counts whole.
    Vitals.RegenShield(0.5f, RegenDelay, RegenRate);
    // The clock goes from 4 to 4.5, and the full 0.5 s at 12 per second gives 6.
    EXPECT_EQ(Vitals.shield, 6);
}

TEST(Vitals, ClockRunsWhileDeadButTheShieldStays)
{
    VitalsState Vitals;
    Vitals.health = 0;
    Vitals.shield = 0;
    Vitals.since_damage_s = 0;
    Vitals.RegenShield(10, RegenDelay, RegenRate);
    EXPECT_EQ(Vitals.since_damage_s, 10);
    EXPECT_EQ(Vitals.shield, 0);
}

TEST(Vitals, StepsWithoutForwardTimeChangeNothing)
{
    for (const float Step : {-1.0f, std::numeric_limits<float>::quiet_NaN()})
    {
        VitalsState Vitals;
        Vitals.shield = 10;
        // The clock is already past the delay, so a step of -1 that was let through would drain 12
        // shield.
        Vitals.since_damage_s = 10;
        Vitals.RegenShield(Step, RegenDelay, RegenRate);
        EXPECT_EQ(Vitals.since_damage_s, 10) << "step " << Step;
        EXPECT_EQ(Vitals.shield, 10) << "step " << Step;
    }
}
