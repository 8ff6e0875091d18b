// hc.CodeFx spawns waves of one code effect in rows before the player; hc.CodeFxSheet spawns three copies of one
// and photographs them at chosen moments.
#include "HCCodeFxDemos.h"

#include "Console/AutoConsole.h"
#include "Console/ConsoleArgs.h"
#include "Core/Log.h"
#include "HCCodeFx.h"
#include "HCDevCommandSupport.h"
#include "World/TimerManager.h"
#include "World/World.h"

namespace
{
// Both commands only arm timers on the world; the spawning, logging and pictures happen later, in
// the callbacks. A wave command keeps a looping timer that spawns one wave per tick, while a sheet
// spawns once and then takes its pictures on one-shot timers. The timer handles and the seed
// counter below live as long as the process, so they carry over from one command to the next. Both
// paths place copies relative to the first player and hand them to SpawnCodeEffect at normal
// scale.
constexpr float FirstWaveDelaySeconds = 0.05f;
constexpr float SheetSpawnDelaySeconds = 0.5f;
// Waves of up to 97 copies share no seed with the next wave: the first uses 98 to 194 at most, and
// the second starts at 195.
constexpr uint32 WaveSeedStep = 97;
constexpr int32 WaveRowLength = 10;

// Each call of a command reuses its handles, so a new call replaces what the previous one still had pending.
FTimerHandle WaveTimer;
// Separate from WaveTimer, so a pending picture can be cancelled without touching the waves.
FTimerHandle WaveShotTimer;
FTimerHandle SheetSpawnTimer;
TArray<FTimerHandle> SheetShotTimers;

// Unsigned, so that the 32-bit counter wraps instead of overflowing.
uint32 WaveSeedCounter = 1;

// FName comparison ignores letter case, so the effect is recognised however the console argument
// was typed.
bool IsRingEffect(FName Effect)
{
    return Effect == FName("telegraph_ring");
}

// The ring lies flat on the floor; everything else stands up facing the player.
void PlaceForRing(FVector& Point, FRotator& Rotation)
{
    // Pitch 90 points the forward axis straight up and discards the facing the caller had worked
    // out.
    Rotation = FRotator(90.0, 0.0, 0.0);
    Point.Z += 2.0;
}

void SpawnCodeFxWave(UWorld* World, FName Effect, int32 Count)
{
    // Raised before use, so the counter keeps naming the latest wave's first seed until the next
    // wave starts.
    WaveSeedCounter += WaveSeedStep;
    const int32 SeedBase = static_cast<int32>(WaveSeedCounter);
    for (int32 Index = 0; Index < Count; ++Index)
    {
        FVector Facing = FVector::ZeroVector;
        // The integer division picks the row and the remainder the column; 4.5 centres a full row
        // of ten. Index 23 stands at 840 forward and -195 sideways, and a single copy stands at
        // the row's end, at -585.
        FVector Point = PointNearFirstPlayer(World, 600.0f + 120.0f * static_cast<float>(Index / WaveRowLength),
                                             (static_cast<float>(Index % WaveRowLength) - 4.5f) * 130.0f, &Facing);
        FRotator Rotation = Facing.Rotation();
        if (IsRingEffect(Effect))
        {
            PlaceForRing(Point, Rotation);
        }
        else
        {
            Point.Z += 110.0;
        }
        SpawnCodeEffect(World, Effect, Point, Rotation, SeedBase + Index, 1.0f, 1.0f);
    }
    // The alive figure also includes particles of earlier waves whose actors have not ended play.
    UE_LOG(LogTemp, Display, "HC_FX code wave %s x%d t=%.2f alive=%d", *Effect.ToString(), Count,
           World->GetTimeSeconds(), GetLiveCodeFxParticles());
}

// Too few arguments leave a running wave timer as it is. A count of 0 or less is accepted: the
// timer still ticks and the seed still advances, but nothing is spawned.
void RunCodeFxCommand(const TArray<FString>& Args, UWorld* World)
{
    if (World == nullptr || Args.Num() < 2)
    {
        return;
    }
    const FName Effect(Args[0]);
    int32 Count = ConsoleArgToWhole(Args[1]);
    if (Count > MaxCodeFxWaveCopies)
    {
        UE_LOG(LogTemp, Display, "HC_FX count %d capped at %d", Count, MaxCodeFxWaveCopies);
        Count = MaxCodeFxWaveCopies;
    }
    const float Interval = Args.Num() > 2 ? static_cast<float>(ConsoleArgToReal(Args[2])) : 1.0f;
    // An unknown name is only logged here; the timer is armed all the same, and each spawn then
    // returns null.
    UE_LOG(LogTemp, Display, "HC_FX effect %s %s", *Args[0], FindCodeEffect(Effect) ? "defined" : "NOT FOUND");

    FTimerManager& Timers = World->GetTimerManager();
    // With the default interval the waves come 0.05, 1.05, 2.05 seconds after the command, and so
    // on until another call replaces the timer.
    Timers.SetTimer(WaveTimer, World, [World, Effect, Count]() { SpawnCodeFxWave(World, Effect, Count); },
                    Interval, true, FirstWaveDelaySeconds);
    // Cleared even when this call asks for no picture, or the previous call's picture would be
    // taken amid the new waves.
    Timers.ClearTimer(WaveShotTimer);
    if (Args.Num() > 3)
    {
        const FString Picture = FString::Printf("codefx_%s", *Args[0]);
        // Counted from the command, not from the first wave: 2 gives a picture 1.95 seconds after
        // that wave.
        Timers.SetTimer(WaveShotTimer, World, [Picture]() { TakeNamedScreenshot(Picture); },
                        static_cast<float>(ConsoleArgToReal(Args[3])), false);
    }
}

void SpawnCodeFxSheet(UWorld* World, FName Effect)
{
    const bool bMuzzle = Effect.ToString().StartsWith("muzzle_", ESearchCase::IgnoreCase);
    for (int32 Index = 0; Index < 3; ++Index)
    {
        const float Offset = static_cast<float>(Index - 1);
        FVector Facing = FVector::ZeroVector;
        // The copies step back and sideways together so they do not line up: a muzzle effect at
        // 90, 120 and 150 forward, others at 400, 600 and 800.
        FVector Point = bMuzzle ? PointNearFirstPlayer(World, 90.0f + 30.0f * Index, Offset * 25.0f, &Facing)
                                : PointNearFirstPlayer(World, 400.0f + 200.0f * Index, Offset * 160.0f, &Facing);
        // A muzzle flash points away from the player, as from a weapon it holds.
        FRotator Rotation = (bMuzzle ? -Facing : Facing).Rotation();
        if (IsRingEffect(Effect))
        {
            PlaceForRing(Point, Rotation);
        }
        else
        {
            Point.Z += bMuzzle ? 105.0 : 110.0;
        }
        // The fixed seeds 7, 8 and 9 make every sheet of an effect draw the same random values, so
        // its pictures can be compared between runs.
        SpawnCodeEffect(World, Effect, Point, Rotation, Index + 7, 1.0f, 1.0f);
    }
}

void RunCodeFxSheet(const TArray<FString>& Args, UWorld* World)
{
    if (World == nullptr || Args.IsEmpty())
    {
        return;
    }
    const FName Effect(Args[0]);
    FTimerManager& Timers = World->GetTimerManager();
    Timers.SetTimer(SheetSpawnTimer, World, [World, Effect]() { SpawnCodeFxSheet(World, Effect); },
                    SheetSpawnDelaySeconds, false);

    // Every handle of the previous sheet is cleared, not only those the new one reuses.
    for (FTimerHandle& Handle : SheetShotTimers)
    {
        Timers.ClearTimer(Handle);
    }
    const int32 Pictures = Args.Num() - 1;
    // Resized only after the clearing above: shrinking from five handles to two first would lose
    // three whose timers were still pending.
    SheetShotTimers.SetNum(Pictures > 1 ? Pictures : 1);
    for (int32 Picture = 0; Picture < Pictures; ++Picture)
    {
        const FString Name = FString::Printf("sheet_%s_%d", *Args[0], Picture);
        // The typed times count from the spawn, so the spawn's own delay is added: 0.2 fires 0.7
        // seconds after the command.
        const float Delay = static_cast<float>(ConsoleArgToReal(Args[Picture + 1])) + SheetSpawnDelaySeconds;
        Timers.SetTimer(
            SheetShotTimers[Picture], World,
            [World, Picture, Name]()
            {
                UE_LOG(LogTemp, Display, "HC_FX shot %d t=%.3f alive=%d", Picture, World->GetTimeSeconds(),
                       GetLiveCodeFxParticles());
                TakeNamedScreenshot(Name);
            },
            Delay, false);
    }
}

FAutoConsoleCommandWithWorldAndArgs CodeFxCommand(
    TEXT("hc.CodeFx"), TEXT("hc.CodeFx <effect> <count> [interval] [screenshot after seconds]"),
    FConsoleCommandWithWorldAndArgsDelegate::CreateStatic(&RunCodeFxCommand));

FAutoConsoleCommandWithWorldAndArgs CodeFxSheetCommand(
    TEXT("hc.CodeFxSheet"),
    TEXT("hc.CodeFxSheet <effect> [seconds after spawn ...]: three copies of one effect, then a screenshot at each "
         "time"),
    FConsoleCommandWithWorldAndArgsDelegate::CreateStatic(&RunCodeFxSheet));
}

int32 GetLatestCodeFxWaveSeed()
{
    // The same cast as the wave's own, so this equals the seed of its copy 0 even when the counter
    // has passed the int32 range.
    return static_cast<int32>(WaveSeedCounter);
}
