// Cost of the rules on every shot: falloff, spread, recoil kick and the rewind look-up, with allocations counted.
#include "HalcrestCore/PositionHistory.h"
#include "HalcrestCore/Recoil.h"
#include "HalcrestCore/WeaponMath.h"

#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<long long> AllocationCount{0};
}

// Counts every allocation of the process so each benchmark can report its allocations per shot.
void* operator new(std::size_t Size)
{
    AllocationCount.fetch_add(1, std::memory_order_relaxed);
    if (void* Memory = std::malloc(Size == 0 ? 1 : Size))
    {
        return Memory;
    }
    throw std::bad_alloc();
}

// The replaced pair matches; GCC still flags free() on memory that came through operator new.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* Memory) noexcept
{
    std::free(Memory);
}

void operator delete(void* Memory, std::size_t) noexcept
{
    std::free(Memory);
}
#pragma GCC diagnostic pop

namespace
{
using namespace HalcrestCore;

constexpr float Frame = 1.0f / 60.0f;

// Distances and rewind offsets to cycle through, so no call sees a constant.
constexpr std::array<float, 8> DistancesCm{120, 640, 980, 1250, 1730, 2200, 3100, 450};
constexpr std::array<float, 8> RewindS{0.016f, 0.05f, 0.12f, 0.2f, 0.33f, 0.41f, 0.52f, 0.08f};

void ReportAllocations(benchmark::State& State, long long AllocationsBefore)
{
    const long long Allocations = AllocationCount.load(std::memory_order_relaxed) - AllocationsBefore;
    State.counters["allocs_per_op"] =
        benchmark::Counter(static_cast<double>(Allocations), benchmark::Counter::kAvgIterations);
}

RecoilState MakeRifleRecoil()
{
    RecoilTuning Tuning;
    Tuning.kicks = {{0.1f, 0.6f}, {-0.15f, 0.7f}, {0.2f, 0.8f}, {-0.1f, 0.8f}, {0.05f, 0.9f}};
    return RecoilState(std::move(Tuning));
}

// The rewind component's history: 0.6 s of samples at 60 Hz of a walking player.
PositionHistory MakeFullHistory()
{
    PositionHistory History(0.6f);
    for (int Index = 0; Index < 120; ++Index)
    {
        const float Time = static_cast<float>(Index) * Frame;
        History.Record(Time, {Time * 450, 0, 90});
    }
    return History;
}

void BM_DamageFalloff(benchmark::State& State)
{
    size_t Index = 0;
    const long long Before = AllocationCount.load(std::memory_order_relaxed);
    for (auto _ : State)
    {
        benchmark::DoNotOptimize(DamageFalloff(24, DistancesCm[Index++ & 7], 500, 2000, 0.5f));
    }
    ReportAllocations(State, Before);
}
BENCHMARK(BM_DamageFalloff);

void BM_AdsSpread(benchmark::State& State)
{
    const SpreadSettings Settings;
    size_t Index = 0;
    const long long Before = AllocationCount.load(std::memory_order_relaxed);
    for (auto _ : State)
    {
        ++Index;
        benchmark::DoNotOptimize(AdsSpread(Settings, DistancesCm[Index & 7] * 0.001f, (Index & 1) != 0));
    }
    ReportAllocations(State, Before);
}
BENCHMARK(BM_AdsSpread);

void BM_RecoilKick(benchmark::State& State)
{
    RecoilState Recoil = MakeRifleRecoil();
    float Now = 0;
    const long long Before = AllocationCount.load(std::memory_order_relaxed);
    for (auto _ : State)
    {
        Now += 0.1f;
        benchmark::DoNotOptimize(Recoil.OnShot(false, Now));
        benchmark::DoNotOptimize(Recoil.Recover(Frame));
    }
    ReportAllocations(State, Before);
}
BENCHMARK(BM_RecoilKick);

void BM_HistoryLookup(benchmark::State& State)
{
    const PositionHistory History = MakeFullHistory();
    const float Newest = History.NewestTime();
    size_t Index = 0;
    const long long Before = AllocationCount.load(std::memory_order_relaxed);
    for (auto _ : State)
    {
        benchmark::DoNotOptimize(History.SampleAt(Newest - RewindS[Index++ & 7]));
    }
    ReportAllocations(State, Before);
}
BENCHMARK(BM_HistoryLookup);

// One server shot's worth of rules: rewind the target, read the spread, kick, then the damage at range.
void BM_ShotPath(benchmark::State& State)
{
    const PositionHistory History = MakeFullHistory();
    const float Newest = History.NewestTime();
    const SpreadSettings Settings;
    RecoilState Recoil = MakeRifleRecoil();
    float Now = 0;
    size_t Index = 0;
    const long long Before = AllocationCount.load(std::memory_order_relaxed);
    for (auto _ : State)
    {
        ++Index;
        Now += 0.1f;
        const SampledPosition Target = History.SampleAt(Newest - RewindS[Index & 7]);
        const float Spread = AdsSpread(Settings, Recoil.Spread(), (Index & 1) != 0);
        const RecoilKick Kick = Recoil.OnShot((Index & 1) != 0, Now);
        const float Damage = DamageFalloff(24, Target.x, 500, 2000, 0.5f);
        benchmark::DoNotOptimize(Spread);
        benchmark::DoNotOptimize(Kick);
        benchmark::DoNotOptimize(Damage);
    }
    ReportAllocations(State, Before);
}
BENCHMARK(BM_ShotPath);
}
