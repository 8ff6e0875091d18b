// The console commands hc.PlaySession and hc.BotMatch.
#include "Console/AutoConsole.h"
#include "Console/ConsoleArgs.h"
#include "Core/Log.h"
#include "HCBotMatch.h"
#include "HCPlaySession.h"
#include "World/ActorIterator.h"
#include "World/World.h"

namespace
{
constexpr float DefaultSessionCountdownSeconds = 15.0f;

void RunPlaySessionCommand(const TArray<FString>& Args, UWorld* World)
{
    const float Countdown =
        Args.Num() > 0 ? static_cast<float>(ConsoleArgToReal(Args[0])) : DefaultSessionCountdownSeconds;
    StartPlaySession(World, Countdown);
}

void RunBotMatchCommand(const TArray<FString>& Args, UWorld* World)
{
    if (World == nullptr)
    {
        return;
    }
    FHCBotMatchOptions Options;
    FString Error;
    if (!ParseBotMatchArguments(Args, Options, Error))
    {
        UE_LOG(LogTemp, Warning, TEXT("HC_BOTMATCH refused: %s"), *Error);
        return;
    }
    // A new match replaces the ones before it, so repeated commands do not pile bots up.
    TArray<AHCBotMatch*> Earlier;
    for (TActorIterator<AHCBotMatch> It(World); It; ++It)
    {
        Earlier.Add(*It);
    }
    for (AHCBotMatch* Match : Earlier)
    {
        Match->RemoveMatchBots();
        Match->Destroy();
    }
    AHCBotMatch* Match = World->SpawnActor<AHCBotMatch>();
    if (Match == nullptr)
    {
        return;
    }
    Match->DurationSeconds = Options.DurationSeconds;
    Match->ReportPath = Options.ReportName;
    Match->bQuitWhenDone = Options.bQuitWhenDone;
}

FAutoConsoleCommandWithWorldAndArgs PlaySessionCommand(
    TEXT("hc.PlaySession"), TEXT("hc.PlaySession [countdown seconds]: starts the play session around the player"),
    FConsoleCommandWithWorldAndArgsDelegate::CreateStatic(&RunPlaySessionCommand));

FAutoConsoleCommandWithWorldAndArgs BotMatchCommand(
    TEXT("hc.BotMatch"),
    TEXT("hc.BotMatch [seconds] [report file under Saved/ or -] [keep]: a three-against-three bot match"),
    FConsoleCommandWithWorldAndArgsDelegate::CreateStatic(&RunBotMatchCommand));
}
