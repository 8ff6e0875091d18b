// hc.AutoPilot and hc.NetReport: their arguments, handlers and registration.
#include "HCNetTestCommands.h"

#include "Console/AutoConsole.h"
#include "Console/ConsoleArgs.h"
#include "HCNetReporter.h"
#include "World/World.h"

#include <algorithm>
#include <limits>

namespace
{
// Both defaults stand in for a missing argument only; one that is present but unreadable does not
// fall back to them.
constexpr float DefaultAutoPilotSeconds = 30.0f;
constexpr float DefaultReportIntervalSeconds = 5.0f;

// A console real as a float, clamped to the float range so that it stays finite.
float ConsoleArgToFloat(const FString& Text)
{
    // The limits are symmetric, so 1e300 becomes about 3.4e38 and -1e300 its negative, where a
    // plain cast would leave the float range.
    constexpr double Highest = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(ConsoleArgToReal(Text), -Highest, Highest));
}

// Static objects like this one register their command when they are constructed, so no other code
// has to call anything.
FAutoConsoleCommandWithArgs AutoPilotCommand(
    TEXT("hc.AutoPilot"),
    TEXT("hc.AutoPilot <shoot|strafe|strafe_rev> <seconds> [lag_ms]: script the local player for a network test"),
    FConsoleCommandWithArgsDelegate::CreateStatic(&RunAutoPilotCommand));

FAutoConsoleCommandWithWorldAndArgs NetReportCommand(
    TEXT("hc.NetReport"), TEXT("hc.NetReport <interval seconds>: log bandwidth and shot results on the server"),
    FConsoleCommandWithWorldAndArgsDelegate::CreateStatic(&RunNetReportCommand));
}

FHCAutoPilotSettings ReadAutoPilotArguments(const TArray<FString>& Args)
{
    FHCAutoPilotSettings Settings;
    Settings.AutoPilotProfile = Args.Num() > 0 ? Args[0] : FString();
    // Arguments are read by position, so a lag can be given only after a duration, as in "shoot 20
    // 80".
    Settings.AutoPilotSeconds = Args.Num() > 1 ? ConsoleArgToFloat(Args[1]) : DefaultAutoPilotSeconds;
    Settings.AutoPilotLagMs = Args.Num() > 2 ? ConsoleArgToFloat(Args[2]) : 0.0f;
    return Settings;
}

FHCNetReportOptions ReadNetReportArguments(const TArray<FString>& Args)
{
    FHCNetReportOptions Options;
    // An interval that reads as 0 makes the reporter log on every tick.
    Options.IntervalSeconds = Args.Num() > 0 ? ConsoleArgToFloat(Args[0]) : DefaultReportIntervalSeconds;
    // The keyword counts only in second place, so an interval has to come before it, as in "5
    // arrange".
    Options.bArrange = Args.Num() > 1 && Args[1].Equals(TEXT("arrange"), ESearchCase::IgnoreCase);
    return Options;
}

void RunAutoPilotCommand(const TArray<FString>& Args)
{
    // The whole settings object is replaced, so an argument left out goes back to its default
    // instead of keeping the previous command's value.
    GetAutoPilotSettings() = ReadAutoPilotArguments(Args);
}

void RunNetReportCommand(const TArray<FString>& Args, UWorld* World)
{
    if (World == nullptr)
    {
        return;
    }
    if (AHCNetReporter* Reporter = World->SpawnActor<AHCNetReporter>())
    {
        const FHCNetReportOptions Options = ReadNetReportArguments(Args);
        // The reporter reads both options in its Tick, not while spawning, so they can be set
        // after SpawnActor returns.
        Reporter->IntervalSeconds = Options.IntervalSeconds;
        Reporter->bArrange = Options.bArrange;
    }
}
