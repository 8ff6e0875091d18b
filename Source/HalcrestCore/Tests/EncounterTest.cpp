// Tests of the encounter model: phases, triggers, enrage and the end stepped over time, and the encounter check.
#include "HalcrestCore/Encounter.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

using namespace HalcrestCore;

namespace
{
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float Infinity = std::numeric_limits<float>::infinity();

// A trigger lists its time within the phase, the number that its event reports as value, and its
// repeat period, where 0 means that it fires once. A MaxDuration of 0 sets no time limit.
PhaseDef Phase(const char* Name, float EnterBelow, std::vector<TriggerDef> Triggers = {}, float MaxDuration = 0.0f)
{
    PhaseDef Result;
    Result.name = Name;
    Result.enter_below_hp_fraction = EnterBelow;
    Result.max_duration_s = MaxDuration;
    Result.triggers = std::move(Triggers);
    return Result;
}

// An EnrageS of 0, the default, means that the fight never enrages.
EncounterDef Encounter(std::vector<PhaseDef> Phases, float EnrageS = 0.0f)
{
    EncounterDef Result;
    Result.phases = std::move(Phases);
    Result.enrage_s = EnrageS;
    return Result;
}

// Events as short texts, so that a failure shows the whole step.
std::vector<std::string> Describe(const std::vector<EncounterEvent>& Events)
{
    // The names are looked up by the numeric value of the event kind, so they must stay in the
    // enum's order, and a new kind needs a name here or the lookup would read past the end.
    static const char* const Kinds[] = {"PhaseStarted", "Mechanic", "Enraged", "Cleared", "Wiped"};
    std::vector<std::string> Texts;
    for (const EncounterEvent& Event : Events)
    {
        std::string Text = Kinds[static_cast<uint32_t>(Event.kind)];
        Text += " " + std::to_string(Event.phase);
        // Only mechanics show their value, so a text reads "Mechanic 0 7" for value 7 in phase 0,
        // while other kinds show just the phase.
        if (Event.kind == EncounterEventKind::Mechanic)
        {
            Text += " " + std::to_string(Event.value);
        }
        Texts.push_back(Text);
    }
    return Texts;
}

using Texts = std::vector<std::string>;

// For steps with too many firings to list, and to leave the phase start out of the count.
size_t CountMechanics(const std::vector<EncounterEvent>& Events)
{
    size_t Count = 0;
    for (const EncounterEvent& Event : Events)
    {
        Count += Event.kind == EncounterEventKind::Mechanic ? 1 : 0;
    }
    return Count;
}
}

TEST(Encounter, FirstStepStartsPhaseZeroAndFiresWhatIsDue)
{
    const EncounterDef Def = Encounter({Phase("Opening", 1.0f, {{0.0f, 7, 0.0f}, {0.5f, 8, 0.0f}, {0.0f, 9, 3.0f}})});
    EncounterState State;
    // Even a step of no length starts the fight and fires the two triggers due at 0, in list
    // order.
    EXPECT_EQ(Describe(AdvanceEncounter(Def, State, 0.0f, 1.0f, false)),
              (Texts{"PhaseStarted 0", "Mechanic 0 7", "Mechanic 0 9"}));
    EXPECT_TRUE(State.started);
    EXPECT_EQ(State.elapsed, 0.0f);
    // There is one entry for each trigger, in list order: a one-shot that has fired is parked at
    // Infinity, the second still waits for 0.5, and the repeating one is armed again for 3.
    EXPECT_EQ(State.next_fire, (std::vector<float>{Infinity, 0.5f, 3.0f}));
    EXPECT_EQ(Describe(AdvanceEncounter(Def, State, 0.5f, 1.0f, false)), (Texts{"Mechanic 0 8"}));
}

TEST(Encounter, RepeatingTriggerFiresOncePerPeriodPassed)
{
    const EncounterDef Def = Encounter({Phase("Opening", 1.0f, {{2.0f, 4, 1.0f}})});
    EncounterState State;
    // A single step of 4.5 s catches up on the firings at 2, 3 and 4 s, each with its own event,
    // and leaves 5 as the next time.
    EXPECT_EQ(Describe(AdvanceEncounter(Def, State, 4.5f, 1.0f, false)),
              (Texts{"PhaseStarted 0", "Mechanic 0 4", "Mechanic 0 4", "Mechanic 0 4"}));
    EXPECT_EQ(State.next_fire, (std::vector<float>{5.0f}));
    // The clock reaches only 4.9 here, short of 5; the next 0.1 s brings the firing.
    EXPECT_TRUE(AdvanceEncounter(Def, State, 0.4f, 1.0f, false).empty());
    EXPECT_EQ(Describe(AdvanceEncounter(Def, State, 0.1f, 1.0f, false)), (Texts{"Mechanic 0 4"}));
}

