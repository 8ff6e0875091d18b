// The encounter session: its director, its bots, the census timer, and the census itself.
#include "HCEncounterSession.h"

#include "Console/AutoConsole.h"
#include "Core/Log.h"
#include "Core/Map.h"
#include "HCBotController.h"
#include "HCDevCommandArgs.h"
#include "HCDevCommandSupport.h"
#include "HCEncounterDirector.h"
#include "HCPlayerCharacter.h"
#include "Object/Class.h"
#include "Object/ObjectIterator.h"
#include "World/ActorIterator.h"
#include "World/TimerManager.h"
#include "World/World.h"

namespace
{
constexpr int32 DefaultBotCount = 3;
// A typo such as 1000000 would otherwise stall the game spawning bots.
constexpr int32 MaxBotCount = 64;
// The same team number that the director's RefreshSquad gathers.
constexpr int32 SquadTeam = 1;
constexpr int32 RoleCount = 3;
constexpr float CensusFirstDelaySeconds = 5.0f;
constexpr int32 CensusClassLines = 25;
// Both the boss's base point and the objective of each bot, so the bots head for where the boss
// stands.
const FVector SessionBossPoint(2400.0, 0.0, 0.0);
// Where bot i stands when the map has no spawn points: (-3000, 300 × i, 120).
constexpr double FallbackRowX = -3000.0;
constexpr double FallbackRowSpacing = 300.0;
constexpr double FallbackRowZ = 120.0;

// The census of the last session started in this process; a new session replaces it.
FTimerHandle CensusTimer;

// Returns the places in the order in which the actors are met, or an empty array when the map has
// no tagged actor; the caller then falls back to the row.
TArray<FVector> FindBotSpawnPoints(const UWorld* World)
{
    static const FName SpawnTag(TEXT("BotSpawn1"));
    TArray<FVector> Points;
    for (FActorIterator It(World); It; ++It)
    {
        if (It->ActorHasTag(SpawnTag))
        {
            Points.Add(It->GetActorLocation());
        }
    }
    return Points;
}

// A director that has not started: the session sets it up before its BeginPlay could start the encounter.
AHCEncounterDirector* SpawnSessionDirector(UWorld* World, float DpsPerMember, bool bLoop)
{
    // Construction is held back so that the fields below are in place before BeginPlay, which
    // reads bAutoStart. After FinishSpawning it would be too late to set them.
    FActorSpawnParameters Deferred;
    Deferred.bDeferConstruction = true;
    AHCEncounterDirector* Director = SpawnEncounterDirector(World, Deferred);
    if (Director == nullptr)
    {
        return nullptr;
    }
    Director->SquadDpsPerMember = DpsPerMember;
    Director->bAutoStart = false;
    // Makes StartEncounter keep the session's point instead of the position in the encounter data.
    Director->bHasBossPoint = true;
    Director->BossPoint = SessionBossPoint;
    Director->bLoop = bLoop;
    // The squad is built from the vitals of the pawns. With this set, a player character whose
    // vitals have team 0 is taken in at the next refresh.
    Director->bAdoptPlayers = true;
    return Director->FinishSpawning(FTransform::Identity) ? Director : nullptr;
}

void SpawnSessionBot(UWorld* World, int32 Index, const FVector& Location)
{
    FActorSpawnParameters Placement;
    // Several bots can share one spawn point, so a blocked place moves the pawn aside if possible
    // and does not stop the spawn.
    Placement.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AdjustIfPossibleButAlwaysSpawn;
    AHCPlayerCharacter* Pawn = World->SpawnActor<AHCPlayerCharacter>(Location, FRotator::ZeroRotator, Placement);
    AHCBotController* Controller = World->SpawnActor<AHCBotController>();
    if (Pawn == nullptr || Controller == nullptr)
    {
        return;
    }
    Controller->TeamId = SquadTeam;
    // Roles go round by index: bots 0 to 4 get roles 0, 1, 2, 0, 1.
    Controller->Role = Index % RoleCount;
    Controller->ObjectivePoint = SessionBossPoint;
    Controller->Possess(Pawn);
}

FAutoConsoleCommandWithWorldAndArgs EncounterSessionCommand(
    TEXT("hc.EncounterSession"),
    TEXT("hc.EncounterSession <bots> [dps per member] [loop] [dump interval s]: the boss encounter as a replicated "
         "session"),
    FConsoleCommandWithWorldAndArgsDelegate::CreateStatic(&RunEncounterSession));
}

