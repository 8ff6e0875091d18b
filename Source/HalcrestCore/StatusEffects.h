// Timed status effects on one character: ticks at fixed intervals, three ways of stacking, expiry and dispel.
#pragma once

#include <cstdint>
#include <vector>

namespace HalcrestCore
{
// The most ticks one effect lists in one Tick; the rest of a larger count are dropped while its clock and expiry
// still follow the step. An hour's step on an effect ticking every 0.1 s lists 36000.
inline constexpr uint32_t MaxTicksPerEffectPerStep = 65536;

// How an effect applied again meets a running copy with the same id.
enum class StackMode : int32_t
{
    Refresh = 0,     // restarts the running copy
    Stack = 1,       // restarts it and adds a stack
    Independent = 2, // runs a copy of its own, up to max_stacks copies
};

struct StatusEffect
{
    int32_t id = 0;
    float duration_s = 5.0f;
    uint32_t max_stacks = 1;
    StackMode stack_mode = StackMode::Refresh;
    bool dispellable = true;
    float tick_interval_s = 0.0f; // 0 or less: no ticks
    float per_tick = 0.0f;        // amount of one tick per stack
    int32_t source = 0;           // given at Apply, passed on with every tick
    uint32_t stacks = 1;
    double elapsed = 0.0; // seconds since the effect was applied or last refreshed
};

struct EffectTick
{
    int32_t id = 0;
    float amount = 0.0f; // stacks * per_tick
    int32_t source = 0;
};

struct TickResult
{
    std::vector<EffectTick> ticks; // in effect order
    std::vector<int32_t> expired;  // ids of the effects that ended, in effect order
};

struct StatusEffectSet
{
    std::vector<StatusEffect> effects; // in the order of application

    // Adds the effect or merges it into a running copy, by its stack mode.
    void Apply(const StatusEffect& Effect, int32_t Source);
    // Removes up to Count dispellable effects, earliest first; returns how many were removed.
    uint32_t Dispel(uint32_t Count);
    // Advances every effect by Dt seconds, reporting the ticks that fell due (at most MaxTicksPerEffectPerStep
    // of each effect) and the effects that ended.
    TickResult Tick(float Dt);
    // The longest time left of the effects with the id; 0 when there is none.
    float Remaining(int32_t Id) const;
    // The stacks of the effects with the id, summed over independent copies.
    uint32_t Stacks(int32_t Id) const;
    void Clear();
};
}
