// The console commands of network tests: hc.AutoPilot on the clients and hc.NetReport on the server.
#pragma once

#include "Core/Array.h"
#include "Core/String.h"
#include "HCAutoPilot.h"

class UWorld;

struct FHCNetReportOptions
{
    float IntervalSeconds = 5.0f;
    bool bArrange = false;
};

// hc.AutoPilot <profile> [seconds = 30] [lag_ms = 0]: the profile as typed (empty without arguments); numbers
// that do not read, or are not finite, are 0.
FHCAutoPilotSettings ReadAutoPilotArguments(const TArray<FString>& Args);
// hc.NetReport [interval seconds = 5] [arrange]: the keyword in any case.
FHCNetReportOptions ReadNetReportArguments(const TArray<FString>& Args);

// Replaces the process's autopilot settings.
void RunAutoPilotCommand(const TArray<FString>& Args);
// Spawns another reporter in World; nothing without a world.
void RunNetReportCommand(const TArray<FString>& Args, UWorld* World);
