// Cost of churn in a long run: 16,000 timers due in one frame, one spawn and one destroy per frame among 16,000
// actors (against the steady frame), and the memory left after 200,000 spawns and destroys.
#include "BenchWorld.h"
#include "World/TimerManager.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <unistd.h>
#include <vector>

namespace
{
constexpr float FrameSeconds = 1.0f / 60.0f;

// One engine frame of the world: its tick, then the frame's collection.
void StepFrame(UWorld* World)
{
    World->Tick(LEVELTICK_All, FrameSeconds);
    CollectGarbage();
}

double ResidentMegabytes()
{
    long Pages = 0;
    long Resident = 0;
    if (FILE* Statm = std::fopen("/proc/self/statm", "r"))
    {
        if (std::fscanf(Statm, "%ld %ld", &Pages, &Resident) != 2)
        {
            Resident = 0;
        }
        std::fclose(Statm);
    }
    return static_cast<double>(Resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}
}

// The frame in which 16,000 one-shot timers, set in the frame before, all come due.
void BM_Frame16000TimersDue(benchmark::State& State)
{
    constexpr int32 Timers = 16000;
    UWorld* World = MakePlayingWorld("BenchTimerWorld");
    ABenchTickingActor* Target = World->SpawnActor<ABenchTickingActor>();
    std::vector<FTimerHandle> Handles(Timers);
    for (auto _ : State)
    {
        State.PauseTiming();
        for (FTimerHandle& Handle : Handles)
        {
            World->GetTimerManager().SetTimer(Handle, Target, &ABenchTickingActor::Fire, FrameSeconds * 0.5f, false);
        }
        State.ResumeTiming();
        World->Tick(LEVELTICK_All, FrameSeconds);
    }
    State.SetItemsProcessed(State.iterations() * Timers);
    DestroyWorld(World);
}
BENCHMARK(BM_Frame16000TimersDue)->Unit(benchmark::kMillisecond);

// A frame of 16,000 ticking actors: with State.range(0) set, one actor is spawned and the oldest destroyed in
// each frame; without, the frame is steady.
void BM_Frame16000Actors(benchmark::State& State)
{
    constexpr int32 Actors = 16000;
    const bool bChurn = State.range(0) != 0;
    UWorld* World = MakePlayingWorld("BenchChurnWorld");
    std::vector<ABenchTickingActor*> Live;
    Live.reserve(Actors);
    for (int32 Index = 0; Index < Actors; ++Index)
    {
        Live.push_back(World->SpawnActor<ABenchTickingActor>(FVector(Index, 0, 0), FRotator::ZeroRotator));
    }
    StepFrame(World);
    size_t Oldest = 0;
    for (auto _ : State)
    {
        if (bChurn)
        {
            Live[Oldest]->Destroy();
            Live[Oldest] = World->SpawnActor<ABenchTickingActor>(FVector(0, 0, 0), FRotator::ZeroRotator);
            Oldest = (Oldest + 1) % Live.size();
        }
        StepFrame(World);
    }
    State.SetLabel(bChurn ? "one spawn and one destroy per frame" : "steady");
    DestroyWorld(World);
}
BENCHMARK(BM_Frame16000Actors)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// 200,000 actors spawned and destroyed, 100 per frame; the counter is the resident memory that stays afterwards.
void BM_MemoryAfter200000SpawnsAndDestroys(benchmark::State& State)
{
    constexpr int32 Spawns = 200000;
    constexpr int32 PerFrame = 100;
    for (auto _ : State)
    {
        UWorld* World = MakePlayingWorld("BenchMemoryWorld");
        StepFrame(World);
        const double Before = ResidentMegabytes();
        for (int32 Spawned = 0; Spawned < Spawns; Spawned += PerFrame)
        {
            for (int32 Index = 0; Index < PerFrame; ++Index)
            {
                World->SpawnActor<ABenchTickingActor>(FVector(Index, 0, 0), FRotator::ZeroRotator)->Destroy();
            }
            StepFrame(World);
        }
        DestroyWorld(World);
        State.counters["RetainedMB"] = ResidentMegabytes() - Before;
    }
}
BENCHMARK(BM_MemoryAfter200000SpawnsAndDestroys)->Iterations(1)->Unit(benchmark::kMillisecond);