// Reads the arguments, then spawns the director, then the bots, and starts the encounter last, so
// the pawns are already in the world when the fight begins.
void RunEncounterSession(const TArray<FString>& Args, UWorld* World)
{
    if (World == nullptr)
    {
        return;
    }
    int32 Bots = ReadWholeArg(Args, 0, DefaultBotCount);
    // Only the upper end needs a limit, as the spawn loop does not run for zero or less.
    if (Bots > MaxBotCount)
    {
        UE_LOG(LogTemp, Warning, TEXT("HC_ENC session: %d bots asked for, %d spawned"), Bots, MaxBotCount);
        Bots = MaxBotCount;
    }
    const float Dps = ReadRealArg(Args, 1);
    const bool bLoop = IsKeywordArg(Args, 2, TEXT("loop"));
    const float CensusPeriod = ReadRealArg(Args, 3);
    if (CensusPeriod > 0.0f)
    {
        // The first census comes after the fixed delay and the others follow at the period: with a
        // period of 10 they fall at 5, 15 and 25 seconds.
        World->GetTimerManager().SetTimer(
            CensusTimer, World, [World] { LogObjectCensus(World); }, CensusPeriod, true, CensusFirstDelaySeconds);
    }

    const TArray<FVector> SpawnPoints = FindBotSpawnPoints(World);
    AHCEncounterDirector* Director = SpawnSessionDirector(World, Dps, bLoop);
    for (int32 Index = 0; Index < Bots; ++Index)
    {
        // Points are reused in turn when there are more bots than points: with two points, bots 0,
        // 2 and 4 share the first. The length test also keeps the remainder from dividing by zero.
        const FVector Location = SpawnPoints.Num() > 0
                                     ? SpawnPoints[Index % SpawnPoints.Num()]
                                     : FVector(FallbackRowX, FallbackRowSpacing * Index, FallbackRowZ);
        SpawnSessionBot(World, Index, Location);
    }
    // Without a director the bots still stand in the world, but no encounter runs.
    if (Director != nullptr)
    {
        Director->StartEncounter();
    }
    UE_LOG(LogTemp, Display, TEXT("HC_ENC session started: %d bots, dps %.0f, loop %d"), Bots, Dps, bLoop ? 1 : 0);
}

void LogObjectCensus(UWorld* World)
{
    if (World == nullptr)
    {
        return;
    }
    int32 Objects = 0;
    TMap<FString, int32> CountByClass;
    // This walks the live objects of the whole process, whereas the actor count below covers just
    // the given world, so the two numbers have different scopes.
    for (TObjectIterator<UObject> It; It; ++It)
    {
        ++Objects;
        // A class met for the first time is added with a count of zero and then raised to one.
        ++CountByClass.FindOrAdd(It->GetClass()->GetName());
    }
    int32 Actors = 0;
    for (FActorIterator It(World); It; ++It)
    {
        ++Actors;
    }
    // Equal counts keep the order in which their classes were first met.
    CountByClass.ValueSort([](int32 A, int32 B) { return A > B; });
    UE_LOG(LogTemp, Display, TEXT("HC_OBJ t=%.0f objects=%d actors=%d"), World->GetTimeSeconds(), Objects, Actors);
    int32 Lines = 0;
    for (const auto& Entry : CountByClass)
    {
        // The old value is compared, so exactly CensusClassLines classes are logged and the loop
        // stops on the one after them.
        if (Lines++ == CensusClassLines)
        {
            break;
        }
        UE_LOG(LogTemp, Display, TEXT("HC_OBJ class=%s count=%d"), *Entry.Key, Entry.Value);
    }
}
