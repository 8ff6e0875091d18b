// Cost of the world's frame: one tick of 1,000 ticking actors, and spawning and destroying 10,000 actors.
#include "BenchWorld.h"

#include <benchmark/benchmark.h>

// One frame of a world whose 1,000 actors each tick; the items are the actors, so the rate reads per actor.
void BM_WorldTick1000TickingActors(benchmark::State& State)
{
    constexpr int32 Actors = 1000;
    UWorld* World = MakePlayingWorld("BenchTickWorld");
    for (int32 Index = 0; Index < Actors; ++Index)
    {
        World->SpawnActor<ABenchTickingActor>(FVector(Index, 0, 0), FRotator::ZeroRotator);
    }
    World->Tick(LEVELTICK_All, 1.0f / 60.0f);
    for (auto _ : State)
    {
        World->Tick(LEVELTICK_All, 1.0f / 60.0f);
        CollectGarbage();
    }
    State.SetItemsProcessed(State.iterations() * Actors);
    DestroyWorld(World);
}
BENCHMARK(BM_WorldTick1000TickingActors)->Unit(benchmark::kMicrosecond);

// 10,000 actors (each with a root component) spawned into a playing world and destroyed, then the frame that
// frees them; the items are the actors.
void BM_SpawnAndDestroy10000Actors(benchmark::State& State)
{
    constexpr int32 Actors = 10000;
    UWorld* World = MakePlayingWorld("BenchSpawnWorld");
    TArray<AActor*> Spawned;
    Spawned.Reserve(Actors);
    for (auto _ : State)
    {
        for (int32 Index = 0; Index < Actors; ++Index)
        {
            Spawned.Add(World->SpawnActor<ABenchTickingActor>(FVector(Index, 0, 0), FRotator::ZeroRotator));
        }
        for (AActor* Actor : Spawned)
        {
            Actor->Destroy();
        }
        Spawned.Reset();
        World->Tick(LEVELTICK_All, 1.0f / 60.0f);
        CollectGarbage();
    }
    State.SetItemsProcessed(State.iterations() * Actors);
    DestroyWorld(World);
}
BENCHMARK(BM_SpawnAndDestroy10000Actors)->Unit(benchmark::kMillisecond);
