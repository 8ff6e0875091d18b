// Tests of status effects: tick timing, the three stack modes, expiry, dispel and the queries.
#include "HalcrestCore/StatusEffects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace HalcrestCore;

namespace
{
// Runs StatusEffectSet through Apply, Tick, Dispel and Clear, and checks both the returned results
// and the public effects list. Periodic fills in a definition and the source is handed to Apply
// separately, while TickSteps advances a set in equal steps and notes when ticks and expiry
// happen. The set carries state from call to call, so the order of Apply and Tick inside a test is
// part of what it checks. Some tests write elapsed directly to reach a clock value without
// ticking.
StatusEffect Periodic(int32_t Id, float DurationS, float IntervalS, float PerTick, StackMode Mode = StackMode::Refresh,
    uint32_t MaxStacks = 1)
{
    StatusEffect Effect;
    Effect.id = Id;
    Effect.duration_s = DurationS;
    Effect.tick_interval_s = IntervalS;
    Effect.per_tick = PerTick;
    Effect.stack_mode = Mode;
    Effect.max_stacks = MaxStacks;
    return Effect;
}

// Steps the set until the effect is gone (at most Limit steps) and returns the step of each tick, counted from 1.
std::vector<int> TickSteps(StatusEffectSet& Set, float Dt, int Limit, int& ExpiredAtStep)
{
    std::vector<int> Steps;
    ExpiredAtStep = 0;
    // Stops at the first step that reports an expiry, so this suits a set holding one effect. If
    // Limit runs out first, ExpiredAtStep stays 0, which no real step can produce because counting
    // starts at 1.
    for (int Step = 1; Step <= Limit && ExpiredAtStep == 0; ++Step)
    {
        const TickResult Result = Set.Tick(Dt);
        // A step number is stored once per tick, so one long step with five ticks gives {1, 1, 1,
        // 1, 1}.
        for (size_t Index = 0; Index < Result.ticks.size(); ++Index)
        {
            Steps.push_back(Step);
        }
        if (!Result.expired.empty())
        {
            ExpiredAtStep = Step;
        }
    }
    return Steps;
}
}

// Periodic leaves dispellable at its default, so the dispel test depends on that being true.
TEST(StatusEffects, NewEffectHasItsDefaults)
{
    const StatusEffect Effect;
    EXPECT_EQ(Effect.id, 0);
    EXPECT_EQ(Effect.duration_s, 5.0f);
    EXPECT_EQ(Effect.max_stacks, 1u);
    EXPECT_EQ(Effect.stack_mode, StackMode::Refresh);
    EXPECT_TRUE(Effect.dispellable);
    EXPECT_EQ(Effect.tick_interval_s, 0.0f);
    EXPECT_EQ(Effect.per_tick, 0.0f);
    EXPECT_EQ(Effect.source, 0);
    EXPECT_EQ(Effect.stacks, 1u);
    EXPECT_EQ(Effect.elapsed, 0.0);
}

TEST(StatusEffects, TicksFallOnIntervalBoundariesAndTheLastStepStillTicks)
{
    struct Case
    {
        const char* What;
        float DurationS, IntervalS, Dt;
        std::vector<int> TickSteps;
        int ExpiredAtStep;
    };
    // With 0.5 s steps a 1 s interval ticks on every second step, and the tenth step both ticks
    // and expires the 5 s effect. The 0.1 s case needs some rounding tolerance: taken exactly,
    // three steps of 0.1f total slightly less than 0.3f, so a strict comparison could put the
    // first tick on step 4.
    const Case Cases[] = {
        {"half-second steps", 5.0f, 1.0f, 0.5f, {2, 4, 6, 8, 10}, 10},
        {"one long step", 5.0f, 1.0f, 10.0f, {1, 1, 1, 1, 1}, 1},
        {"step ends on the boundary", 0.9f, 0.3f, 0.1f, {3, 6, 9}, 9},
        {"no interval, no ticks", 1.0f, 0.0f, 0.25f, {}, 4},
    };
    for (const Case& C : Cases)
    {
        StatusEffectSet Set;
        Set.Apply(Periodic(7, C.DurationS, C.IntervalS, 4.0f), 0);
        int ExpiredAtStep = 0;
        // The limit of 100 steps is far above the longest case, so it ends the loop only if the
        // effect fails to expire.
        EXPECT_EQ(TickSteps(Set, C.Dt, 100, ExpiredAtStep), C.TickSteps) << C.What;
        EXPECT_EQ(ExpiredAtStep, C.ExpiredAtStep) << C.What;
        EXPECT_TRUE(Set.effects.empty()) << C.What;
    }
}

