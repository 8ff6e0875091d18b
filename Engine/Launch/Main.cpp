// The process entry: command line, log file, then a scenario run, a listing, or the frame loop.
#include "Audio/AudioEngine.h"
#include "Automation/AutomationTestFramework.h"
#include "Console/ConsoleManager.h"
#include "Core/CommandLine.h"
#include "Core/Log.h"
#include "Core/ModuleManager.h"
#include "Core/PlatformMisc.h"
#include "Core/Paths.h"
#include "Core/TargetName.h"
#include "Launch/EngineLoop.h"
#include "Launch/LaunchOptions.h"
#include "Launch/LogFile.h"
#include "Launch/ProjectSettings.h"

#include <csignal>

#include <cstdio>

namespace
{
// What "-list" shows: everything that is registered.
void PrintRegistrations()
{
    std::printf("%s: registered automation scenarios (run with -test=<name or prefix>):\n",
                *FModuleManager::Get().GetProjectName());
    FAutomationTestFramework::Get().ListTests(stdout);
    std::printf("\nConsole commands and variables (run with -ExecCmds=\"cmd; cmd\"):\n");
    for (IConsoleObject* Object : IConsoleManager::Get().GetConsoleObjects())
    {
        std::printf("  %s  %s\n", *Object->GetName(), *Object->GetHelp());
    }
}

// Ctrl+C or a termination request ends the frame loop after its current frame, so the worlds shut down cleanly.
void RequestExitOnSignal(int)
{
    FPlatformMisc::RequestExit(false);
}
}

int main(int ArgC, char** ArgV)
{
    FCommandLine::Set(ArgC, ArgV);
    FLaunchOptions Options = ParseLaunchOptions(FCommandLine::Get());
    if (Options.TestFilter.IsEmpty() && !Options.bList && PlaysRaidUntilEnd(Options))
    {
        // "-untilend": the game follows its raid to the end, prints the result and ends the process; it reads the
        // switch from the command line. Nobody watches or listens, so the frames run as fast as they can, silent.
        FCommandLine::Append(TEXT("-untilend"));
        Options.bFixedStep = true;
        Options.bHeadless = true;
    }

    FLogFile LogFile(FPaths::ProjectLogDir() + GetTargetName() + ".log");
    GLog->AddOutputDevice(&LogFile);

    int32 ExitCode = 0;
    if (!Options.TestFilter.IsEmpty())
    {
        GLog->SetStandardErrorEnabled(Options.bLogToTerminal);
        // Scenarios hear nothing, but every sound they play is checked and recorded.
        const FAudioEngine Audio(nullptr, EAudioDevice::None);
        FAutomationTestFramework& Framework = FAutomationTestFramework::Get();
        if (Options.TestFilter == "list")
        {
            Framework.ListTests(stdout);
        }
        else
        {
            ExitCode = Framework.RunTestsMatching(Options.TestFilter, stdout);
        }
    }
    else if (Options.bList)
    {
        PrintRegistrations();
    }
    else
    {
        std::signal(SIGINT, &RequestExitOnSignal);
        std::signal(SIGTERM, &RequestExitOnSignal);
        ExitCode = FEngineLoop(Options, LoadProjectSettings()).Run();
    }

    GLog->RemoveOutputDevice(&LogFile);
    return ExitCode;
}
