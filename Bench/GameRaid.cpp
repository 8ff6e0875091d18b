// The raid's cost per fixed 1/60 s frame, headless: the human's pawn, five bots, the boss and its adds fighting.
#include "HCAttributeSet.h"
#include "HCBoss.h"
#include "HCEncounterDirector.h"
#include "HCPlayerCharacter.h"
#include "HCPlaySession.h"
#include "HCSessionScenarioActors.h"
#include "HCTestWorld.h"
#include "HCVitalsComponent.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr double FrameSeconds = 1.0 / 60.0;
// Long enough for the director to have run its first mechanics and add waves before measuring.
constexpr int32 WarmUpFrames = 1800;

// Keeps every member of the squad alive, so the fight never ends while it is measured.
void KeepSquadAlive(AHCPlayerCharacter* Human, const AHCPlaySession& Session)
{
    TArray<AHCPlayerCharacter*> Members = Session.GetSquad();
    Members.Add(Human);
    for (AHCPlayerCharacter* Member : Members)
    {
        if (Member != nullptr && !Member->GetVitals()->IsDead())
        {
            Member->GetVitals()->Heal(1.0e6f);
        }
    }
}
}

void BM_RaidFrame(benchmark::State& State)
{
    FHCTestWorld TestWorld = MakeTestWorld();
    AHCPlayerCharacter* Human = SpawnSessionHuman(TestWorld, FVector(0.0, 0.0, 90.0));
    AHCPlaySession* Session = StartPlaySession(TestWorld.World, 30.0f);
    if (Session == nullptr)
    {
        State.SkipWithError("no play session started");
        return;
    }
    Session->RestartDelaySeconds = 1.0e6f;
    TestWorld.Step(2);
    Session->StartNow();
    AHCBoss* Boss = Session->GetDirector() != nullptr ? Session->GetDirector()->GetBoss() : nullptr;
    if (Boss == nullptr)
    {
        State.SkipWithError("the fight has no boss");
        return;
    }
    Boss->SetBossMaxHealth(1.0e9f);
    for (AHCPlayerCharacter* Member : Session->GetSquad())
    {
        Member->GetVitals()->GetAttributes()->SetMaxHealth(1.0e5f);
    }
    Human->GetVitals()->GetAttributes()->SetMaxHealth(1.0e5f);
    for (int32 Frame = 0; Frame < WarmUpFrames; ++Frame)
    {
        TestWorld.Step();
        KeepSquadAlive(Human, *Session);
    }
    for (auto _ : State)
    {
        TestWorld.Step();
        KeepSquadAlive(Human, *Session);
    }
    State.counters["SimSecondsPerWallSecond"] =
        benchmark::Counter(static_cast<double>(State.iterations()) * FrameSeconds, benchmark::Counter::kIsRate);
    State.counters["Adds"] = static_cast<double>(Session->GetDirector()->Adds.Num());
}
BENCHMARK(BM_RaidFrame)->Unit(benchmark::kMicrosecond)->MinTime(3.0);