TEST(StatusEffects, TicksCarryIdStacksAndSourceInEffectOrder)
{
    StatusEffectSet Set;
    Set.Apply(Periodic(1, 5.0f, 1.0f, 2.0f, StackMode::Stack, 3), 11);
    Set.Apply(Periodic(2, 1.0f, 1.0f, -5.0f), 22);
    // Together with the first application this makes four, one more than the cap of 3. The
    // reapplications come after effect 2 was added, yet effect 1 must keep its place at the front.
    for (int Apply = 0; Apply < 3; ++Apply)
    {
        Set.Apply(Periodic(1, 5.0f, 1.0f, 2.0f, StackMode::Stack, 3), 33);
    }
    ASSERT_EQ(Set.effects.size(), 2u);
    EXPECT_EQ(Set.Stacks(1), 3u);

    const TickResult Result = Set.Tick(1.0f);
    ASSERT_EQ(Result.ticks.size(), 2u);
    EXPECT_EQ(Result.ticks[0].id, 1);
    // 2 per tick times 3 stacks.
    EXPECT_EQ(Result.ticks[0].amount, 6.0f);
    EXPECT_EQ(Result.ticks[0].source, 11); // the first application's source stays
    EXPECT_EQ(Result.ticks[1].id, 2);
    EXPECT_EQ(Result.ticks[1].amount, -5.0f);
    EXPECT_EQ(Result.ticks[1].source, 22);
    // Effect 2 lasts exactly one interval, so its last tick and its expiry arrive in the same
    // result.
    EXPECT_EQ(Result.expired, (std::vector<int32_t>{2}));
    ASSERT_EQ(Set.effects.size(), 1u);
    EXPECT_EQ(Set.effects[0].id, 1);
}

TEST(StatusEffects, StackModesMergeOrAddCopies)
{
    StatusEffectSet Independent;
    for (int32_t Source = 1; Source <= 3; ++Source)
    {
        Independent.Apply(Periodic(5, 5.0f, 1.0f, 1.0f, StackMode::Independent, 2), Source);
    }
    ASSERT_EQ(Independent.effects.size(), 2u);
    // With a cap of 2 copies the third application is dropped. Had the oldest copy been removed to
    // make room, source 3 would stand here.
    EXPECT_EQ(Independent.effects[1].source, 2);
    EXPECT_EQ(Independent.Stacks(5), 2u);

    // Stack mode with no stacks allowed runs a copy of 0 stacks, whose ticks carry nothing.
    StatusEffectSet ZeroStacks;
    ZeroStacks.Apply(Periodic(6, 5.0f, 1.0f, 3.0f, StackMode::Stack, 0), 0);
    ASSERT_EQ(ZeroStacks.effects.size(), 1u);
    EXPECT_EQ(ZeroStacks.Stacks(6), 0u);
    const TickResult Result = ZeroStacks.Tick(1.0f);
    ASSERT_EQ(Result.ticks.size(), 1u);
    EXPECT_EQ(Result.ticks[0].amount, 0.0f);

    // Reapplying in refresh mode takes the new definition and drops back to one stack.
    StatusEffectSet Set;
    Set.Apply(Periodic(8, 5.0f, 1.0f, 1.0f, StackMode::Stack, 4), 0);
    Set.Apply(Periodic(8, 5.0f, 1.0f, 1.0f, StackMode::Stack, 4), 0);
    EXPECT_EQ(Set.Stacks(8), 2u);
    // Periodic defaults to refresh mode while the stored effect was applied in stack mode, so this
    // shows that the mode of the incoming definition decides how the two merge.
    StatusEffect Weaker = Periodic(8, 2.0f, 0.5f, 0.5f);
    Weaker.dispellable = false;
    Set.Apply(Weaker, 9);
    ASSERT_EQ(Set.effects.size(), 1u);
    EXPECT_EQ(Set.effects[0].stacks, 1u);
    EXPECT_EQ(Set.effects[0].duration_s, 2.0f);
    EXPECT_EQ(Set.effects[0].tick_interval_s, 0.5f);
    EXPECT_FALSE(Set.effects[0].dispellable);
}

