// Tests of the fight simulation and the talent-impact analysis.
#include "HalcrestCore/FightSimulation.h"

#include "HalcrestCore/Random.h"

#include "CoreTestHelpers.h"

#include <gtest/gtest.h>

#include <limits>

using namespace HalcrestCore;
using namespace HalcrestCoreTests;

namespace
{
constexpr uint32_t PulseId = 1;
constexpr float Immortal = 1e30f;

// One phase with a pulse at FirstS repeating every EveryS, stepped every 0.5 s for LimitS seconds.
EncounterSimSetup PulseFight(float FirstS, float EveryS, float LimitS, float PulseDamage = 100.0f)
{
    EncounterSimSetup Setup;
    PhaseDef Phase;
    Phase.name = "Main";
    Phase.enter_below_hp_fraction = 1.0f;
    Phase.triggers = {{FirstS, PulseId, EveryS}, {FirstS, PulseId + 1, EveryS}};
    Setup.encounter.phases = {Phase};
    // Cover does not soften this pulse, so the outcome does not depend on the draws.
    Setup.pulse = {PulseDamage, 1.0f, 3000.0f, 0.5f};
    Setup.pulse_mechanic_id = PulseId;
    Setup.step_s = 0.5f;
    Setup.time_limit_s = LimitS;
    return Setup;
}

SimPlayer Player(float Health, float DamagePerS = 0.0f, float HealPerS = 0.0f)
{
    return {Health, DamagePerS, HealPerS};
}

SimRunResult Fight(const EncounterSimSetup& Setup, float BossHealth, const std::vector<SimPlayer>& Party)
{
    uint64_t State = 7;
    return SimulateEncounterRun(Setup, BossHealth, Party, State);
}
}

TEST(FightSimulation, LowestHealthAliveTakesTheLowerIndexOnTies)
{
    struct Case
    {
        std::vector<float> Healths;
        std::vector<bool> Alive;
        int32_t Expected;
    };
    const Case Cases[] = {
        {{50.0f, 20.0f, 20.0f}, {true, true, true}, 1},
        {{50.0f, 20.0f, 20.0f}, {true, false, true}, 2},
        {{50.0f, 20.0f, 20.0f}, {true, false, false}, 0},
        {{50.0f, 20.0f, 20.0f}, {false, false, false}, -1},
        {{}, {}, -1},
    };
    for (const Case& Each : Cases)
    {
        EXPECT_EQ(LowestHealthAlive(Each.Healths, Each.Alive), Each.Expected);
    }
}

TEST(FightSimulation, StepCountRoundsTheTimeLimitToWholeSteps)
{
    struct Case
    {
        float StepS;
        float LimitS;
        float DurationS;
    };
    const float Nan = std::numeric_limits<float>::quiet_NaN();
    const Case Cases[] = {
        {0.25f, 10.0f, 10.0f}, {0.25f, 10.1f, 10.0f}, {0.25f, 10.2f, 10.25f}, {0.25f, 0.1f, 0.0f},
        {0.25f, 0.0f, 0.0f},   {0.25f, -5.0f, 0.0f},  {0.25f, Nan, 0.0f},     {0.0f, 10.0f, 0.0f},
        {-0.25f, 10.0f, 0.0f}, {Nan, 10.0f, 0.0f},
    };
    for (const Case& Each : Cases)
    {
        EncounterSimSetup Setup = PulseFight(1000.0f, 0.0f, Each.LimitS);
        Setup.step_s = Each.StepS;
        const SimRunResult Result = Fight(Setup, Immortal, {Player(1000.0f, 100.0f)});
        EXPECT_EQ(Result.duration_s, Each.DurationS) << "step " << Each.StepS << " limit " << Each.LimitS;
        EXPECT_FALSE(Result.cleared || Result.wiped || Result.enraged);
    }
}

