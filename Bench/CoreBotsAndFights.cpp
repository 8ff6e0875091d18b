// Speed of the bots' action choice and of the fight simulation (simulated seconds per wall-clock second).
#include "HalcrestCore/BotScoring.h"
#include "HalcrestCore/FightSimulation.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace HalcrestCore;

namespace
{
// Situations a bot of a six-member squad meets: quiet, under fire, low on ammo, with a downed ally.
std::vector<BotSituation> SquadSituations()
{
    std::vector<BotSituation> Situations;
    for (int Variant = 0; Variant < 8; ++Variant)
    {
        BotSituation Situation;
        Situation.health_fraction = 0.1f + 0.12f * static_cast<float>(Variant);
        Situation.ammo_fraction = Variant == 3 ? 0.1f : 0.6f;
        for (int Ally = 0; Ally < 5; ++Ally)
        {
            const bool bDowned = Variant == 5 && Ally == 2;
            Situation.allies.push_back({bDowned ? 0.0f : 0.3f + 0.15f * static_cast<float>(Ally), bDowned,
                                        400.0f + 350.0f * static_cast<float>(Ally + Variant), true});
        }
        for (int Enemy = 0; Enemy < Variant % 4; ++Enemy)
        {
            Situation.enemies.push_back({1500.0f + 1200.0f * static_cast<float>(Enemy), Enemy != 1});
        }
        Situation.in_cover = Variant % 2 == 0;
        Situation.nearest_enemy_cm = Situation.enemies.empty() ? 1e9f : Situation.enemies.front().distance_cm;
        Situations.push_back(Situation);
    }
    return Situations;
}

void ChooseBotActionForSquad(benchmark::State& State)
{
    const std::vector<BotSituation> Situations = SquadSituations();
    const BotRole Roles[] = {BotRole::Frontline, BotRole::Support, BotRole::Striker};
    size_t Next = 0;
    for (auto _ : State)
    {
        const BotSituation& Situation = Situations[Next % Situations.size()];
        benchmark::DoNotOptimize(ChooseBotAction(Roles[Next % 3], Situation));
        ++Next;
    }
    State.SetItemsProcessed(State.iterations());
}
BENCHMARK(ChooseBotActionForSquad);

// A two-phase fight of six players (one healer) with a pulse every 8 s and two other mechanics: about two
// and a half minutes of encounter time, cleared in about half the runs.
EncounterSimSetup BossFight(float StepsPerSecond)
{
    EncounterSimSetup Setup;
    PhaseDef Opening;
    Opening.name = "Opening";
    Opening.enter_below_hp_fraction = 1.0f;
    Opening.triggers = {{4.0f, 1, 8.0f}, {12.0f, 2, 25.0f}};
    PhaseDef Burn;
    Burn.name = "Burn";
    Burn.enter_below_hp_fraction = 0.5f;
    Burn.triggers = {{2.0f, 1, 6.0f}, {5.0f, 3, 15.0f}};
    Setup.encounter.phases = {Opening, Burn};
    Setup.encounter.enrage_s = 240.0f;
    Setup.pulse = {180.0f, 0.25f, 3000.0f, 0.5f};
    Setup.pulse_mechanic_id = 1;
    Setup.step_s = 1.0f / StepsPerSecond;
    Setup.time_limit_s = 600.0f;
    return Setup;
}

void SimulateBossFight(benchmark::State& State)
{
    const EncounterSimSetup Setup = BossFight(static_cast<float>(State.range(0)));
    std::vector<SimPlayer> Party(5, SimPlayer{});
    Party.push_back({900.0f, 40.0f, 60.0f});
    const float BossHealth = 80000.0f;
    uint64_t RandomState = 2024;
    double SimulatedS = 0.0;
    for (auto _ : State)
    {
        const SimRunResult Result = SimulateEncounterRun(Setup, BossHealth, Party, RandomState);
        benchmark::DoNotOptimize(Result);
        SimulatedS += Result.duration_s;
    }
    State.counters["sim_s_per_s"] = benchmark::Counter(SimulatedS, benchmark::Counter::kIsRate);
    State.counters["sim_s_per_run"] = benchmark::Counter(SimulatedS, benchmark::Counter::kAvgIterations);
}
BENCHMARK(SimulateBossFight)->ArgName("steps_per_s")->Arg(10)->Arg(60)->Unit(benchmark::kMicrosecond);
}
