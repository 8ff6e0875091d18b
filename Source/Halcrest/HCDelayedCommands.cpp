// The console commands hc.At (a console command after a delay) and hc.Shot (a named screenshot after a delay,
// optionally from a fixed viewpoint).
#include "Console/AutoConsole.h"
#include "Core/Log.h"
#include "HCDevCommandArgs.h"
#include "HCDevCommandSupport.h"
#include "HCPlayerCharacter.h"
#include "World/PlayerController.h"
#include "World/TimerManager.h"
#include "World/World.h"

namespace
{
// Between moving the player to a viewpoint and taking the picture, so the view has settled.
constexpr float ShotSettleSeconds = 0.3f;

// Each pending step is a one-shot timer owned by the world, so loading another map discards it. Every call has
// its own timer, so any number can be pending at once. A delay of 0 or less schedules nothing.
void RunAtCommand(const TArray<FString>& Args, UWorld* World)
{
    FHCAtArgs At;
    if (World == nullptr || !ParseAtArgs(Args, At))
    {
        return;
    }
    FTimerHandle Handle;
    World->GetTimerManager().SetTimer(
        Handle, World, [World, Line = At.CommandLine] { IConsoleManager::Get().Exec(Line, World, *GLog); },
        At.DelaySeconds, false);
}

void MovePlayerToViewpoint(UWorld* World, const FHCShotArgs& Shot)
{
    AHCPlayerCharacter* Player = GetFirstPlayerCharacter(World);
    if (Player == nullptr)
    {
        return;
    }
    Player->SetActorLocation(Shot.ViewLocation, false, nullptr, ETeleportType::None);
    if (APlayerController* Controller = Cast<APlayerController>(Player->GetController()))
    {
        Controller->SetControlRotation(Shot.ViewRotation);
    }
}

void RunShotCommand(const TArray<FString>& Args, UWorld* World)
{
    FHCShotArgs Shot;
    FString Refusal;
    if (World == nullptr || !ParseShotArgs(Args, Shot, Refusal))
    {
        if (!Refusal.IsEmpty())
        {
            UE_LOG(LogTemp, Warning, TEXT("hc.Shot refused: %s"), *Refusal);
        }
        return;
    }
    FTimerHandle Handle;
    World->GetTimerManager().SetTimer(
        Handle, World,
        [World, Shot] {
            if (Shot.bHasViewpoint)
            {
                MovePlayerToViewpoint(World, Shot);
            }
            FTimerHandle SettleHandle;
            World->GetTimerManager().SetTimer(
                SettleHandle, World, [Name = Shot.Name] { TakeNamedScreenshot(Name); }, ShotSettleSeconds, false);
        },
        Shot.DelaySeconds, false);
}

FAutoConsoleCommandWithWorldAndArgs AtCommand(
    TEXT("hc.At"), TEXT("hc.At <seconds> <command ...>: run a console command after a delay"),
    FConsoleCommandWithWorldAndArgsDelegate::CreateStatic(&RunAtCommand));

FAutoConsoleCommandWithWorldAndArgs ShotCommand(
    TEXT("hc.Shot"),
    TEXT("hc.Shot <name> <after seconds> [x y z yaw pitch]: screenshot, optionally from a fixed camera"),
    FConsoleCommandWithWorldAndArgsDelegate::CreateStatic(&RunShotCommand));
}