TEST(Encounter, TriggersFireEarliestFirstAndInListOrderOnTies)
{
    const EncounterDef Def = Encounter({Phase("Opening", 1.0f, {{3.0f, 1, 0.0f}, {1.0f, 2, 0.0f}, {3.0f, 3, 0.0f}})});
    EncounterState State;
    // The trigger at 1 s comes first although it is second in the list. The two at 3 s tie and
    // keep their list order.
    EXPECT_EQ(Describe(AdvanceEncounter(Def, State, 5.0f, 1.0f, false)),
              (Texts{"PhaseStarted 0", "Mechanic 0 2", "Mechanic 0 1", "Mechanic 0 3"}));
}

TEST(Encounter, HealthAdvancesOnePhasePerStep)
{
    const EncounterDef Def = Encounter({Phase("Opening", 1.0f, {{0.0f, 1, 0.0f}}),
                                        Phase("Middle", 0.6f, {{0.0f, 2, 0.0f}}),
                                        Phase("Last", 0.3f, {{0.0f, 3, 0.0f}})});
    EncounterState State;
    // A health of 0.2 is below the entry fractions of both later phases, yet one step moves on by
    // one phase only, so Middle is not skipped.
    EXPECT_EQ(Describe(AdvanceEncounter(Def, State, 1.0f, 0.2f, false)),
              (Texts{"PhaseStarted 0", "Mechanic 0 1", "PhaseStarted 1"}));
    EXPECT_EQ(State.phase_elapsed, 0.0f);
    // The new phase's trigger is armed at encounter time 1, when the phase began, plus its own 0
    // s. next_fire counts on the encounter's clock, while phase_elapsed starts again from 0.
    EXPECT_EQ(State.next_fire, (std::vector<float>{1.0f}));
    // The new phase's trigger at 0 fires on the following call.
    EXPECT_EQ(Describe(AdvanceEncounter(Def, State, 0.0f, 0.2f, false)), (Texts{"Mechanic 1 2", "PhaseStarted 2"}));
    EXPECT_EQ(Describe(AdvanceEncounter(Def, State, 1.0f, 0.2f, false)), (Texts{"Mechanic 2 3"}));
    EXPECT_TRUE(AdvanceEncounter(Def, State, 1.0f, 0.1f, false).empty());
    EXPECT_EQ(State.phase, 2u);
}

TEST(Encounter, PhaseTimeLimitEndsAllButTheLastPhase)
{
    const EncounterDef Def = Encounter({Phase("Opening", 1.0f, {}, 10.0f), Phase("Last", 0.5f, {}, 10.0f)});
    EncounterState State;
    // Steps of 2.5 s add up exactly in a float, so the fourth lands on the limit of 10 precisely,
    // and reaching it is enough. Health stays full, which leaves time as the only reason to
    // advance.
    const float Step = 2.5f;
    EXPECT_EQ(Describe(AdvanceEncounter(Def, State, Step, 1.0f, false)), (Texts{"PhaseStarted 0"}));
    EXPECT_TRUE(AdvanceEncounter(Def, State, Step, 1.0f, false).empty());
    EXPECT_TRUE(AdvanceEncounter(Def, State, Step, 1.0f, false).empty());
    EXPECT_EQ(Describe(AdvanceEncounter(Def, State, Step, 1.0f, false)), (Texts{"PhaseStarted 1"}));
    // Last has the same limit of 10 s, but there is no phase to follow it, so it runs on for 50 s
    // without an event.
    for (int Steps = 0; Steps < 20; ++Steps)
    {
        EXPECT_TRUE(AdvanceEncounter(Def, State, Step, 1.0f, false).empty());
    }
    EXPECT_EQ(State.phase, 1u);
    EXPECT_EQ(State.phase_elapsed, 50.0f);
}