TEST(StatusEffects, RefreshRestartsTheClockAndKeepsTheFirstSource)
{
    StatusEffectSet Set;
    Set.Apply(Periodic(3, 5.0f, 1.0f, 1.0f), 1);
    Set.Tick(3.0f);
    // 5 s minus the 3 s already run.
    EXPECT_FLOAT_EQ(Set.Remaining(3), 2.0f);

    Set.Apply(Periodic(3, 5.0f, 1.0f, 1.0f), 2);
    EXPECT_FLOAT_EQ(Set.Remaining(3), 5.0f);
    EXPECT_EQ(Set.effects[0].source, 1);

    // Ticks count from the refresh: the next one falls 1 s after it, not at 4 s.
    EXPECT_TRUE(Set.Tick(0.5f).ticks.empty());
    // The two half steps together make one full interval since the refresh.
    EXPECT_EQ(Set.Tick(0.5f).ticks.size(), 1u);
}

TEST(StatusEffects, RemainingTakesTheLongestCopyAndStacksSumThem)
{
    StatusEffectSet Set;
    // An id that is not in the set gives zero from both queries instead of an error.
    EXPECT_EQ(Set.Remaining(4), 0.0f);
    EXPECT_EQ(Set.Stacks(4), 0u);

    Set.Apply(Periodic(4, 2.0f, 0.0f, 0.0f, StackMode::Independent, 3), 0);
    Set.Tick(1.5f);
    Set.Apply(Periodic(4, 1.0f, 0.0f, 0.0f, StackMode::Independent, 3), 0);
    // The first copy has 2 - 1.5 = 0.5 s left and the new one 1 s, so the longer wins although it
    // was applied later.
    EXPECT_FLOAT_EQ(Set.Remaining(4), 1.0f);
    EXPECT_EQ(Set.Stacks(4), 2u);

    Set.effects[1].elapsed = 3.0; // past its duration: counts as nothing left
    Set.effects[0].elapsed = 3.0;
    // Elapsed is set by hand because Tick would have removed the expired copies. Unclamped, the
    // times left would be -1 and -2.
    EXPECT_EQ(Set.Remaining(4), 0.0f);
}

TEST(StatusEffects, DispelRemovesOnlyDispellableEffectsInOrder)
{
    StatusEffectSet Set;
    StatusEffect Shield = Periodic(1, 5.0f, 0.0f, 0.0f);
    Shield.dispellable = false;
    Set.Apply(Shield, 0);
    Set.Apply(Periodic(2, 5.0f, 0.0f, 0.0f), 0);
    Set.Apply(Periodic(3, 5.0f, 0.0f, 0.0f), 0);

    // The shield stands first but is passed over without using up the count, so effect 2 is the
    // one removed.
    EXPECT_EQ(Set.Dispel(1), 1u);
    ASSERT_EQ(Set.effects.size(), 2u);
    EXPECT_EQ(Set.effects[0].id, 1);
    EXPECT_EQ(Set.effects[1].id, 3);

    // The return value is the number really removed: 1 of the 5 asked for, then 0 once just the
    // shield is left.
    EXPECT_EQ(Set.Dispel(5), 1u);
    EXPECT_EQ(Set.Dispel(5), 0u);
    ASSERT_EQ(Set.effects.size(), 1u);

    // Clear ignores the dispellable flag and takes the shield too.
    Set.Clear();
    EXPECT_TRUE(Set.effects.empty());
}

