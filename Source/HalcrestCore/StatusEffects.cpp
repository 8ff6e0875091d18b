// Timed status effects on one character: ticks at fixed intervals, three ways of stacking, expiry and dispel.
#include "HalcrestCore/StatusEffects.h"

#include "HalcrestCore/NumericRules.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace HalcrestCore
{
namespace
{
// Ticks that fall on the end of a step count despite rounding.
constexpr double TickBoundarySlack = 1.000001;

// The number of ticks due from the start of an effect up to Time.
double TicksUpTo(double Time, double Interval)
{
    // A time of 0.3 over a float interval of 0.1 divides to just under 3 and would floor to 2; the
    // slack lifts it to 3.
    return std::floor(Time / Interval * TickBoundarySlack);
}
}

void StatusEffectSet::Apply(const StatusEffect& Effect, int32_t Source)
{
    if (Effect.stack_mode == StackMode::Independent)
    {
        // Once max_stacks copies run, a further one is dropped without touching the others. A
        // max_stacks of 0 therefore admits none.
        const auto Copies = std::count_if(
            effects.begin(), effects.end(), [&Effect](const StatusEffect& Active) { return Active.id == Effect.id; });
        if (static_cast<uint64_t>(Copies) >= Effect.max_stacks)
        {
            return;
        }
    }
    else
    {
        // Refresh and Stack merge into the first running effect with the same id, whatever mode
        // that one was applied with.
        const auto Running = std::find_if(
            effects.begin(), effects.end(), [&Effect](const StatusEffect& Active) { return Active.id == Effect.id; });
        if (Running != effects.end())
        {
            // The assignment below overwrites every field, so the values that must survive are
            // saved first. The merged effect takes the new duration, interval and amount but stays
            // credited to its first source; the Source of this call goes unused.
            const int32_t KeptSource = Running->source;
            const uint32_t PreviousStacks = Running->stacks;
            *Running = Effect;
            Running->source = KeptSource;
            // Restarting the clock also restarts the tick phase, so a partly elapsed interval is
            // lost.
            Running->elapsed = 0.0;
            // With a limit of 3, repeated applications give 2, 3, 3. A new effect with a lower
            // limit also cuts the count down: 5 stacks meeting a limit of 3 become 3.
            Running->stacks = Effect.stack_mode == StackMode::Stack
                ? (PreviousStacks < Effect.max_stacks ? PreviousStacks + 1 : Effect.max_stacks)
                : 1;
            return;
        }
    }

    StatusEffect Copy = Effect;
    Copy.source = Source;
    Copy.elapsed = 0.0;
    // A stacking effect with max_stacks 0 starts at 0 stacks, so its ticks carry an amount of 0.
    Copy.stacks = Effect.stack_mode == StackMode::Stack ? std::min(Effect.max_stacks, 1u) : 1;
    effects.push_back(Copy);
}

uint32_t StatusEffectSet::Dispel(uint32_t Count)
{
    uint32_t Removed = 0;
    std::vector<StatusEffect> Kept;
    Kept.reserve(effects.size());
    for (const StatusEffect& Effect : effects)
    {
        // Effects that cannot be dispelled are passed over without using up Count, and the
        // survivors keep their order, on which "earliest first" depends.
        if (Removed < Count && Effect.dispellable)
        {
            ++Removed;
        }
        else
        {
            Kept.push_back(Effect);
        }
    }
    effects = std::move(Kept);
    return Removed;
}

TickResult StatusEffectSet::Tick(float Dt)
{
    TickResult Result;
    // The negated test also turns away a step that is not a number, which would otherwise spoil
    // every clock.
    if (!(Dt > 0.0f))
    {
        return Result;
    }
    std::vector<StatusEffect> Running;
    Running.reserve(effects.size());
    for (StatusEffect& Effect : effects)
    {
        const double Duration = Effect.duration_s;
        // Time is capped at the duration, so a long step gives no ticks beyond the end of the
        // effect.
        const double Now = std::min(Effect.elapsed + Dt, Duration);
        if (Effect.tick_interval_s > 0.0f)
        {
            const double Interval = Effect.tick_interval_s;
            // Subtracting two counts taken from the effect's start keeps the ticks independent of
            // step size. With an interval of 0.5, a step from 0.4 to 1.1 gives 2 - 0 = 2 ticks.
            const double Due = TicksUpTo(Now, Interval) - TicksUpTo(Effect.elapsed, Interval);
            const EffectTick Tick{Effect.id, static_cast<float>(Effect.stacks) * Effect.per_tick, Effect.source};
            // A count that is not finite (an endless effect given an endless step) has no ticks to give.
            if (std::isfinite(Due))
            {
                Result.ticks.insert(Result.ticks.end(), ClampToCount(Due, MaxTicksPerEffectPerStep), Tick);
            }
        }
        // The clock moves only after the tick count has used its old value. An effect that ends in
        // this step has already listed its last ticks.
        Effect.elapsed = Now;
        // The tolerance ends an effect whose summed steps fall just short of its duration through
        // rounding; for 5 s it is 0.000005 s. Below 1 s it stays at 0.000001 s.
        if (Now >= Duration - std::max(Duration, 1.0) * 0.000001)
        {
            // Independent copies that end together list their id once each.
            Result.expired.push_back(Effect.id);
        }
        else
        {
            Running.push_back(Effect);
        }
    }
    effects = std::move(Running);
    return Result;
}

float StatusEffectSet::Remaining(int32_t Id) const
{
    double Longest = 0.0;
    for (const StatusEffect& Effect : effects)
    {
        if (Effect.id == Id)
        {
            // Starting from 0 covers both a missing id and an effect without time left.
            Longest = std::max(Longest, static_cast<double>(Effect.duration_s) - Effect.elapsed);
        }
    }
    return static_cast<float>(Longest);
}

uint32_t StatusEffectSet::Stacks(int32_t Id) const
{
    uint32_t Total = 0;
    for (const StatusEffect& Effect : effects)
    {
        if (Effect.id == Id)
        {
            Total += Effect.stacks;
        }
    }
    return Total;
}

void StatusEffectSet::Clear()
{
    effects.clear();
}
}
