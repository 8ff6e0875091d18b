// AHCEncounterDirector: runs one boss encounter on the server: data, boss, squad, mechanics, shots, cues, loot, restart.
#pragma once

#include "Core/Array.h"
#include "Core/Map.h"
#include "Core/String.h"
#include "Core/Vector.h"
#include "HCEncounterData.h"
#include "HalcrestCore/BossAttention.h"
#include "HalcrestCore/BossMechanics.h"
#include "HalcrestCore/Encounter.h"
#include "World/Actor.h"

#include <vector>

class AHCBoss;
class UHCVitalsComponent;

// One scheduled resolution of a telegraphed mechanic.
struct PendingMechanic
{
    float DueTime = 0.0f;
    uint32 MechanicId = 0;
    // The carrier of a mark; empty otherwise.
    TWeakObjectPtr<AActor> Target;
    // The add positions of a wave; empty otherwise.
    TArray<FVector> Positions;
    int32 Wave = 0;
};

UCLASS()
class AHCEncounterDirector : public AActor
{
    GENERATED_BODY(AHCEncounterDirector, AActor)

public:
    AHCEncounterDirector();

    // The encounter file "Data/encounters/<EncounterName>.json".
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Encounter")
    FString EncounterName = TEXT("boss_a");

    // Start the encounter at BeginPlay.
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Encounter")
    bool bAutoStart = true;

    // The loot table of the personal drops.
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Encounter")
    FString LootTable = TEXT("boss_a_loot");

    // Seed of the loot roll; 0 takes the clock.
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Encounter")
    int64 LootSeed = 0;

    // Simulated damage per living squad member per second dealt to the boss; 0 or less deals none.
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Encounter")
    float SquadDpsPerMember = 0.0f;

    // Restart the encounter after it ends.
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Encounter")
    bool bLoop = false;

    // Seconds of encounter clock between the end and the restart when looping.
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Encounter")
    float RestartDelaySeconds = 6.0f;

    // Put team-less player characters into the squad (team 1).
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Encounter")
    bool bAdoptPlayers = false;

    // ---- Run state (the session and the tests read it, and set the boss point before a start)

    // The spawner gave the boss position; the data file's `position_cm` is then ignored.
    bool bHasBossPoint = false;
    // Where the boss stands (its base point).
    FVector BossPoint = FVector::ZeroVector;
    // The latest boss cues played on this machine, oldest first; at most MaxPlayedCues.
    TArray<FString> PlayedCues;
    // The numbers of the data files, read at every start.
    FHCEncounterTuning Tuning;
    HalcrestCore::EncounterState State;
    HalcrestCore::AttentionState AttentionTarget;
    float Clock = 0.0f;
    float NextShotTime = 2.0f;
    float NextSquadRefreshTime = 0.0f;
    int32 WaveIndex = 0;
    int32 AddsSpawned = 0;
    // A run has started (stays set after the end).
    bool bRunning = false;
    // Runs StartEncounter has started on this director; never reset.
    int32 RunCount = 0;
    // Clock time at which the loop noticed the end; below 0 while not noticed.
    float EndTime = -1.0f;
    TArray<PendingMechanic> Pending;
    TArray<TWeakObjectPtr<AActor>> Adds;
    // The latest event texts of this run, in order; at most MaxEventLogEntries.
    TArray<FString> EventLog;

    // The bounded tails of the two logs, and how long a failed loop restart waits before it is tried again.
    static constexpr int32 MaxPlayedCues = 256;
    static constexpr int32 MaxEventLogEntries = 4096;
    static constexpr float RestartRetrySeconds = 1.0f;

    // Reads the data and starts a run; false when the data cannot be used (the run state is then unchanged).
    bool StartEncounter();
    // Appends Text to EventLog and logs it with the clock.
    void RecordEncounterEvent(const FString& Text);
    // How many EventLog entries begin with Prefix (ignoring case); an empty prefix counts none.
    int32 CountEventLogEntries(const FString& Prefix) const;
    // Rebuilds Squad from the world's team-1 actors, in spawn order.
    void RefreshSquad();
    // Every squad member with an inventory gets one drop from LootTable.
    void DropPersonalLoot();

    AHCBoss* GetBoss() const;
    const TArray<TObjectPtr<AActor>>& GetSquad() const;

    // ---- Mechanics

    // Announces the mechanic of a Mechanic event and schedules its resolution.
    void BeginTelegraph(uint32 MechanicId);
    // Applies a scheduled mechanic that has come due.
    void ResolveMechanic(const PendingMechanic& Record);
    // One target per existing squad member, with its squad index, place, life and cover from BossLocation.
    std::vector<HalcrestCore::MechanicTarget> SnapshotSquad(const FVector& BossLocation) const;

    // The boss's attention step and, when due, its shot at the member it holds; once per tick of a running fight.
    void UpdateBossShots(float DeltaSeconds);

    // ---- Cues and callouts, on every machine

    UFUNCTION(NetMulticast, Reliable)
    void MulticastCallout(const FString& Text, float Seconds);
    void MulticastCallout_Implementation(const FString& Text, float Seconds);

    UFUNCTION(NetMulticast, Unreliable)
    void MulticastSound(const FString& Cue, FVector Location, bool bTwoD);
    void MulticastSound_Implementation(const FString& Cue, FVector Location, bool bTwoD);

    void BeginPlay() override;
    void Tick(float DeltaSeconds) override;

private:
    // The loop's restart once RestartDelaySeconds have passed since the end; a failed start is tried again after
    // RestartRetrySeconds.
    void TickLoopRestart(float DeltaSeconds);
    // One tick of a running fight with its boss.
    void TickRun(float DeltaSeconds);
    void DispatchEncounterEvents(const std::vector<HalcrestCore::EncounterEvent>& Events);
    void ResolveDueMechanics();
    bool IsPartyDead() const;
    // Squad members that exist and whose vitals are not dead.
    int32 CountLivingMembers() const;
    static UHCVitalsComponent* FindVitals(const AActor* Actor);
    static bool IsAliveMember(const AActor* Actor);
    // The squad member at Index when it still exists, else null.
    AActor* GetSquadMember(int32 Index) const;
    // The boss's root location, or zero.
    FVector GetBossLocation() const;

    // What a telegraph shows while it warns: its effects, its cue and how long it lasts.
    struct FHCWarning
    {
        FString EffectName;
        FString OutlineName;
        FString CueId;
        float Lead = 0.0f;
        // Stretches the warning effect's first layer over the lead.
        float TimeScale = 1.0f;
    };
    void BeginPulseTelegraph(const PendingMechanic& Record, const FHCWarning& Warning);
    void BeginAddWaveTelegraph(PendingMechanic& Record, const FHCWarning& Warning);
    void BeginMarkTelegraph(const PendingMechanic& Record, const FHCWarning& Warning);
    void ResolvePulse();
    void ResolveAddWave(const PendingMechanic& Record);
    void ResolveExplosion(const PendingMechanic& Record);
    // Applies each positive damage to the member its target names, with the boss as instigator; returns the sum.
    float ApplyMechanicDamage(const std::vector<HalcrestCore::MechanicTarget>& Targets,
                              const std::vector<float>& Damage);

    UPROPERTY()
    TObjectPtr<AHCBoss> Boss;

    UPROPERTY()
    TArray<TObjectPtr<AActor>> Squad;
};