TEST(StatusEffects, StepsThatAreNotPositiveChangeNothing)
{
    // NaN compares false with everything, so a guard written as Dt <= 0 would let it through.
    for (const float Dt : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()})
    {
        StatusEffectSet Set;
        Set.Apply(Periodic(1, 1.0f, 0.5f, 1.0f), 0);
        // Starting at 0.25 rather than 0 also exposes a step that resets the clock, and 0.25 is
        // exact in binary, so equality can be tested.
        Set.effects[0].elapsed = 0.25;
        const TickResult Result = Set.Tick(Dt);
        EXPECT_TRUE(Result.ticks.empty());
        EXPECT_TRUE(Result.expired.empty());
        ASSERT_EQ(Set.effects.size(), 1u);
        EXPECT_EQ(Set.effects[0].elapsed, 0.25);
    }
}

TEST(StatusEffects, EndlessEffectGivenAnEndlessStepReturns)
{
    // The tick count is not finite here; the step must still return rather than loop for ever.
    StatusEffectSet Set;
    Set.Apply(Periodic(1, std::numeric_limits<float>::infinity(), 1.0f, 1.0f), 0);
    const TickResult Result = Set.Tick(std::numeric_limits<float>::infinity());
    EXPECT_TRUE(Result.ticks.empty());
    // The effect stays in the set even though the step is as long as its own duration.
    EXPECT_EQ(Set.effects.size(), 1u);
}

TEST(StatusEffects, OneStepListsAtMostTheTickLimitOfEachEffect)
{
    struct Case
    {
        const char* What;
        float DurationS, IntervalS;
        size_t Listed;
    };
    // A power of two keeps the interval and 64 + Interval exact in float, so the tick counts carry
    // no rounding error: 64 * 1024 = 65536, and 65537 with one interval more.
    const float Interval = 1.0f / 1024.0f;
    const Case Cases[] = {
        {"exactly the limit", 64.0f, Interval, MaxTicksPerEffectPerStep},
        {"one over the limit", 64.0f + Interval, Interval, MaxTicksPerEffectPerStep},
        {"far beyond any counter", 5.0f, 1e-30f, MaxTicksPerEffectPerStep},
        {"well below the limit", 64.0f, 1.0f, 64},
    };
    for (const Case& C : Cases)
    {
        // The effect after the limited one still lists all of its ticks.
        StatusEffectSet Set;
        Set.Apply(Periodic(1, C.DurationS, C.IntervalS, 1.0f), 0);
        Set.Apply(Periodic(2, 5.0f, 1.0f, 3.0f), 0);
        // 100 s outlasts the durations of both effects, so this one step has to produce the whole
        // list and both expiries. In the 1e-30 case that is about 5e30 intervals, too many for a
        // 64-bit counter.
        const TickResult Result = Set.Tick(100.0f);
        ASSERT_EQ(Result.ticks.size(), C.Listed + 5) << C.What;
        EXPECT_EQ(Result.ticks[C.Listed - 1].id, 1) << C.What;
        // The two effects meet at index Listed, which shows that the cut removes entries of effect
        // 1 and none of the 5 from effect 2.
        EXPECT_EQ(Result.ticks[C.Listed].id, 2) << C.What;
        // Reaching the tick limit does not hold back the expiry.
        EXPECT_EQ(Result.expired, (std::vector<int32_t>{1, 2})) << C.What;
    }
}
