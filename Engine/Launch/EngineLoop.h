// The frame loop: opens the map in the engine's game world, then runs fixed or real-time frames (the first one
// runs the command line's console commands) until an exit is requested or the requested seconds have passed.
#pragma once

#include "Launch/LaunchOptions.h"
#include "Launch/ProjectSettings.h"

struct FWorldContext;

class FEngineLoop
{
public:
    FEngineLoop(const FLaunchOptions& InOptions, const FProjectSettings& InSettings)
        : Options(InOptions), Settings(InSettings)
    {
    }

    // Returns the process exit code: 0, or 1 when the map cannot be opened.
    int32 Run();

private:
    bool OpenMap(FWorldContext& Context);
    void Tick(FWorldContext& Context, float DeltaSeconds);

    FLaunchOptions Options;
    FProjectSettings Settings;
    double ElapsedSeconds = 0.0;
};
