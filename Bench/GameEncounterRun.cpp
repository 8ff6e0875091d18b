// One scripted boss_a run from the pull to the clear in fixed 1/60 s frames: its wall time and simulated speed.
#include "Core/Log.h"
#include "HCDummyTarget.h"
#include "HCEncounterDirector.h"
#include "HCEncounterScenarioActors.h"
#include "HCTestWorld.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr float FrameSeconds = 1.0f / 60.0f;
// The squad's simulated damage: three members at this rate clear 56000 health in about 47 s, through both phases.
constexpr float DpsPerMember = 400.0f;
// A run that has not cleared by then is broken, not slow.
constexpr int32 MaxFrames = 60 * 300;
}

void BM_ScriptedBossRunToClear(benchmark::State& State)
{
    // Every event and cue logs a line; the run is measured, not its printing.
    GLog->SetStandardErrorEnabled(false);
    double SimulatedSeconds = 0.0;
    for (auto _ : State)
    {
        FHCTestWorld TestWorld = MakeTestWorld();
        for (int32 Index = 0; Index < 3; ++Index)
        {
            SpawnSquadDummy(TestWorld, FVector(-1800.0 - 900.0 * Index, 600.0 * (Index - 1), 95.0), 100000.0f);
        }
        AHCEncounterDirector* Director = SpawnHandStartedDirector(TestWorld, FVector::ZeroVector);
        Director->SquadDpsPerMember = DpsPerMember;
        if (!Director->StartEncounter())
        {
            State.SkipWithError("the encounter boss_a does not start");
            break;
        }
        int32 Frames = 0;
        while (!Director->State.finished && Frames < MaxFrames)
        {
            TestWorld.Step(1);
            ++Frames;
        }
        if (Director->CountEventLogEntries(TEXT("Cleared")) != 1)
        {
            State.SkipWithError("the run did not end cleared");
            break;
        }
        SimulatedSeconds += Frames * FrameSeconds;
        State.counters["frames"] = Frames;
        TestWorld.DestroyTestWorld();
    }
    GLog->SetStandardErrorEnabled(true);
    State.counters["simulated_s_per_wall_s"] = benchmark::Counter(SimulatedSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ScriptedBossRunToClear)->Unit(benchmark::kMillisecond)->UseRealTime();