TEST(FightSimulation, ATinyStepStopsAtTheStepLimit)
{
    // 2^-20 s steps add up exactly, so the duration counts the steps taken.
    EncounterSimSetup Setup = PulseFight(1000.0f, 0.0f, 16.0f);
    Setup.step_s = 1.0f / 1048576.0f;
    const SimRunResult Limited = Fight(Setup, Immortal, {Player(1000.0f, 100.0f)});
    EXPECT_EQ(Limited.duration_s, static_cast<float>(MaxFightSteps) * Setup.step_s);
    EXPECT_FALSE(Limited.cleared || Limited.wiped || Limited.enraged);

    // A step of 1e-30 s asks for more steps than a 64-bit counter holds; the run still returns, its clock
    // stalled far below the time limit.
    Setup.step_s = 1e-30f;
    Setup.time_limit_s = 600.0f;
    const SimRunResult Stalled = Fight(Setup, Immortal, {Player(1000.0f, 100.0f)});
    EXPECT_LT(Stalled.duration_s, 1e-20f);
    EXPECT_FALSE(Stalled.cleared || Stalled.wiped || Stalled.enraged);
}

TEST(FightSimulation, ATinyRepeatIntervalStopsAtTheEventLimit)
{
    // A pulse repeating every 1e-30 s fires MaxMechanicEventsPerStep times in every step; the first step
    // also starts the phase.
    EncounterSimSetup Setup;
    PhaseDef Phase;
    Phase.name = "Main";
    Phase.enter_below_hp_fraction = 1.0f;
    Phase.triggers = {{0.0f, PulseId, 1e-30f}};
    Setup.encounter.phases = {Phase};
    Setup.pulse = {0.0f, 1.0f, 3000.0f, 0.5f};
    Setup.pulse_mechanic_id = PulseId;
    Setup.step_s = 0.5f;
    Setup.time_limit_s = 600.0f;
    const std::vector<SimPlayer> Party = {Player(1000.0f), Player(1000.0f)};

    const uint64_t StepsTaken = (MaxFightEvents - 1 + MaxMechanicEventsPerStep - 1) / MaxMechanicEventsPerStep;
    ASSERT_EQ(StepsTaken, 245u);
    uint64_t State = 5;
    const SimRunResult Result = SimulateEncounterRun(Setup, Immortal, Party, State);
    EXPECT_EQ(Result.duration_s, 0.5f * static_cast<float>(StepsTaken));
    EXPECT_FALSE(Result.cleared || Result.wiped || Result.enraged);

    // Every pulse of the steps taken was met, with one draw per player.
    EXPECT_EQ(State, StateAfterDraws(5, StepsTaken * MaxMechanicEventsPerStep * Party.size()));
}

TEST(FightSimulation, TheFightEndsWhenTheBossFallsOrThePartyIsDead)
{
    const EncounterSimSetup Setup = PulseFight(1000.0f, 0.0f, 60.0f);
    // 200 damage per second takes 1000 health in five seconds.
    const SimRunResult Cleared = Fight(Setup, 1000.0f, {Player(1000.0f, 100.0f), Player(500.0f, 100.0f)});
    EXPECT_TRUE(Cleared.cleared);
    EXPECT_FALSE(Cleared.wiped);
    EXPECT_EQ(Cleared.duration_s, 5.0f);

    for (const std::vector<SimPlayer>& Party : {std::vector<SimPlayer>{}, std::vector<SimPlayer>{Player(0.0f, 100.0f)},
                                                std::vector<SimPlayer>{Player(-5.0f, 100.0f)}})
    {
        const SimRunResult Wiped = Fight(Setup, 1000.0f, Party);
        EXPECT_TRUE(Wiped.wiped) << Party.size();
        EXPECT_FALSE(Wiped.cleared);
        EXPECT_EQ(Wiped.duration_s, 0.5f);
    }

    // A boss without health is cleared in the first step.
    EXPECT_TRUE(Fight(Setup, 0.0f, {}).cleared);

    EncounterSimSetup Enraging = Setup;
    Enraging.encounter.enrage_s = 3.0f;
    const SimRunResult Late = Fight(Enraging, 1000.0f, {Player(1000.0f, 100.0f)});
    EXPECT_TRUE(Late.enraged);
    EXPECT_TRUE(Late.cleared);
    EXPECT_EQ(Late.duration_s, 10.0f);
}

