// The frame loop: map opening, frame timing, first-frame commands and the exit conditions.
#include "Launch/EngineLoop.h"

#include "Console/ConsoleManager.h"
#include "Console/GameConsole.h"
#include "Core/CoreGlobals.h"
#include "Audio/AudioEngine.h"
#include "Core/Log.h"
#include "Core/PlatformMisc.h"
#include "Core/PlatformTime.h"
#include "Input/WindowInput.h"
#include "Net/EnetTransport.h"
#include "Net/NetAddress.h"
#include "Net/NetDriver.h"
#include "Net/NetLinkConditioner.h"
#include "Render/GameRenderer.h"
#include "World/Engine.h"
#include "World/GameModeBase.h"
#include "World/World.h"
#include "World/URL.h"

#include <algorithm>
#include <chrono>
#include <thread>

// Runs the program from start to exit code: Run builds the console, renderer, window input and
// audio, opens a world in one of three ways, then calls Tick until an exit is requested.
// StartServer and StartClient leave their connection in NetDriver, which Run shuts down and
// unroots before the worlds go, on the failed path as well as the normal one. A client starts
// without its map: the welcome callback loads it during a later frame, and bClientEverJoined then
// decides the exit code.
DEFINE_LOG_CATEGORY_STATIC(LogLaunch, Log, All);

namespace
{
// Also the shortest real-time frame, which caps that mode at 60 frames a second.
constexpr double FixedStepSeconds = 1.0 / 60.0;
// A real-time frame never advances time by more than this, however long the machine stalled.
constexpr double LongestRealStepSeconds = 0.25;
}

int32 FEngineLoop::Run()
{
    FWorldContext& Context = GEngine->StartGameInstance();
    // The player's console, opened with ~ in the window.
    FGameConsole Console;
    // A dedicated server draws nothing; everyone else draws each frame's Render phase.
    TUniquePtr<FGameRenderer> Renderer;
    if (!Options.bServer)
    {
        Renderer = MakeUnique<FGameRenderer>(Context,
                                             FGameRenderOptions{Options.bHeadless, Options.bWindowed,
                                                                Options.bFullscreen,
                                                                FIntPoint(Options.ResX, Options.ResY)},
                                             &Console);
    }
    // Declared after Console, whose pointer it holds, and therefore destroyed before it. The same
    // order serves the renderer.
    const FWindowInput WindowInput(Context, &Console);
    // A headless run and a dedicated server check and record their sounds but open no device.
    const FAudioEngine Audio(&Context,
                             Options.bHeadless || Options.bServer ? EAudioDevice::None : EAudioDevice::Default);
    // Comes before any map is opened, so the default class is in place by then.
    ApplyGameModeClass();
    // The server switch wins when a connect address is given too. For a client, success means only
    // that connecting has begun; its map opens later.
    const bool bStarted = Options.bServer                      ? StartServer(Context)
                          : !Options.ConnectAddress.IsEmpty() ? StartClient(Context)
                                                              : OpenMap(Context);
    if (!bStarted)
    {
        // A start can fail before or after the driver is made: a bad port leaves it null, while a
        // port that cannot be listened on leaves a rooted driver to clean up.
        if (NetDriver != nullptr)
        {
            NetDriver->Shutdown("the process exits");
            NetDriver->RemoveFromRoot();
        }
        GEngine->ShutdownWorlds();
        return 1;
    }

    // Taken after the start-up work, so the time spent loading does not count towards the first
    // frame.
    double LastFrameTime = FPlatformTime::Seconds();
    while (!IsEngineExitRequested())
    {
        double DeltaSeconds = FixedStepSeconds;
        if (!Options.bFixedStep)
        {
            // A frame begins no sooner than one step after the last: with the last at 10.000 s and
            // the clock at 10.010 s, the loop sleeps about 6.7 ms.
            const double FrameStart = LastFrameTime + FixedStepSeconds;
            const double Now = FPlatformTime::Seconds();
            if (Now < FrameStart)
            {
                std::this_thread::sleep_for(std::chrono::duration<double>(FrameStart - Now));
            }
            // The clock is read again because a sleep can run long; the step is what really
            // passed.
            const double Current = FPlatformTime::Seconds();
            // After a stall of 2 s the game advances 0.25 s. LastFrameTime still moves to the
            // present, so the other 1.75 s are dropped and not caught up later.
            DeltaSeconds = std::min(Current - LastFrameTime, LongestRealStepSeconds);
            LastFrameTime = Current;
        }
        Tick(Context, static_cast<float>(DeltaSeconds));
    }
    int32 ExitCode = 0;
    if (NetDriver != nullptr)
    {
        NetDriver->Shutdown("the process exits");
        NetDriver->RemoveFromRoot();
        // A run without a driver returns 0. With one, only a client that never opened its server's
        // map returns 1.
        ExitCode = Options.bServer || bClientEverJoined ? 0 : 1;
    }
    GEngine->ShutdownWorlds();
    return ExitCode;
}