TEST(Encounter, EnrageComesOnceAtItsTime)
{
    struct Case
    {
        float EnrageS;
        int ExpectedStep; // -1: never
    };
    // Steps are 10 s long. An enrage time of 25 is first passed at 30 s, in step 3, and 30 is
    // reached in that same step because equality counts. Zero and negative times turn enrage off.
    const Case Cases[] = {{30.0f, 3}, {25.0f, 3}, {10.0f, 1}, {0.0f, -1}, {-5.0f, -1}};
    for (const Case& Each : Cases)
    {
        const EncounterDef Def = Encounter({Phase("Opening", 1.0f)}, Each.EnrageS);
        EncounterState State;
        int EnragedAt = -1;
        int EnragedCount = 0;
        // Going on to 100 s, well past the enrage times, shows that the event does not repeat.
        for (int Step = 1; Step <= 10; ++Step)
        {
            for (const EncounterEvent& Event : AdvanceEncounter(Def, State, 10.0f, 1.0f, false))
            {
                if (Event.kind == EncounterEventKind::Enraged)
                {
                    EnragedAt = Step;
                    ++EnragedCount;
                }
            }
        }
        EXPECT_EQ(EnragedAt, Each.ExpectedStep) << Each.EnrageS;
        EXPECT_EQ(EnragedCount, Each.ExpectedStep < 0 ? 0 : 1) << Each.EnrageS;
        EXPECT_EQ(State.enraged, Each.ExpectedStep >= 0) << Each.EnrageS;
    }
}

TEST(Encounter, StepOrderWithinOneStep)
{
    // One step makes everything due at once: the trigger at 1 s, the phase change through health,
    // the enrage at 2 s and both endings. Enrage and ending carry phase 1 because the phase has
    // changed by then, and at zero health a dead party still counts as a clear.
    const EncounterDef Def = Encounter({Phase("Opening", 1.0f, {{1.0f, 5, 0.0f}}), Phase("Last", 0.5f)}, 2.0f);
    EncounterState State;
    EXPECT_EQ(Describe(AdvanceEncounter(Def, State, 3.0f, 0.0f, true)),
              (Texts{"PhaseStarted 0", "Mechanic 0 5", "PhaseStarted 1", "Enraged 1", "Cleared 1"}));
}

TEST(Encounter, TheFightEndsOnceAndStaysEnded)
{
    struct Case
    {
        float Hp;
        bool bPartyDead;
        const char* Ending; // nullptr: the fight goes on
    };
    const Case Cases[] = {
        {0.0f, true, "Cleared 0"}, {-0.5f, false, "Cleared 0"}, {0.5f, true, "Wiped 0"},
        {0.5f, false, nullptr},
        // A broken health reading is not a victory; a dead party still wipes.
        {NaN, false, nullptr},     {NaN, true, "Wiped 0"},
    };
    for (const Case& Each : Cases)
    {
        const EncounterDef Def = Encounter({Phase("Opening", 1.0f, {{0.0f, 1, 0.5f}})});
        EncounterState State;
        // This call uses up the phase start and the firing at 0. The 1 s step that follows then
        // holds just the firings at 0.5 and 1, which come out even when the fight ends in it.
        AdvanceEncounter(Def, State, 0.0f, 1.0f, false);
        const Texts Events = Describe(AdvanceEncounter(Def, State, 1.0f, Each.Hp, Each.bPartyDead));
        const Texts Expected = Each.Ending ? Texts{"Mechanic 0 1", "Mechanic 0 1", Each.Ending}
                                           : Texts{"Mechanic 0 1", "Mechanic 0 1"};
        EXPECT_EQ(Events, Expected) << Each.Hp << " " << Each.bPartyDead;
        EXPECT_EQ(State.finished, Each.Ending != nullptr);
        if (State.finished)
        {
            // Once the fight has ended, a further step with a reason to clear and to wipe must
            // give no events and leave the clock and timers as they were.
            const EncounterState Finished = State;
            EXPECT_TRUE(AdvanceEncounter(Def, State, 5.0f, 0.0f, true).empty());
            EXPECT_EQ(State.elapsed, Finished.elapsed);
            EXPECT_EQ(State.next_fire, Finished.next_fire);
        }
    }
}