TEST(FightSimulation, PulsesKillAndDrawOncePerPlayerDeadOrAlive)
{
    // Pulses at 1, 3, 5, 7 and 9 s; the first kills player 0, the others wear players 1 and 2 down.
    const EncounterSimSetup Setup = PulseFight(1.0f, 2.0f, 10.0f);
    const std::vector<SimPlayer> Party = {Player(100.0f), Player(1000.0f), Player(450.0f)};
    uint64_t State = 99;
    const SimRunResult Result = SimulateEncounterRun(Setup, Immortal, Party, State);
    EXPECT_EQ(Result.deaths, 2u);
    EXPECT_TRUE(Result.wiped == false && Result.cleared == false);

    EXPECT_EQ(State, StateAfterDraws(99, 5 * 3));
}

TEST(FightSimulation, CoverIsACoinFlipPerPlayerAndPulse)
{
    // In cover a pulse of 100 takes 25: a player of 100 health survives exactly when covered.
    EncounterSimSetup Setup = PulseFight(1.0f, 0.0f, 2.0f);
    Setup.pulse.cover_multiplier = 0.25f;
    const std::vector<SimPlayer> Party(8, Player(100.0f));
    for (uint64_t Seed : {1ull, 2ull, 3ull})
    {
        uint64_t Draws = Seed;
        uint32_t Uncovered = 0;
        for (size_t Index = 0; Index < Party.size(); ++Index)
        {
            Uncovered += NextRandomFloat(Draws) < 0.5f ? 0 : 1;
        }
        uint64_t State = Seed;
        EXPECT_EQ(SimulateEncounterRun(Setup, Immortal, Party, State).deaths, Uncovered) << Seed;
    }
}

TEST(FightSimulation, HealersMendTheLowestLivingPlayerUpToItsStartingHealth)
{
    struct Case
    {
        const char* Name;
        std::vector<SimPlayer> Party;
        float PulseDamage;
        uint32_t Deaths;
    };
    const Case Cases[] = {
        // Healing before the first pulse cannot lift the 100-health player above 100.
        {"capped at the start", {Player(100.0f), Player(1000.0f, 0.0f, 1000.0f)}, 100.0f, 1},
        // 50 health left after the first pulse, healed by 4 steps of 15 before the second.
        {"healed in time", {Player(150.0f), Player(1000.0f, 0.0f, 30.0f)}, 100.0f, 0},
        {"healed too little", {Player(150.0f), Player(1000.0f, 0.0f, 20.0f)}, 100.0f, 1},
        // The healer dies in the first pulse and heals nobody after it.
        {"dead healer", {Player(150.0f), Player(100.0f, 0.0f, 1000.0f)}, 100.0f, 2},
    };
    const EncounterSimSetup Base = PulseFight(1.0f, 2.0f, 3.0f);
    for (const Case& Each : Cases)
    {
        EncounterSimSetup Setup = Base;
        Setup.pulse.base_damage = Each.PulseDamage;
        EXPECT_EQ(Fight(Setup, Immortal, Each.Party).deaths, Each.Deaths) << Each.Name;
    }
}

TEST(FightSimulation, EachHealSeesTheHealsBeforeIt)
{
    // Pulses of 60 at 1 and 1.5 s with one healing step between them: two healers of 30 each must heal
    // different players for both to survive the second pulse.
    const EncounterSimSetup Setup = PulseFight(1.0f, 0.5f, 1.5f, 60.0f);
    const std::vector<SimPlayer> Party = {Player(100.0f), Player(100.0f), Player(1000.0f, 0.0f, 60.0f),
                                          Player(1000.0f, 0.0f, 60.0f)};
    EXPECT_EQ(Fight(Setup, Immortal, Party).deaths, 0u);
}