void FEngineLoop::ApplyGameModeClass()
{
    if (!Settings.GameModeClass.IsEmpty())
    {
        UClass* GameModeClass = FindObjectClass(Settings.GameModeClass);
        // The class must be known and derive from AGameModeBase; otherwise the engine's default
        // stays and the run goes on with a warning.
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
}

bool FEngineLoop::OpenMap(FWorldContext& Context)
{
    // A map on the command line takes the place of the project's default.
    const FString MapText = Options.MapUrl.IsEmpty() ? Settings.DefaultMap : Options.MapUrl;
    FURL URL;
    FString Error;
    // LoadMap runs only on a URL that parsed. Both steps write to the same Error, so one log line
    // serves either failure.
    if (!FURL::Parse(MapText, URL, Error) || !GEngine->LoadMap(Context, URL, Error))
    {
        UE_LOG(LogLaunch, Error, TEXT("Cannot open the map %s: %s"), *MapText, *Error);
        return false;
    }
    UE_LOG(LogLaunch, Display, TEXT("Opened %s (%s)"), *URL.ToString(),
           Options.bFixedStep ? "fixed step" : "real time");
    return true;
}

bool FEngineLoop::StartServer(FWorldContext& Context)
{
    int32 Port = DefaultNetPort;
    FString Error;
    // Checked before the map loads, so a bad port ends the run early. Without the option, Port
    // keeps the default.
    if (!Options.Port.IsEmpty() && !ParseNetPort(Options.Port, Port, Error))
    {
        UE_LOG(LogLaunch, Error, TEXT("Cannot start the server: %s"), *Error);
        return false;
    }
    const FString MapText = Options.MapUrl.IsEmpty() ? Settings.DefaultMap : Options.MapUrl;
    FURL URL;
    if (!FURL::Parse(MapText, URL, Error) || !GEngine->LoadMap(Context, URL, Error, NM_DedicatedServer))
    {
        UE_LOG(LogLaunch, Error, TEXT("Cannot open the map %s: %s"), *MapText, *Error);
        return false;
    }
    NetDriver = NewObject<UNetDriver>(GEngine);
    // Rooting keeps the driver alive while this plain class holds it by a raw pointer; Run takes
    // it off the root at exit.
    NetDriver->AddToRoot();
    // The driver has to exist first, since its MaxClients sets how many connections the transport
    // accepts.
    std::unique_ptr<FEnetTransport> Transport = FEnetTransport::Listen(Port, NetDriver->MaxClients, Error);
    if (Transport == nullptr)
    {
        UE_LOG(LogLaunch, Error, TEXT("Cannot start the server: %s"), *Error);
        return false;
    }
    // Ownership of the transport moves on here, and the local pointer is empty afterwards. The
    // world is passed at once because the server's map is already open.
    NetDriver->InitListen(Context.World(), MakeConsoleConditionedTransport(std::move(Transport)),
                          NM_DedicatedServer);
    NetDriver->AddToEngineFrame();
    UE_LOG(LogLaunch, Display, TEXT("Net: serving %s on UDP port %d (%s)"), *URL.ToString(), Port,
           Options.bFixedStep ? "fixed step" : "real time");
    return true;
}

bool FEngineLoop::StartClient(FWorldContext& Context)
{
    FString Host;
    int32 Port = DefaultNetPort;
    FString Error;
    if (!ParseNetAddress(Options.ConnectAddress, DefaultNetPort, Host, Port, Error))
    {
        UE_LOG(LogLaunch, Error, TEXT("Cannot connect: %s"), *Error);
        return false;
    }
    // Connecting comes before the driver is made, so a failure here leaves NetDriver null and Run
    // has nothing to shut down.
    std::unique_ptr<FEnetTransport> Transport = FEnetTransport::Connect(Host, Port, Error);
    if (Transport == nullptr)
    {
        UE_LOG(LogLaunch, Error, TEXT("Cannot connect to %s: %s"), *Options.ConnectAddress, *Error);
        return false;
    }
    NetDriver = NewObject<UNetDriver>(GEngine);
    NetDriver->AddToRoot();
    NetDriver->InitConnect(MakeConsoleConditionedTransport(std::move(Transport)), FString());
    // Both callbacks are bound before the driver joins the engine's frame, so neither message can
    // arrive unheard. This one keeps the loop and Context by reference; both must last as long as
    // the driver can call it.
    NetDriver->OnWelcomed.BindLambda([this, &Context](const FString& MapName) {
        FURL URL;
        FString MapError;
        if (!FURL::Parse(MapName, URL, MapError) || !GEngine->LoadMap(Context, URL, MapError, NM_Client))
        {
            UE_LOG(LogLaunch, Error, TEXT("Cannot open the server's map %s: %s"), *MapName, *MapError);
            // bClientEverJoined is still false on this path, so the process exits with 1.
            NetDriver->Shutdown("the server's map cannot be opened");
            FPlatformMisc::RequestExit(false);
            return;
        }
        // Only after LoadMap does the context hold the world that the driver is to work with.
        NetDriver->SetWorld(Context.World());
        bClientEverJoined = true;
        UE_LOG(LogLaunch, Display, TEXT("Opened the server's map %s"), *URL.ToString());
    });
    // A connection that ends after the map was opened still exits with 0; one that ends earlier
    // exits with 1.
    NetDriver->OnClosed.BindLambda([](const FString& Reason) {
        UE_LOG(LogLaunch, Display, TEXT("Net: the connection ended (%s); exiting"), *Reason);
        FPlatformMisc::RequestExit(false);
    });
    NetDriver->AddToEngineFrame();
    UE_LOG(LogLaunch, Display, TEXT("Net: connecting to %s:%d"), *Host, Port);
    return true;
}

void FEngineLoop::Tick(FWorldContext& Context, float DeltaSeconds)
{
    // Counted up first, so the commands and the engine's tick see the same frame number.
    ++GFrameCounter;
    // The commands wait for a world: a client has one once its server's map is open.
    if (!bCommandsRun && Context.World() != nullptr)
    {
        // Set even when there are no commands, so the check is over after the first frame with a
        // world. The commands run before that frame's engine tick.
        bCommandsRun = true;
        if (!Options.ExecCmds.IsEmpty())
        {
            IConsoleManager::Get().Exec(Options.ExecCmds, Context.World());
        }
    }
    GEngine->Tick(DeltaSeconds);
    // Sums the steps given to the game and not the time on the clock: in fixed steps, 10 seconds
    // are about 600 frames, however fast they run.
    ElapsedSeconds += DeltaSeconds;
    if (Options.Seconds > 0.0 && ElapsedSeconds >= Options.Seconds)
    {
        FPlatformMisc::RequestExit(false);
    }
}
