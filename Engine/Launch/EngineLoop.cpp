// The frame loop: map opening, frame timing, first-frame commands and the exit conditions.
#include "Launch/EngineLoop.h"

#include "Console/ConsoleManager.h"
#include "Core/CoreGlobals.h"
#include "Core/Log.h"
#include "Core/PlatformMisc.h"
#include "Core/PlatformTime.h"
#include "Input/WindowInput.h"
#include "World/Engine.h"
#include "World/GameModeBase.h"
#include "World/World.h"
#include "World/URL.h"

#include <algorithm>
#include <chrono>
#include <thread>

DEFINE_LOG_CATEGORY_STATIC(LogLaunch, Log, All);

namespace
{
constexpr double FixedStepSeconds = 1.0 / 60.0;
// A real-time frame never advances time by more than this, however long the machine stalled.
constexpr double LongestRealStepSeconds = 0.25;
}

int32 FEngineLoop::Run()
{
    FWorldContext& Context = GEngine->StartGameInstance();
    const FWindowInput WindowInput(Context);
    if (!OpenMap(Context))
    {
        GEngine->ShutdownWorlds();
        return 1;
    }

    double LastFrameTime = FPlatformTime::Seconds();
    while (!IsEngineExitRequested())
    {
        double DeltaSeconds = FixedStepSeconds;
        if (!Options.bFixedStep)
        {
            const double FrameStart = LastFrameTime + FixedStepSeconds;
            const double Now = FPlatformTime::Seconds();
            if (Now < FrameStart)
            {
                std::this_thread::sleep_for(std::chrono::duration<double>(FrameStart - Now));
            }
            const double Current = FPlatformTime::Seconds();
            DeltaSeconds = std::min(Current - LastFrameTime, LongestRealStepSeconds);
            LastFrameTime = Current;
        }
        Tick(Context, static_cast<float>(DeltaSeconds));
    }
    GEngine->ShutdownWorlds();
    return 0;
}

bool FEngineLoop::OpenMap(FWorldContext& Context)
{
    if (!Settings.GameModeClass.IsEmpty())
    {
        UClass* GameModeClass = FindObjectClass(Settings.GameModeClass);
        if (GameModeClass != nullptr && GameModeClass->IsChildOf(AGameModeBase::StaticClass()))
        {
            GEngine->DefaultGameModeClass = GameModeClass;
        }
        else
        {
            UE_LOG(LogLaunch, Warning, TEXT("Game mode class %s is not known; the base game mode plays"),
                   *Settings.GameModeClass);
        }
    }

    const FString MapText = Options.MapUrl.IsEmpty() ? Settings.DefaultMap : Options.MapUrl;
    FURL URL;
    FString Error;
    if (!FURL::Parse(MapText, URL, Error) || !GEngine->LoadMap(Context, URL, Error))
    {
        UE_LOG(LogLaunch, Error, TEXT("Cannot open the map %s: %s"), *MapText, *Error);
        return false;
    }
    UE_LOG(LogLaunch, Display, TEXT("Opened %s (%s)"), *URL.ToString(),
           Options.bFixedStep ? "fixed step" : "real time");
    return true;
}

void FEngineLoop::Tick(FWorldContext& Context, float DeltaSeconds)
{
    ++GFrameCounter;
    if (GFrameCounter == 1 && !Options.ExecCmds.IsEmpty())
    {
        IConsoleManager::Get().Exec(Options.ExecCmds, Context.World());
    }
    GEngine->Tick(DeltaSeconds);
    ElapsedSeconds += DeltaSeconds;
    if (Options.Seconds > 0.0 && ElapsedSeconds >= Options.Seconds)
    {
        FPlatformMisc::RequestExit(false);
    }
}