TEST(FightSimulation, SummaryAveragesRunsOnOneCarriedRandomState)
{
    EncounterSimSetup Setup = PulseFight(1.0f, 1.0f, 20.0f);
    Setup.pulse.cover_multiplier = 0.25f;
    Setup.encounter.enrage_s = 6.0f;
    const std::vector<SimPlayer> Party = {Player(300.0f, 50.0f), Player(300.0f, 50.0f), Player(300.0f, 50.0f)};
    const float BossHealth = 800.0f;
    constexpr uint32_t Runs = 5;

    uint64_t State = 1234;
    uint32_t Cleared = 0;
    uint32_t Enraged = 0;
    float Duration = 0.0f;
    uint32_t Deaths = 0;
    for (uint32_t Run = 0; Run < Runs; ++Run)
    {
        const SimRunResult Result = SimulateEncounterRun(Setup, BossHealth, Party, State);
        Cleared += Result.cleared;
        Enraged += Result.enraged;
        Duration += Result.duration_s;
        Deaths += Result.deaths;
    }
    ASSERT_GT(Cleared, 0u) << "the fixture should clear sometimes";
    ASSERT_LT(Cleared, Runs) << "the fixture should wipe sometimes";

    const SimSummary Summary = SimulateEncounter(Setup, BossHealth, Party, 1234, Runs);
    const float PerRun = 1.0f / Runs;
    EXPECT_EQ(Summary.clear_rate, Cleared * PerRun);
    EXPECT_EQ(Summary.enrage_rate, Enraged * PerRun);
    EXPECT_EQ(Summary.mean_duration_s, PerRun * Duration);
    EXPECT_EQ(Summary.mean_deaths, PerRun * Deaths);

    const SimSummary None = SimulateEncounter(Setup, BossHealth, Party, 1234, 0);
    EXPECT_EQ(None.clear_rate + None.mean_duration_s + None.mean_deaths + None.enrage_rate, 0.0f);
    const SimSummary One = SimulateEncounter(Setup, BossHealth, Party, 1234, 1);
    EXPECT_TRUE(One.clear_rate == 0.0f || One.clear_rate == 1.0f);
}

TEST(FightSimulation, PartyTakesHealthAndDamageModifiers)
{
    StatModifiers Modifiers;
    Modifiers.add[static_cast<size_t>(TalentStatKind::max_health)] = 80.0f;
    Modifiers.mul[static_cast<size_t>(TalentStatKind::max_health)] = 0.5f;
    Modifiers.mul[static_cast<size_t>(TalentStatKind::weapon_damage)] = 2.0f;
    Modifiers.add[static_cast<size_t>(TalentStatKind::move_speed)] = 99.0f;
    const std::vector<SimPlayer> Party = MakeSimParty({100.0f, 30.0f, 5.0f}, {Modifiers, StatModifiers{}});
    ASSERT_EQ(Party.size(), 2u);
    EXPECT_EQ(Party[0].health, 90.0f);
    EXPECT_EQ(Party[0].damage_per_s, 60.0f);
    EXPECT_EQ(Party[0].heal_per_s, 5.0f);
    EXPECT_EQ(Party[1].health, 100.0f);
    EXPECT_EQ(Party[1].damage_per_s, 30.0f);
}

class TalentImpact : public testing::Test
{
protected:
    // Branch 1: node 101 on row 0 opens row 1, where node 102 requires it; branch 2: node 103.
    TalentTree Tree = [] {
        TalentTree Result;
        Result.nodes = {Node(101, 1, 0, 3), Node(102, 1, 1, 1, 1, {101}), Node(103, 2, 0, 1)};
        return Result;
    }();
    TalentState State = StateWithRanks(Tree, {3, 1, 1});
};

