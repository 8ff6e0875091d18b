// AHCPlaySession: the match loop around the human — squad of bots, countdown, fight, victory or wipe, restart.
#pragma once

#include "Core/Array.h"
#include "Core/Map.h"
#include "Core/String.h"
#include "Core/Transform.h"
#include "Object/ObjectPtr.h"
#include "World/Actor.h"

class AHCBotController;
class AHCEncounterDirector;
class AHCPlayerCharacter;
class UWorld;
struct FHCShotResult;

UCLASS()
class AHCPlaySession : public AActor
{
    GENERATED_BODY(AHCPlaySession, AActor)

public:
    AHCPlaySession();

    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Session")
    float CountdownSeconds = 15.0f;
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Session")
    int32 BotCount = 5;
    // Copied into the director: simulated squad damage per living member per second.
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Session")
    float SquadDpsPerMember = 0.0f;
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Session")
    float BotDamagePerShot = 10.0f;
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Session")
    float BossDistanceCm = 3200.0f;
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Session")
    float RestartDelaySeconds = 10.0f;
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Session")
    float RestartCountdownSeconds = 10.0f;

    // Every callout and notice text the session raised, in order.
    TArray<FString> CalloutLog;
    TArray<FString> NoticeLog;
    // Damage dealt to the boss in the current attempt, per shooter name, in the order they first scored.
    TMap<FString, float> DamageBySource;
    int32 Attempts = 0;
    int32 Wins = 0;

    // Ends the countdown and starts the fight at once.
    void StartNow();
    AHCEncounterDirector* GetDirector() const;
    TArray<AHCPlayerCharacter*> GetSquad() const;
    bool IsCountingDown() const;
    bool IsFightStarted() const { return bFightStarted; }
    // The current attempt has ended in a victory or a wipe and waits for its restart.
    bool HasAttemptEnded() const { return bEnded; }
    bool IsSquadWiped() const;
    // Counts a shot of Shooter that hit the director's boss.
    void RecordDamageBySource(AHCPlayerCharacter* Shooter, const FHCShotResult& Shot);

    void BeginPlay() override;
    void Tick(float DeltaSeconds) override;

private:
    bool TryBindPlayer();
    void SetUpSession();
    // Spawns the bot at Index of the row in front of the human; false when its pawn cannot be spawned.
    bool SpawnSquadBot(int32 Index, const FVector& Location, const FVector& Forward, const FVector& Right,
                       const FVector& BossPoint);
    void BindDamageBySource();
    void ShowControlsReminder();
    FVector FindBossPoint(const FVector& From, const FVector& Forward) const;
    bool IsBossPointClear(const FVector& Point) const;
    void TickCountdown(float DeltaSeconds);
    void StartFight();
    void FinishSession(bool bVictory);
    void RestartSession();
    void SessionCallout(const FString& Text, float Seconds);
    void SessionNotice(const FString& Text);

    UPROPERTY()
    TObjectPtr<AHCPlayerCharacter> Human;
    UPROPERTY()
    TArray<TObjectPtr<AHCPlayerCharacter>> Bots;
    UPROPERTY()
    TArray<TObjectPtr<AHCBotController>> Controllers;
    UPROPERTY()
    TObjectPtr<AHCEncounterDirector> Director;

    float CountdownRemaining = 0.0f;
    float CalloutClock = 0.0f;
    bool bCountdownStarted = false;
    float BindRetryClock = 0.0f;
    float WaitingSeconds = 0.0f;
    bool bFightStarted = false;
    bool bGaveUp = false;
    FTransform HumanStartTransform;
    bool bEnded = false;
    float EndedSeconds = 0.0f;
};

// Spawns the world's one play session with the given first countdown; null without a world or when one runs.
AHCPlaySession* StartPlaySession(UWorld* World, float Countdown);
