// Cost of one frame of 40 live code effects: every particle simulated and its instance batch written.
#include "Core/Paths.h"
#include "HCCodeFx.h"
#include "HCDataFile.h"
#include "HCFxActor.h"
#include "HCTestWorld.h"
#include "World/ActorSpawnParameters.h"
#include "World/World.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int32 LiveEffects = 40;
// Stretches every life far beyond the run, so the same effects stay alive in every measured frame.
constexpr float EndlessTimeScale = 1.0e5f;
// The ability, telegraph and weapon effects that play most, at the scales their callers give.
const struct
{
    const char* Name;
    float SpaceScale;
} Mix[] = {
    {"bulwark_rally_pulse", 2.8125f}, {"weaver_shield_surge", 1.333f}, {"reaver_rift_blast", 1.0f},
    {"bulwark_guard_dome", 1.0f},     {"telegraph_ring", 1.0f},        {"muzzle_rifle", 0.25f},
    {"tracer_rifle", 1.0f},           {"impact_rifle", 1.0f},
};
}

void BM_FrameOfFortyLiveCodeEffects(benchmark::State& State)
{
    const TSharedPtr<FJsonObject> Root = LoadDataFileObject(FPaths::ProjectDir() + "Data/effects/code_fx.json");
    if (!Root)
    {
        State.SkipWithError("Data/effects/code_fx.json could not be read");
        return;
    }
    const FHCCodeFxLibrary Library = ReadCodeEffects(*Root);
    FHCTestWorld TestWorld = MakeTestWorld();
    FActorSpawnParameters Parameters;
    Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
    for (int32 Index = 0; Index < LiveEffects; ++Index)
    {
        const auto& Entry = Mix[Index % std::size(Mix)];
        const CodeFxEffect* Effect = Library.Find(FName(Entry.Name));
        if (Effect == nullptr)
        {
            State.SkipWithError("an effect of the mix is missing from the shipped file");
            return;
        }
        const FVector At(200.0 * Index, 0.0, 100.0);
        const FRotator Upright(90.0, 0.0, 0.0);
        AHCFxActor* Actor = TestWorld.World->SpawnActor<AHCFxActor>(At, Upright, Parameters);
        Actor->InitCodeFx(*Effect, FTransform(Upright.Quaternion(), At), Index + 1, Entry.SpaceScale,
                          EndlessTimeScale);
    }
    TestWorld.Step(1);
    const int32 Particles = GetLiveCodeFxParticles();
    for (auto _ : State)
    {
        TestWorld.Step(1);
    }
    if (GetLiveCodeFxParticles() != Particles)
    {
        State.SkipWithError("an effect ended during the run");
    }
    State.counters["particles"] = Particles;
    State.counters["particles_per_s"] =
        benchmark::Counter(static_cast<double>(Particles) * State.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FrameOfFortyLiveCodeEffects)->Unit(benchmark::kMicrosecond);

// The same frame with nothing in the world: what the world's own tick costs around the effects.
void BM_FrameOfAnEmptyTestWorld(benchmark::State& State)
{
    FHCTestWorld TestWorld = MakeTestWorld();
    for (auto _ : State)
    {
        TestWorld.Step(1);
    }
}
BENCHMARK(BM_FrameOfAnEmptyTestWorld)->Unit(benchmark::kMicrosecond);