TEST_F(TalentImpact, CascadeTakesDependantsAndClosedRows)
{
    struct Case
    {
        uint32_t Id;
        std::set<uint32_t> Expected;
    };
    TalentTree Gated = Tree;
    Gated.nodes[1].requires_ids.clear();
    const TalentState GatedState = StateWithRanks(Gated, {3, 1, 1});
    const Case Cases[] = {{101, {101, 102}}, {102, {102}}, {103, {103}}, {555, {555}}};
    for (const Case& Each : Cases)
    {
        EXPECT_EQ(RefundCascade(Each.Id, Tree, State), Each.Expected) << Each.Id;
        // Without the prerequisite, node 102 still goes: row 1 closes without 101's points.
        EXPECT_EQ(RefundCascade(Each.Id, Gated, GatedState), Each.Expected) << Each.Id;
    }

    // Other points of the branch can hold the row open: with node 104 at rank 2 the branch keeps 3 points
    // without node 101, with node 104 at rank 1 only 2.
    TalentTree Wide = Gated;
    Wide.nodes.push_back(Node(104, 1, 0, 3));
    EXPECT_EQ(RefundCascade(101, Wide, StateWithRanks(Wide, {3, 1, 1, 2})), (std::set<uint32_t>{101}));
    EXPECT_EQ(RefundCascade(101, Wide, StateWithRanks(Wide, {3, 1, 1, 1})), (std::set<uint32_t>{101, 102}));

    EXPECT_EQ(RefundCascade(7, TalentTree{}, TalentState{}), (std::set<uint32_t>{7}));
}

TEST_F(TalentImpact, CascadeRepeatsPassesAndSkipsUnrankedNodes)
{
    TalentTree Chain;
    Chain.nodes = {Node(7, 3, 2, 3, 1, {8}), Node(8, 3, 1, 3, 1, {9}), Node(9, 3, 0, 3), Node(10, 3, 2, 1, 1, {9})};
    EXPECT_EQ(RefundCascade(9, Chain, StateWithRanks(Chain, {3, 3, 3, 0})), (std::set<uint32_t>{7, 8, 9}));
}

TEST_F(TalentImpact, NodesThatCarryTheClearAreSignificant)
{
    std::vector<TalentEffect> Effects(3);
    Effects[0].node_id = 101;
    Effects[0].stats = {{TalentStatKind::weapon_damage, 50.0f, 1.0f}};
    Effects[1].node_id = 102;
    Effects[1].stats = {{TalentStatKind::max_shield, 10.0f, 1.0f}};
    Effects[2].node_id = 103;
    Effects[2].stats = {{TalentStatKind::max_health, 10.0f, 1.0f}};

    // Two players of 250 damage per second clear 3000 health in 6 s; at 100 each they would need 15.
    EncounterSimSetup Setup = PulseFight(1000.0f, 0.0f, 10.0f);
    const std::vector<TalentImpactRow> Rows =
        AnalyzeTalentImpact(Tree, Effects, State, SimPlayer{}, Setup, 3000.0f, 2, 42, 3, 0.5f);
    ASSERT_EQ(Rows.size(), 3u);
    const TalentImpactRow Expected[] = {{101, 1.0f, 0.0f, true}, {102, 1.0f, 1.0f, false}, {103, 1.0f, 1.0f, false}};
    for (size_t Index = 0; Index < 3; ++Index)
    {
        EXPECT_EQ(Rows[Index].node_id, Expected[Index].node_id) << Index;
        EXPECT_EQ(Rows[Index].baseline, Expected[Index].baseline) << Index;
        EXPECT_EQ(Rows[Index].without, Expected[Index].without) << Index;
        EXPECT_EQ(Rows[Index].significant, Expected[Index].significant) << Index;
    }

    // A drop equal to the threshold is not significant.
    EXPECT_FALSE(AnalyzeTalentImpact(Tree, Effects, State, SimPlayer{}, Setup, 3000.0f, 2, 42, 3, 1.0f)[0].significant);

    // A trial list the tree refuses leaves no rank at all: without node 103 the allocation is still over
    // the budget of 3, so node 101's damage is lost as well.
    TalentTree Tight = Tree;
    Tight.point_budget = 3;
    const std::vector<TalentImpactRow> Refused =
        AnalyzeTalentImpact(Tight, Effects, StateWithRanks(Tight, {3, 1, 1}), SimPlayer{}, Setup, 3000.0f, 2, 42, 3, 0.5f);
    ASSERT_EQ(Refused.size(), 3u);
    EXPECT_EQ(Refused[2].node_id, 103u);
    EXPECT_EQ(Refused[2].without, 0.0f);
    EXPECT_TRUE(Refused[2].significant);
}
