// Cost of one lag-compensated server shot in the scenarios' test world: six player characters rewound and restored.
#include "HCConsoleVariables.h"
#include "HCPlayerCharacter.h"
#include "HCTestWorld.h"
#include "HCWeaponComponent.h"
#include "World/World.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int32 Targets = 6;
constexpr int32 HistoryFrames = 30;
// How far back the shot is traced; inside every target's recorded history.
constexpr float RewindSeconds = 0.2f;
}

// The shooter and its six targets are all of the squad's team, so the shots deal no damage and the targets stay
// alive. The weapon's magazine and shot schedule are refilled outside the timing before every shot.
void BM_ServerShotRewindingSixPlayers(benchmark::State& State)
{
    CVarHCLagCompensation->Set(TEXT("1"));
    FHCTestWorld TestWorld = MakeTestWorld();
    AHCPlayerCharacter* Shooter = TestWorld.SpawnTestPlayer(FVector(0, 0, 90));
    TArray<AHCPlayerCharacter*> Rewound;
    for (int32 Index = 0; Index < Targets; ++Index)
    {
        Rewound.Add(TestWorld.SpawnTestPlayer(FVector(1000, -400.0 + 200.0 * Index, 90)));
    }
    if (Shooter == nullptr || Rewound.Contains(nullptr))
    {
        State.SkipWithError("the test players could not be spawned");
        return;
    }
    // Every target walks sideways while its history fills, so a rewind really moves it.
    for (int32 Frame = 0; Frame < HistoryFrames; ++Frame)
    {
        for (AHCPlayerCharacter* Target : Rewound)
        {
            Target->SetActorLocation(Target->GetActorLocation() + FVector(0, 2, 0), false, nullptr,
                                     ETeleportType::TeleportPhysics);
        }
        TestWorld.Step(1);
    }

    UHCWeaponComponent* Weapon = Shooter->GetWeapon();
    const FVector Origin = Shooter->GetPawnViewLocation();
    const FVector Direction(1, 0, 0);
    const float RewindTime = static_cast<float>(TestWorld.World->GetTimeSeconds()) - RewindSeconds;
    for (auto _ : State)
    {
        State.PauseTiming();
        Weapon->ApplyDefinition();
        State.ResumeTiming();
        benchmark::DoNotOptimize(Weapon->TryServerShot(Origin, Direction, false, nullptr, RewindTime));
    }
    if (Weapon->ServerShots != static_cast<int32>(State.iterations()))
    {
        State.SkipWithError("the server refused shots");
    }
    State.SetItemsProcessed(State.iterations());
    TestWorld.DestroyTestWorld();
}
BENCHMARK(BM_ServerShotRewindingSixPlayers)->Unit(benchmark::kMicrosecond);
