// Encounter model: stepping phases, triggers, enrage and the end of the fight, and the encounter check.
#include "HalcrestCore/Encounter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace HalcrestCore
{
namespace
{
// Steps a boss fight through its phases by the time the caller passes in and reports what happened
// as events. AdvanceEncounter works in a fixed order: start, clocks, due triggers, at most one
// phase change, enrage, then clear or wipe. The schedule lives in State.next_fire, which
// ResetPhaseTimers rewrites at the start and at each phase change and FireDueTriggers moves on
// after each firing. Once finished is set, further steps change nothing. ValidateEncounter stands
// apart and is not called while stepping.
constexpr float Never = std::numeric_limits<float>::infinity();

// The time of a repeating trigger's next firing. It is always later than the one just made, even when
// the period is too small to move a clock of this size.
float NextFiring(float Due, float Period)
{
    // Near 100000 neighbouring floats are about 0.008 apart, so adding a period of 0.001 would
    // leave the time unchanged and the trigger due forever.
    return std::max(Due + Period, std::nextafter(Due, Never));
}

// Fires every trigger of the current phase that is due, earliest first and lowest index on ties.
void FireDueTriggers(const PhaseDef& Phase, EncounterState& State, std::vector<EncounterEvent>& Events)
{
    // The caller owns the state, so next_fire may differ in length from the trigger list.
    const size_t Count = std::min(Phase.triggers.size(), State.next_fire.size());
    for (uint32_t Fired = 0; Fired < MaxMechanicEventsPerStep; ++Fired)
    {
        // Count serves as the mark for no trigger chosen yet.
        size_t Chosen = Count;
        for (size_t Index = 0; Index < Count; ++Index)
        {
            const float Due = State.next_fire[Index];
            // The Never test matters only when elapsed is itself infinite; without it spent
            // triggers would then count as due.
            if (Due <= State.elapsed && Due != Never && (Chosen == Count || Due < State.next_fire[Chosen]))
            {
                Chosen = Index;
            }
        }
        if (Chosen == Count)
        {
            return;
        }
        const TriggerDef& Trigger = Phase.triggers[Chosen];
        Events.push_back({EncounterEventKind::Mechanic, State.phase, Trigger.mechanic_id});
        float& Next = State.next_fire[Chosen];
        // The next time is built on the due time, not on the clock, so long steps cause no drift:
        // due at 5 with period 2, a step reaching 9.5 fires for 5, 7 and 9.
        Next = Trigger.repeat_every_s > 0.0f ? NextFiring(Next, Trigger.repeat_every_s) : Never;
    }
}

std::string PhaseText(const PhaseDef& Phase)
{
    return "phase '" + Phase.name + "'";
}
}

void ResetPhaseTimers(const EncounterDef& Encounter, EncounterState& State)
{
    if (State.phase >= Encounter.phases.size())
    {
        State.next_fire.clear();
        return;
    }
    const std::vector<TriggerDef>& Triggers = Encounter.phases[State.phase].triggers;
    State.next_fire.resize(Triggers.size());
    for (size_t Index = 0; Index < Triggers.size(); ++Index)
    {
        // Times are absolute on the fight clock. A phase entered at 62 with at_s 5 fires at 67.
        State.next_fire[Index] = State.elapsed + Triggers[Index].at_s;
    }
}

std::vector<EncounterEvent> AdvanceEncounter(const EncounterDef& Encounter, EncounterState& State, float Dt,
                                             float BossHealthFraction, bool bPartyDead)
{
    std::vector<EncounterEvent> Events;
    const uint32_t PhaseCount = static_cast<uint32_t>(Encounter.phases.size());
    // A state not yet started has its phase set to 0 below, so any phase will do; a started one
    // must name an existing phase because it is used as an index.
    const bool bHasPhase = State.started ? State.phase < PhaseCount : PhaseCount > 0;
    if (State.finished || !bHasPhase)
    {
        return Events;
    }
    // Negative and NaN steps become 0. The step still runs and can start, change phase or end the
    // fight.
    if (!(Dt > 0.0f))
    {
        Dt = 0.0f;
    }

    if (!State.started)
    {
        State.started = true;
        State.phase_elapsed = 0.0f;
        State.phase = 0;
        ResetPhaseTimers(Encounter, State);
        Events.push_back({EncounterEventKind::PhaseStarted, 0, 0});
    }

    State.elapsed += Dt;
    State.phase_elapsed += Dt;

    // Runs before the phase change, so the old phase's due triggers still fire. Any left over by
    // the cap are lost if the phase then changes, and the new phase's triggers wait for the next
    // step.
    FireDueTriggers(Encounter.phases[State.phase], State, Events);

    // One change per step: with thresholds 0.6 and 0.3, a boss falling straight to 0.2 needs two
    // steps to reach the third phase.
    if (State.phase + 1 < PhaseCount)
    {
        const PhaseDef& Current = Encounter.phases[State.phase];
        const PhaseDef& Next = Encounter.phases[State.phase + 1];
        const bool bHealthReached = BossHealthFraction <= Next.enter_below_hp_fraction;
        const bool bTimeUp = Current.max_duration_s > 0.0f && Current.max_duration_s <= State.phase_elapsed;
        if (bHealthReached || bTimeUp)
        {
            // Must come before ResetPhaseTimers, which arms the triggers of State.phase.
            ++State.phase;
            State.phase_elapsed = 0.0f;
            ResetPhaseTimers(Encounter, State);
            Events.push_back({EncounterEventKind::PhaseStarted, State.phase, 0});
        }
    }

    if (Encounter.enrage_s > 0.0f && !State.enraged && State.elapsed >= Encounter.enrage_s)
    {
        State.enraged = true;
        Events.push_back({EncounterEventKind::Enraged, State.phase, 0});
    }

    // A fraction that is not a number fails this test: a broken health reading is not a victory.
    if (BossHealthFraction <= 0.0f)
    {
        // Tested before the party, so a boss and a party that fall together count as a clear.
        State.finished = true;
        Events.push_back({EncounterEventKind::Cleared, State.phase, 0});
    }
    else if (bPartyDead)
    {
        State.finished = true;
        Events.push_back({EncounterEventKind::Wiped, State.phase, 0});
    }
    return Events;
}

std::vector<std::string> ValidateEncounter(const EncounterDef& Encounter)
{
    // Returns early because the next check reads the first phase.
    if (Encounter.phases.empty())
    {
        return {"encounter has no phases"};
    }

    std::vector<std::string> Messages;
    if (!(Encounter.phases[0].enter_below_hp_fraction == 1.0f))
    {
        Messages.emplace_back("first phase must start at full health (enter_below_hp_fraction must be 1)");
    }
    for (size_t Index = 1; Index < Encounter.phases.size(); ++Index)
    {
        const PhaseDef& Phase = Encounter.phases[Index];
        // Equal fractions are allowed; NaN on either side is reported.
        if (!(Encounter.phases[Index - 1].enter_below_hp_fraction >= Phase.enter_below_hp_fraction))
        {
            Messages.push_back(PhaseText(Phase) + " enters at a higher health fraction than the previous phase");
        }
    }
    for (const PhaseDef& Phase : Encounter.phases)
    {
        if (Phase.max_duration_s < 0.0f)
        {
            Messages.push_back(PhaseText(Phase) + " has a negative max_duration_s");
        }
        for (const TriggerDef& Trigger : Phase.triggers)
        {
            if (Trigger.at_s < 0.0f)
            {
                Messages.push_back(PhaseText(Phase) + " has a trigger with a negative at_s");
            }
            if (Trigger.repeat_every_s < 0.0f)
            {
                Messages.push_back(PhaseText(Phase) + " has a trigger with a negative repeat_every_s");
            }
        }
    }
    if (Encounter.enrage_s < 0.0f)
    {
        Messages.emplace_back("encounter has a negative enrage_s");
    }
    return Messages;
}
}
