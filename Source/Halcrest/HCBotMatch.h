// AHCBotMatch: a bots-only match of two three-role teams, counted per team and role and reported as JSON.
#pragma once

#include "Core/Array.h"
#include "Core/String.h"
#include "Core/Vector.h"
#include "HalcrestCore/BotScoring.h"
#include "Object/ObjectPtr.h"
#include "World/Actor.h"

class AHCBotController;
class AHCPlayerCharacter;
class UWorld;
struct FHCShotResult;

// The counts of one team's bots of one role.
struct FHCBotRoleStats
{
    int32 Bots = 0;
    int32 Kills = 0;
    int32 Deaths = 0;
    float Damage = 0.0f;
    float Healed = 0.0f;
    int32 Revives = 0;
    float DistanceCm = 0.0f;
    int32 ActionTicks[HalcrestCore::BotActionCount] = {};
};

UCLASS()
class AHCBotMatch : public AActor
{
    GENERATED_BODY(AHCBotMatch, AActor)

public:
    AHCBotMatch();

    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Bot Match")
    float DurationSeconds = 60.0f;
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Bot Match")
    float BotDamagePerShot = 10.0f;
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Bot Match")
    bool bQuitWhenDone = false;
    // A file name under Saved/ that the report is written to; empty writes none.
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Bot Match")
    FString ReportPath;

    // Spawn points; when both are empty at BeginPlay they come from the actors tagged "BotSpawn1"/"BotSpawn2".
    TArray<FVector> Team1Spawns;
    TArray<FVector> Team2Spawns;

    bool IsFinished() const { return bFinished; }
    int32 GetTeamKills(int32 Team) const { return TeamKills[TeamIndex(Team)]; }
    const FHCBotRoleStats& GetRoleStats(int32 Team, int32 Role) const;
    // Sums of the controllers' own counters over the bots of Team and Role.
    int32 SumRoleActionTicks(int32 Team, int32 Role, int32 Action) const;
    float SumRoleHealed(int32 Team, int32 Role) const;
    float SumRoleDistance(int32 Team, int32 Role) const;
    FString WriteBotMatchReport() const;
    // Destroys the match's bots and their controllers.
    void RemoveMatchBots();

    void BeginPlay() override;
    void Tick(float DeltaSeconds) override;

private:
    static int32 TeamIndex(int32 Team) { return Team == 1 ? 0 : 1; }
    static int32 StatsIndex(int32 Team, int32 Role) { return TeamIndex(Team) * 3 + Role; }
    void GatherTaggedSpawns();
    void SpawnMatchBots(int32 Team, const TArray<FVector>& Spawns, const FVector& Objective);
    void RecordMatchShot(int32 Team, int32 Role, const FHCShotResult& Shot);
    void RecordMatchDeath(AActor* Killer, int32 Team, int32 Role);
    // The controllers' own counters (healed, revives, distance, action ticks) over the bots of Team and Role.
    FHCBotRoleStats ControllerCounters(int32 Team, int32 Role) const;
    // The stored record with the controllers' counters added.
    FHCBotRoleStats ReportedStats(int32 Team, int32 Role) const;
    void FinishBotMatch();

    UPROPERTY()
    TArray<TObjectPtr<AHCPlayerCharacter>> Bots;
    UPROPERTY()
    TArray<TObjectPtr<AHCBotController>> Controllers;
    TArray<int32> BotTeams;
    TArray<int32> BotRoles;
    FHCBotRoleStats RoleStats[6];
    int32 TeamKills[2] = {0, 0};
    float ElapsedSeconds = 0.0f;
    bool bFinished = false;
};

// What hc.BotMatch asks for: [seconds] [report file name or "-"] ["keep"].
struct FHCBotMatchOptions
{
    float DurationSeconds = 60.0f;
    // A file name under Saved/; empty writes no file.
    FString ReportName;
    bool bQuitWhenDone = true;
};

// Reads the command's arguments; false with the reason in OutError for a duration that is not a finite number or
// a report that is not a plain file name.
bool ParseBotMatchArguments(const TArray<FString>& Args, FHCBotMatchOptions& OutOptions, FString& OutError);
