// The console commands hc.PlaySession and hc.BotMatch.
#include "Console/AutoConsole.h"
#include "Core/Log.h"
#include "HCBotMatch.h"
#include "HCDevCommandArgs.h"
#include "HCPlaySession.h"
#include "World/ActorIterator.h"
#include "World/World.h"

namespace
{
constexpr float DefaultSessionCountdownSeconds = 15.0f;

void RunPlaySessionCommand(const TArray<FString>& Args, UWorld* World)
{
    StartPlaySession(World, ReadRealArg(Args, 0, DefaultSessionCountdownSeconds));
}

// The arguments are parsed before the world is searched, so a refused command logs its reason and
// leaves a running match as it was.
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
        // Collected first and destroyed in a second loop, because destroying a match inside this
        // one would change the actors the iterator is walking.
        Earlier.Add(*It);
    }
    for (AHCBotMatch* Match : Earlier)
    {
        // The bots go first, while the match that is asked to remove them still exists.
        Match->RemoveMatchBots();
        Match->Destroy();
    }
    AHCBotMatch* Match = World->SpawnActor<AHCBotMatch>();
    if (Match == nullptr)
    {
        return;
    }
    // These values arrive after SpawnActor has returned. Anything that runs during the spawn,
    // BeginPlay included when the world is already in play, sees the defaults instead, so the
    // match must read them later.
    Match->DurationSeconds = Options.DurationSeconds;
    Match->ReportPath = Options.ReportName;
    Match->bQuitWhenDone = Options.bQuitWhenDone;
}

FAutoConsoleCommandWithWorldAndArgs PlaySessionCommand(
    TEXT("hc.PlaySession"),
    TEXT("hc.PlaySession [countdown seconds]: the playable raid around the local player (one at a time)"),
    FConsoleCommandWithWorldAndArgsDelegate::CreateStatic(&RunPlaySessionCommand));

FAutoConsoleCommandWithWorldAndArgs BotMatchCommand(
    TEXT("hc.BotMatch"),
    TEXT("Starts a bot-only match: hc.BotMatch <seconds> [report path or -] [keep]; the process quits when it ends "
         "unless keep is given"),
    FConsoleCommandWithWorldAndArgsDelegate::CreateStatic(&RunBotMatchCommand));
}
