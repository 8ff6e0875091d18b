// Reading the executable's switches.
#include "Launch/LaunchOptions.h"

#include "Core/Parse.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// Reads each switch by its own search over the whole command line, so their order does not matter;
// only the map is taken by position, from the first token. A switch that is absent leaves its
// field at the default. The two functions below combine the finished options into decisions about
// how to run.
FLaunchOptions ParseLaunchOptions(const TCHAR* CommandLine)
{
    FLaunchOptions Options;
    const TCHAR* Cursor = CommandLine;
    FString FirstToken;
    // "Foundry -server" names a map, while "-server Foundry" does not, because the first token is
    // then a switch.
    if (FParse::Token(Cursor, FirstToken) && !FirstToken.StartsWith("-") && !FirstToken.StartsWith("/"))
    {
        Options.MapUrl = FirstToken;
    }
    Options.bServer = FParse::Param(CommandLine, TEXT("server"));
    FParse::Value(CommandLine, TEXT("connect="), Options.ConnectAddress);
    FParse::Value(CommandLine, TEXT("port="), Options.Port);
    Options.bHeadless = FParse::Param(CommandLine, TEXT("headless"));
    Options.bList = FParse::Param(CommandLine, TEXT("list"));
    Options.bFullscreen = FParse::Param(CommandLine, TEXT("fullscreen"));
    Options.bWindowed = FParse::Param(CommandLine, TEXT("windowed"));
    int32 Resolution = 0;
    if (FParse::Value(CommandLine, TEXT("resx="), Resolution))
    {
        // Out-of-range sizes are pulled to the nearest limit and not refused: 0 becomes 16 and
        // 100000 becomes 8192.
        Options.ResX = std::clamp(Resolution, 16, 8192);
    }
    if (FParse::Value(CommandLine, TEXT("resy="), Resolution))
    {
        Options.ResY = std::clamp(Resolution, 16, 8192);
    }
    Options.bFixedStep = FParse::Param(CommandLine, TEXT("fixedstep"));
    Options.bLogToTerminal = FParse::Param(CommandLine, TEXT("log"));
    FParse::Value(CommandLine, TEXT("ExecCmds="), Options.ExecCmds);
    FParse::Value(CommandLine, TEXT("test="), Options.TestFilter);
    double Seconds = 0.0;
    // Zero, negative, infinite and NaN values are ignored, which leaves 0, a run without a time
    // limit.
    if (FParse::Value(CommandLine, TEXT("seconds="), Seconds) && std::isfinite(Seconds) && Seconds > 0.0)
    {
        Options.Seconds = Seconds;
    }
    return Options;
}

bool IsHeadlessRun(const FLaunchOptions& Options)
{
    // A variable counts as soon as it is set, even to an empty text.
    const bool bHasDisplay = std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
    // The headless switch beats the windowed one when both are given.
    return Options.bHeadless || (!Options.bWindowed && !bHasDisplay);
}

bool PlaysRaidUntilEnd(const FLaunchOptions& Options)
{
    // Asks IsHeadlessRun and not bHeadless alone, so a machine without a display counts even
    // without the switch.
    return Options.MapUrl.IsEmpty() && Options.ExecCmds.IsEmpty() && !Options.bServer &&
           Options.ConnectAddress.IsEmpty() && IsHeadlessRun(Options);
}
