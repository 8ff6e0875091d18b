// Cost of the presentation: six characters' visuals in a frame (clip choice, pose sampling, sockets) and one
// shot's effects and audio.
#include "HCCharacterVisual.h"
#include "HCDummyTarget.h"
#include "HCFxActor.h"
#include "HCPlayerCharacter.h"
#include "HCTestWorld.h"
#include "HCWeaponAudio.h"
#include "HCWeaponFx.h"
#include "HCWeaponScenarioActors.h"
#include "Movement/CharacterMovementComponent.h"
#include "Render/SkeletalMeshComponent.h"
#include "World/ActorIterator.h"
#include "World/World.h"

#include <benchmark/benchmark.h>

namespace
{
// Two benchmarks drive the presentation components directly on characters spawned in a fresh test
// world. The first ticks each character's visual and pose by hand without stepping the world, so
// the timed loop holds no simulation. The second times one shot's effects and audio selection,
// then pauses the clock to count and clear what the shot left behind, so that shots don't pile up.
// Both step the world a few frames before measuring.
constexpr int32 Characters = 6;
constexpr float FrameSeconds = 1.0f / 60.0f;
}

// Each frame every character turns its heading a little, so clips change now and then as in play.
void BM_FrameOfSixCharacterVisuals(benchmark::State& State)
{
    FHCTestWorld TestWorld = MakeTestWorld();
    TArray<AHCPlayerCharacter*> Players;
    for (int32 Index = 0; Index < Characters; ++Index)
    {
        Players.Add(SpawnPlayerAt(TestWorld, FVector(0.0, 200.0 * Index, 95.0)));
    }
    TestWorld.Step(10);
    for (AHCPlayerCharacter* Player : Players)
    {
        // The timed loop uses the visual and its body unchecked, so a character without a body
        // ends the benchmark here.
        if (Player == nullptr || Player->FindComponentByClass<UHCCharacterVisual>()->GetBody() == nullptr)
        {
            State.SkipWithError("a character has no mannequin");
            return;
        }
    }
    int64 Frame = 0;
    FVector Muzzles = FVector::ZeroVector;
    for (auto _ : State)
    {
        ++Frame;
        for (int32 Index = 0; Index < Characters; ++Index)
        {
            AHCPlayerCharacter* Player = Players[Index];
            // The heading moves one degree a frame and characters stand 40 degrees apart: in frame
            // 1 character 0 faces 1 and character 5 faces 201. The remainder wraps it after 359.
            const double Heading = static_cast<double>((Frame + Index * 40) % 360);
            Player->GetCharacterMovement()->Velocity = FVector(300.0, 0.0, 0.0).RotateAngleAxis(Heading, FVector::UpVector);
            UHCCharacterVisual* Visual = Player->FindComponentByClass<UHCCharacterVisual>();
            // The visual ticks before its body's pose and the sockets are read last, so each stage
            // works on this frame's results.
            Visual->TickComponent(FrameSeconds, LEVELTICK_All, nullptr);
            Visual->GetBody()->TickPose(FrameSeconds);
            FVector Muzzle;
            Visual->GetMuzzleLocation(false, Muzzle);
            Muzzles += Muzzle + Visual->GetBody()->GetSocketLocation(FName("hand_r"));
        }
    }
    // Using the sum keeps the compiler from discarding the socket reads as unused.
    benchmark::DoNotOptimize(Muzzles);
    State.counters["characters"] = Characters;
}
BENCHMARK(BM_FrameOfSixCharacterVisuals)->Unit(benchmark::kMicrosecond);

// A rifle shot at a dummy 15 m away: its muzzle, tracer and impact spawned and its layers mixed and played.
void BM_OneShotPresentation(benchmark::State& State)
{
    FHCTestWorld TestWorld = MakeTestWorld();
    AHCPlayerCharacter* Player = SpawnPlayerAt(TestWorld, FVector(0.0, 0.0, 120.0));
    TestWorld.World->SpawnActor<AHCDummyTarget>(FVector(1500.0, 0.0, 95.0), FRotator::ZeroRotator);
    TestWorld.Step(5);
    UHCWeaponFx* Fx = Player->FindComponentByClass<UHCWeaponFx>();
    UHCWeaponAudio* Audio = Player->FindComponentByClass<UHCWeaponAudio>();
    const FVector Origin = Player->GetActorLocation() + FVector(0.0, 0.0, 74.0);
    // The end takes the origin's height, so the shot runs level along X.
    const FVector End(1466.0, 0.0, Origin.Z);
    int64 Voices = 0;
    int64 Effects = 0;
    for (auto _ : State)
    {
        Fx->PlayShotFx(Origin, End);
        Voices += Audio->SelectAudioLayers(Origin, Origin + FVector(-300.0, 0.0, 0.0), -1).Num();

        State.PauseTiming();
        Effects += Fx->PlayedEffects.Num();
        // The actors are gathered first and destroyed afterwards, so the iterator never walks a
        // world whose actors are being removed.
        TArray<AHCFxActor*> Spawned;
        for (TActorIterator<AHCFxActor> It(TestWorld.World); It; ++It)
        {
            Spawned.Add(*It);
        }
        for (AHCFxActor* Effect : Spawned)
        {
            Effect->Destroy();
        }
        // Emptied after its count is added, so each pass adds only its own shot's effects.
        Fx->PlayedEffects.Reset();
        TestWorld.Step(1);
        State.ResumeTiming();
    }
    const double Shots = static_cast<double>(State.iterations());
    State.counters["voices_per_shot"] = static_cast<double>(Voices) / Shots;
    State.counters["effects_per_shot"] = static_cast<double>(Effects) / Shots;
}
BENCHMARK(BM_OneShotPresentation)->Unit(benchmark::kMicrosecond);
