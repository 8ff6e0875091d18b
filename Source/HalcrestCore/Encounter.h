// Encounter model: a boss fight as phases with timed triggers, enrage and the two ends of a fight.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace HalcrestCore
{
// Firings past this many in one step stay due and fire in the following steps, so no trigger period
// (however tiny) and no step (however long) can make a step unbounded.
inline constexpr uint32_t MaxMechanicEventsPerStep = 4096;

struct TriggerDef
{
    float at_s = 0.0f;            // first firing, seconds after the phase started
    uint32_t mechanic_id = 0;
    float repeat_every_s = 0.0f;  // 0 or less fires once
};

struct PhaseDef
{
    std::string name;
    float enter_below_hp_fraction = 0.0f; // the first phase holds exactly 1
    float max_duration_s = 0.0f;          // 0 means no time limit
    std::vector<TriggerDef> triggers;     // the order decides ties
};

struct EncounterDef
{
    std::vector<PhaseDef> phases;
    float enrage_s = 0.0f; // 0 means no enrage
};

// Owned by the caller; a fresh state is all zero. `next_fire` holds the `elapsed` value at which each
// trigger of the current phase fires next, +infinity when it will not fire again.
struct EncounterState
{
    float elapsed = 0.0f;
    float phase_elapsed = 0.0f;
    uint32_t phase = 0;
    bool started = false;
    bool enraged = false;
    bool finished = false;
    std::vector<float> next_fire;
};

enum class EncounterEventKind : uint32_t
{
    PhaseStarted = 0,
    Mechanic = 1,
    Enraged = 2,
    Cleared = 3,
    Wiped = 4,
};

struct EncounterEvent
{
    EncounterEventKind kind = EncounterEventKind::PhaseStarted;
    uint32_t phase = 0;
    uint32_t value = 0; // the mechanic id of a Mechanic event, else 0
};

// Arms the current phase's triggers at `elapsed` + their `at_s`; a phase the encounter lacks arms none.
void ResetPhaseTimers(const EncounterDef& Encounter, EncounterState& State);

// Steps the encounter by Dt seconds and returns the step's events in the order they happened. A boss
// health fraction that is not a number neither clears the fight nor changes its phase. An encounter
// without phases, or without the phase a started state is in, produces no events and changes nothing.
std::vector<EncounterEvent> AdvanceEncounter(const EncounterDef& Encounter, EncounterState& State, float Dt,
                                             float BossHealthFraction, bool bPartyDead);

// Every problem of the encounter in check order; an encounter without phases gives that message alone.
std::vector<std::string> ValidateEncounter(const EncounterDef& Encounter);
}
