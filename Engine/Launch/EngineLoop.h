// The frame loop: opens the map in the engine's game world, then runs fixed or real-time frames (the first one
// runs the command line's console commands) until an exit is requested or the requested seconds have passed.
#pragma once

#include "Launch/LaunchOptions.h"
#include "Launch/ProjectSettings.h"

class UNetDriver;
struct FWorldContext;

class FEngineLoop
{
public:
    FEngineLoop(const FLaunchOptions& InOptions, const FProjectSettings& InSettings)
        : Options(InOptions), Settings(InSettings)
    {
    }

    // Returns the process exit code: 0, or 1 when the map cannot be opened, the server cannot listen, or the
    // client never joins its server.
    int32 Run();

private:
    void ApplyGameModeClass();
    // The project's console variable values; an unknown name is reported and skipped.
    void ApplyConsoleVariables();
    bool OpenMap(FWorldContext& Context);
    // -server: the map in a dedicated server world, listening on the port; -listen: the same with the host's own
    // player in it (a listen server).
    bool StartServer(FWorldContext& Context);
    // -connect=: a client that opens the server's map when it is welcomed and exits when the connection ends.
    bool StartClient(FWorldContext& Context);
    void Tick(FWorldContext& Context, float DeltaSeconds);

    FLaunchOptions Options;
    FProjectSettings Settings;
    double ElapsedSeconds = 0.0;
    bool bCommandsRun = false;
    // Rooted while the loop runs; shut down (which logs its statistics) before the worlds go.
    UNetDriver* NetDriver = nullptr;
    bool bClientEverJoined = false;
};
