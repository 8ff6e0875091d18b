#include "Launch/EngineLoop.h"

#include "Console/ConsoleManager.h"
#include "Core/CoreGlobals.h"
#include "Core/Log.h"
#include "Core/PlatformMisc.h"
#include "Core/PlatformTime.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace
{
constexpr double FixedStepSeconds = 1.0 / 60.0;
// A real-time frame never advances time by more than this, however long the machine stalled.
constexpr double LongestRealStepSeconds = 0.25;
}

int32 FEngineLoop::Run()
{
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
        Tick(DeltaSeconds);
    }
    return 0;
}

void FEngineLoop::Tick(double DeltaSeconds)
{
    ++GFrameCounter;
    if (GFrameCounter == 1 && !Options.ExecCmds.IsEmpty())
    {
        IConsoleManager::Get().Exec(Options.ExecCmds);
    }
    ElapsedSeconds += DeltaSeconds;
    // Until a map can be loaded there is no world to keep running: a run without a time limit ends after its
    // first frame's commands.
    if (Options.Seconds <= 0.0 || ElapsedSeconds >= Options.Seconds)
    {
        FPlatformMisc::RequestExit(false);
    }
}