TEST(Encounter, HealthNotANumberKeepsThePhase)
{
    const EncounterDef Def = Encounter({Phase("Opening", 1.0f), Phase("Last", 0.5f)});
    EncounterState State;
    // NaN is not at or below any fraction, so neither the change to Last at 0.5 nor the clear at 0
    // happens.
    EXPECT_EQ(Describe(AdvanceEncounter(Def, State, 1.0f, NaN, false)), (Texts{"PhaseStarted 0"}));
    EXPECT_EQ(State.phase, 0u);
    EXPECT_FALSE(State.finished);
}

TEST(Encounter, BadStepsDoNotMoveTheClocks)
{
    const EncounterDef Def = Encounter({Phase("Opening", 1.0f, {{1.0f, 1, 0.0f}})}, 1.0f);
    EncounterState State;
    AdvanceEncounter(Def, State, 0.5f, 1.0f, false);
    // A NaN added to a clock would stay there for good, and a negative step would turn it back.
    // The clocks must keep 0.5, short of both the trigger and the enrage at 1 s.
    for (const float Bad : {-1.0f, NaN, -Infinity})
    {
        EXPECT_TRUE(AdvanceEncounter(Def, State, Bad, 1.0f, false).empty()) << Bad;
        EXPECT_EQ(State.elapsed, 0.5f) << Bad;
        EXPECT_EQ(State.phase_elapsed, 0.5f) << Bad;
    }
}

TEST(Encounter, WithoutPhasesNothingHappens)
{
    const EncounterDef Empty = Encounter({}, 1.0f);
    EncounterState State;
    // Time, health and party would each bring an event in a fight with phases. Without phases the
    // state is not even marked as started, so it can be used again below.
    EXPECT_TRUE(AdvanceEncounter(Empty, State, 5.0f, 0.0f, true).empty());
    EXPECT_FALSE(State.started);
    EXPECT_FALSE(State.finished);
    EXPECT_EQ(State.elapsed, 0.0f);

    // A state that is further along than the encounter it is stepped with is left alone as well.
    const EncounterDef Def = Encounter({Phase("Opening", 1.0f), Phase("Last", 0.5f, {{0.0f, 1, 1.0f}})});
    // A health of 0.4 takes the state into phase 1, an index that the one-phase encounter below
    // does not have.
    AdvanceEncounter(Def, State, 1.0f, 0.4f, false);
    ASSERT_EQ(State.phase, 1u);
    const EncounterDef Shorter = Encounter({Phase("Opening", 1.0f)});
    EXPECT_TRUE(AdvanceEncounter(Shorter, State, 1.0f, 0.4f, false).empty());
    // For a phase that the encounter lacks, the timers are cleared, as there are no triggers to
    // arm.
    ResetPhaseTimers(Shorter, State);
    EXPECT_TRUE(State.next_fire.empty());
}

TEST(Encounter, ResetPhaseTimersArmsFromTheCurrentTime)
{
    const EncounterDef Def = Encounter({Phase("Opening", 1.0f, {{0.0f, 1, 0.0f}, {2.5f, 2, 1.0f}})});
    EncounterState State;
    State.elapsed = 10.0f;
    // Stale times, and one more of them than there are triggers: the reset must replace the whole
    // list, with 10 + 0 and 10 + 2.5.
    State.next_fire = {1.0f, 2.0f, 3.0f};
    ResetPhaseTimers(Def, State);
    EXPECT_EQ(State.next_fire, (std::vector<float>{10.0f, 12.5f}));
}

TEST(Encounter, OneShotTriggersFireOnceEvenAtEndlessTime)
{
    // A period of zero, below zero or NaN makes a trigger a one-shot. All three fire in the first
    // step, at 1 s.
    const EncounterDef Def = Encounter({Phase("Opening", 1.0f, {{1.0f, 1, 0.0f}, {1.0f, 2, -1.0f}, {1.0f, 3, NaN}})});
    EncounterState State;
    size_t Fired = 0;
    // After an endless step the clock equals the Infinity that marks a spent one-shot, so a plain
    // comparison of clock and firing time would fire it again.
    for (const float Step : {2.0f, Infinity, Infinity})
    {
        Fired += CountMechanics(AdvanceEncounter(Def, State, Step, 1.0f, false));
    }
    EXPECT_EQ(Fired, 3u);
}

