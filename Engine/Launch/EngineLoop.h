// The frame loop: fixed or real-time steps, the first frame's console commands, and the exit request.
#pragma once

#include "Launch/LaunchOptions.h"

class FEngineLoop
{
public:
    explicit FEngineLoop(const FLaunchOptions& InOptions) : Options(InOptions) {}

    // Runs frames until an exit is requested or the requested seconds have passed; returns the exit code.
    int32 Run();

private:
    void Tick(double DeltaSeconds);

    FLaunchOptions Options;
    double ElapsedSeconds = 0.0;
};
