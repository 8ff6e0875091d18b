// hc.FxDemo and hc.FxLw: the demos of the particle-system templates, which our engine does not ship.
//
// Our engine has no particle-system assets: neither a template system by name nor a saved system at an object path
// loads, so both commands report their template as missing and spawn nothing, exactly as they do for any name
// that does not load. The code effects (hc.CodeFx, hc.CodeFxSheet) are the game's working effects.
#include "Console/AutoConsole.h"
#include "Console/ConsoleArgs.h"
#include "Core/Log.h"
#include "HCDevCommandSupport.h"
#include "World/TimerManager.h"
#include "World/World.h"

namespace
{
// A new hc.FxDemo replaces the picture the previous one still had pending.
FTimerHandle FxDemoShotTimer;

void RunFxDemo(const TArray<FString>& Args, UWorld* World)
{
    if (World == nullptr || Args.Num() < 2)
    {
        return;
    }
    UE_LOG(LogTemp, Display, "HC_FX template %s NOT FOUND", *Args[0]);
    FTimerManager& Timers = World->GetTimerManager();
    Timers.ClearTimer(FxDemoShotTimer);
    if (Args.Num() > 3)
    {
        const FString Picture = FString::Printf("fx_%s", *Args[0]);
        Timers.SetTimer(FxDemoShotTimer, World, [Picture]() { TakeNamedScreenshot(Picture); },
                        static_cast<float>(ConsoleArgToReal(Args[3])), false);
    }
}

void RunFxLwProbe(const TArray<FString>& Args, UWorld* World)
{
    if (World == nullptr || Args.Num() < 4)
    {
        return;
    }
    // The colour goes into a property text of the template, so it must be plain numbers and nothing else.
    for (int32 Channel = 1; Channel <= 3; ++Channel)
    {
        if (!Args[Channel].IsNumeric())
        {
            UE_LOG(LogTemp, Warning, "HC_FX_LW refused: the colour '%s' is not a number", *Args[Channel]);
            return;
        }
    }
    UE_LOG(LogTemp, Display, "HC_FX_LW template not found");
}

FAutoConsoleCommandWithWorldAndArgs FxDemoCommand(
    TEXT("hc.FxDemo"),
    TEXT("hc.FxDemo <template> <count> [interval] [screenshot after seconds]: repeating Niagara effects for the VFX "
         "spike"),
    FConsoleCommandWithWorldAndArgsDelegate::CreateStatic(&RunFxDemo));

FAutoConsoleCommandWithWorldAndArgs FxLwCommand(
    TEXT("hc.FxLw"),
    TEXT("hc.FxLw <template> <r> <g> <b>: recolours a lightweight template in code and plays it repeatedly"),
    FConsoleCommandWithWorldAndArgsDelegate::CreateStatic(&RunFxLwProbe));
}