TEST(Encounter, ATinyPeriodCannotStallTheStep)
{
    // At 10 s a period of 1e-7 s is below half a float step: adding it leaves the firing time as it was.
    const EncounterDef Def = Encounter({Phase("Opening", 1.0f, {{10.0f, 1, 1e-7f}})});
    EncounterState State;
    EXPECT_EQ(CountMechanics(AdvanceEncounter(Def, State, 10.0f, 1.0f, false)), 1u);
    // The next time must have moved on by at least the smallest float step, or the trigger would
    // stay due at 10 s and fire over and over.
    EXPECT_GT(State.next_fire[0], 10.0f);

    const float Before = State.next_fire[0];
    // Neighbouring floats near 10 are about 9.5e-7 apart, so 0.001 s holds at most about a
    // thousand firings.
    const size_t Fired = CountMechanics(AdvanceEncounter(Def, State, 0.001f, 1.0f, false));
    EXPECT_GT(Fired, 0u);
    EXPECT_LE(Fired, MaxMechanicEventsPerStep);
    EXPECT_GT(State.next_fire[0], Before);
}

TEST(Encounter, FiringsBeyondTheStepLimitCarryOver)
{
    // Firings at 0, 0.5, ..., 4096: 8193 in all, more than two steps' worth.
    const EncounterDef Def = Encounter({Phase("Opening", 1.0f, {{0.0f, 1, 0.5f}, {4096.0f, 2, 0.0f}})});
    EncounterState State;
    // The limit applies to mechanics; the phase start of this step is not counted. What is left
    // stays due, and steps of no length bring it out.
    EXPECT_EQ(CountMechanics(AdvanceEncounter(Def, State, 4096.0f, 1.0f, false)), MaxMechanicEventsPerStep);
    EXPECT_EQ(CountMechanics(AdvanceEncounter(Def, State, 0.0f, 1.0f, false)), MaxMechanicEventsPerStep);
    // The last step holds the final periodic firing and the one-shot, in time order, trigger order on the tie.
    EXPECT_EQ(Describe(AdvanceEncounter(Def, State, 0.0f, 1.0f, false)), (Texts{"Mechanic 0 1", "Mechanic 0 2"}));
    EXPECT_EQ(State.next_fire, (std::vector<float>{4096.5f, Infinity}));
}

TEST(Encounter, ValidateEncounterReportsEveryProblemInOrder)
{
    struct Case
    {
        const char* Name;
        EncounterDef Def;
        Texts Expected;
    };
    // The entry fractions of all phases are checked first, then each phase's duration and
    // triggers, with a trigger's time before its period, and the enrage time last. Without phases
    // the check stops at once, so the negative enrage time in that row goes unreported. A NaN
    // fraction in the first phase is not equal to 1 and fails like 0.9.
    const Case Cases[] = {
        {"valid", Encounter({Phase("Opening", 1.0f, {{0.0f, 1, 2.0f}}), Phase("Last", 0.5f)}, 300.0f), {}},
        {"equal fractions pass", Encounter({Phase("A", 1.0f), Phase("B", 1.0f)}), {}},
        {"no phases stops the check", Encounter({}, -1.0f), {"encounter has no phases"}},
        {"first below full", Encounter({Phase("A", 0.9f)}),
         {"first phase must start at full health (enter_below_hp_fraction must be 1)"}},
        {"first not a number", Encounter({Phase("A", NaN)}),
         {"first phase must start at full health (enter_below_hp_fraction must be 1)"}},
        {"a later phase above its predecessor",
         Encounter({Phase("Opening", 1.0f), Phase("Middle", 0.5f), Phase("Rally", 0.7f)}),
         {"phase 'Rally' enters at a higher health fraction than the previous phase"}},
        {"every problem",
         Encounter({Phase("Opening", 0.8f, {{-1.0f, 1, -2.0f}, {0.0f, 2, -1.0f}}, -3.0f),
                    Phase("Last", 0.9f, {}, -1.0f)},
                   -2.0f),
         {"first phase must start at full health (enter_below_hp_fraction must be 1)",
          "phase 'Last' enters at a higher health fraction than the previous phase",
          "phase 'Opening' has a negative max_duration_s", "phase 'Opening' has a trigger with a negative at_s",
          "phase 'Opening' has a trigger with a negative repeat_every_s",
          "phase 'Opening' has a trigger with a negative repeat_every_s", "phase 'Last' has a negative max_duration_s",
          "encounter has a negative enrage_s"}},
    };
    for (const Case& Each : Cases)
    {
        EXPECT_EQ(ValidateEncounter(Each.Def), Each.Expected) << Each.Name;
    }
}
