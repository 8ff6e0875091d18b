// What the executable's command line asks for.
#pragma once

#include "Core/String.h"

struct FLaunchOptions
{
    // "Foundry?Session=true": a map name and its URL options; empty means the project's default map.
    FString MapUrl;
    bool bServer = false;
    // host[:port] to join; empty when not a client.
    FString ConnectAddress;
    // "-port=": the UDP port a server listens on, as given (checked when the server starts); empty for the default.
    FString Port;
    bool bHeadless = false;
    // "-list": list the registered scenarios, console commands and variables instead of running.
    bool bList = false;
    // "-fullscreen": the window covers the screen.
    bool bFullscreen = false;
    // "-windowed": a window even where no display is announced; "-resx=" and "-resy=": the picture's size.
    bool bWindowed = false;
    int32 ResX = 1280;
    int32 ResY = 720;
    // Seconds of frames to run before exiting; 0 runs until an exit is requested.
    double Seconds = 0.0;
    bool bFixedStep = false;
    // Console commands run on the first frame, separated by ';'.
    FString ExecCmds;
    // "-test=": "list" lists the scenarios, anything else runs those matching it; empty runs no scenario.
    FString TestFilter;
    // Log lines also go to the terminal during scenario runs.
    bool bLogToTerminal = false;
};

FLaunchOptions ParseLaunchOptions(const TCHAR* CommandLine);

// Whether the run draws without a window: "-headless", or no display announced and no "-windowed".
bool IsHeadlessRun(const FLaunchOptions& Options);

// A run that names no map, no commands and no server plays the raid: where it runs headless, to the raid's end, in
// fixed steps.
bool PlaysRaidUntilEnd(const FLaunchOptions& Options);
