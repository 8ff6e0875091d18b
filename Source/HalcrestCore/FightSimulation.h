// Monte-Carlo fights of a simple party against the encounter model, and which talents matter for a clear.
#pragma once

#include "HalcrestCore/BossMechanics.h"
#include "HalcrestCore/Encounter.h"
#include "HalcrestCore/TalentEffects.h"
#include "HalcrestCore/TalentTree.h"

#include <cstdint>
#include <set>
#include <vector>

namespace HalcrestCore
{
// A run ends after this many steps, however small step_s is against time_limit_s; a ten-minute fight at a
// thousand steps a second takes 600000.
inline constexpr uint64_t MaxFightSteps = 10'000'000;

// A run also ends with the step in which its encounter events reach this many, however short a trigger's
// repeat interval is; real fights give a few thousand.
inline constexpr uint64_t MaxFightEvents = 1'000'000;

struct SimPlayer
{
    float health = 1000.0f; // starting and maximum health
    float damage_per_s = 100.0f;
    float heal_per_s = 0.0f;
};

struct EncounterSimSetup
{
    EncounterDef encounter;
    PulseDef pulse;
    uint32_t pulse_mechanic_id = 0; // the mechanic whose firing is a pulse
    float step_s = 0.0f;
    float time_limit_s = 0.0f;
};

struct SimRunResult
{
    bool cleared = false;
    bool wiped = false;
    bool enraged = false;
    float duration_s = 0.0f; // the encounter's elapsed time at the end
    uint32_t deaths = 0;     // players killed by pulses
};

struct SimSummary
{
    float clear_rate = 0.0f;
    float mean_duration_s = 0.0f;
    float mean_deaths = 0.0f;
    float enrage_rate = 0.0f;
};

struct TalentImpactRow
{
    uint32_t node_id = 0;
    float baseline = 0.0f; // clear rate with the allocations as they are
    float without = 0.0f;  // clear rate without the node and its cascade
    bool significant = false;
};

// The base player with the modifiers applied to its health and its damage.
SimPlayer MakeSimPlayer(SimPlayer Base, const StatModifiers& Modifiers);

// One player per modifiers entry, in order.
std::vector<SimPlayer> MakeSimParty(const SimPlayer& Base, const std::vector<StatModifiers>& Modifiers);

// The living player with the lowest health, the lower index on equal health; -1 when nobody lives.
int32_t LowestHealthAlive(const std::vector<float>& Healths, const std::vector<bool>& Alive);

// One fight in fixed steps until the encounter ends or the time limit is reached (at most MaxFightSteps steps,
// and no step after the one that brings the events to MaxFightEvents); draws one number per player for every
// pulse.
SimRunResult SimulateEncounterRun(const EncounterSimSetup& Setup, float BossHealth, const std::vector<SimPlayer>& Party,
                                  uint64_t& RandomState);

// Runs fights on one random state seeded with Seed; 0 runs give a zero summary.
SimSummary SimulateEncounter(const EncounterSimSetup& Setup, float BossHealth, const std::vector<SimPlayer>& Party,
                             uint64_t Seed, uint32_t Runs);

// The nodes that must lose their ranks when NodeId loses its own: NodeId, the ranked nodes that require one of
// them, and the ranked nodes whose row would close without them.
std::set<uint32_t> RefundCascade(uint32_t NodeId, const TalentTree& Tree, const TalentState& State);

// One row per allocated node, in allocation order: the clear rate with and without it (and its cascade) for a
// party of PartySize players, all simulations started from Seed.
std::vector<TalentImpactRow> AnalyzeTalentImpact(const TalentTree& Tree, const std::vector<TalentEffect>& Effects,
                                                 const TalentState& State, const SimPlayer& Base,
                                                 const EncounterSimSetup& Setup, float BossHealth, uint32_t PartySize,
                                                 uint64_t Seed, uint32_t Runs, float Threshold);
}
