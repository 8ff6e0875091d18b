// The raid's cost per fixed 1/60 s frame, headless: the human's pawn, five bots, the boss and its adds fighting.
#include "HCAttributeSet.h"
#include "HCBoss.h"
#include "HCEncounterDirector.h"
#include "HCFxActor.h"
#include "HCPlayerCharacter.h"
#include "HCPlaySession.h"
#include "HCSessionScenarioActors.h"
#include "HCTestWorld.h"
#include "HCVitalsComponent.h"
#include "WorldStateHash.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr double FrameSeconds = 1.0 / 60.0;
// Long enough for the director to have run its first mechanics and add waves before measuring.
constexpr int32 WarmUpFrames = 1800;
// The frames after the warm-up whose end state the fingerprint check hashes.
constexpr int32 HashedFrames = 7200;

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

// The raid set up and warmed up: the session started, the boss and squad made too tough to end the fight.
struct FRaid
{
    FHCTestWorld TestWorld = MakeTestWorld();
    AHCPlayerCharacter* Human = nullptr;
    AHCPlaySession* Session = nullptr;

    // An empty text when the raid is ready, else what went wrong.
    const char* Start()
    {
        Human = SpawnSessionHuman(TestWorld, FVector(0.0, 0.0, 90.0));
        Session = StartPlaySession(TestWorld.World, 30.0f);
        if (Session == nullptr)
        {
            return "no play session started";
        }
        Session->RestartDelaySeconds = 1.0e6f;
        TestWorld.Step(2);
        Session->StartNow();
        AHCBoss* Boss = Session->GetDirector() != nullptr ? Session->GetDirector()->GetBoss() : nullptr;
        if (Boss == nullptr)
        {
            return "the fight has no boss";
        }
        Boss->SetBossMaxHealth(1.0e9f);
        for (AHCPlayerCharacter* Member : Session->GetSquad())
        {
            Member->GetVitals()->GetAttributes()->SetMaxHealth(1.0e5f);
        }
        Human->GetVitals()->GetAttributes()->SetMaxHealth(1.0e5f);
        Step(WarmUpFrames);
        return "";
    }

    void Step(int32 Frames)
    {
        for (int32 Frame = 0; Frame < Frames; ++Frame)
        {
            TestWorld.Step();
            KeepSquadAlive(Human, *Session);
        }
    }
};
}

void BM_RaidFrame(benchmark::State& State)
{
    FRaid Raid;
    if (const char* Error = Raid.Start(); *Error != '\0')
    {
        State.SkipWithError(Error);
        return;
    }
    for (auto _ : State)
    {
        Raid.Step(1);
    }
    State.counters["SimSecondsPerWallSecond"] =
        benchmark::Counter(static_cast<double>(State.iterations()) * FrameSeconds, benchmark::Counter::kIsRate);
    State.counters["Adds"] = static_cast<double>(Raid.Session->GetDirector()->Adds.Num());
}
BENCHMARK(BM_RaidFrame)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

namespace
{
// Not a speed figure: the fingerprint of the raid's state after the warm-up and two more minutes, in the label,
// leaving out the actors of SkippedClass when it is given.
void LabelRaidStateHash(benchmark::State& State, const UClass* SkippedClass)
{
    for (auto _ : State)
    {
        FRaid Raid;
        if (const char* Error = Raid.Start(); *Error != '\0')
        {
            State.SkipWithError(Error);
            return;
        }
        Raid.Step(HashedFrames);
        State.SetLabel(*HashWorldState(Raid.TestWorld.World, SkippedClass));
    }
}
}

// A change made for speed must leave this as it was.
void BM_RaidStateHash(benchmark::State& State)
{
    LabelRaidStateHash(State, nullptr);
}
BENCHMARK(BM_RaidStateHash)->Unit(benchmark::kMillisecond)->Iterations(1);

// Without the code-effect actors: a change to how effects are worked out, which may change the effects' own numbers,
// must leave this as it was.
void BM_RaidStateHashOtherThanEffects(benchmark::State& State)
{
    LabelRaidStateHash(State, AHCFxActor::StaticClass());
}
BENCHMARK(BM_RaidStateHashOtherThanEffects)->Unit(benchmark::kMillisecond)->Iterations(1);
