// AHCBotController: a bot's brain — it looks around five times a second, picks an action and carries it out.
#pragma once

#include "Core/Array.h"
#include "Core/RandomStream.h"
#include "Core/Vector.h"
#include "HCWeaponDefinition.h"
#include "HalcrestCore/BotScoring.h"
#include "Object/ObjectPtr.h"
#include "World/AIController.h"

class AHCBoss;
class AHCPlayerCharacter;

// An enemy as the bot saw it at its last look.
struct FHCPerceivedEnemy
{
    TWeakObjectPtr<AActor> Actor;
    float DistanceCm = 0.0f;
    bool bVisible = false;
};

UCLASS()
class AHCBotController : public AAIController
{
    GENERATED_BODY(AHCBotController, AAIController)

public:
    AHCBotController();

    // Copied to the pawn's vitals on possession.
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Bot")
    int32 TeamId = 1;
    // Where the bot advances when it knows no enemy.
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Bot")
    FVector ObjectivePoint = FVector::ZeroVector;
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Bot")
    float SightRangeCm = 6000.0f;
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Bot")
    float HealPerSecond = 30.0f;

    // The BotRole (0 frontline, 1 support, 2 striker); set before possession.
    int32 Role = 0;
    // The BotAction chosen last.
    int32 CurrentAction = static_cast<int32>(HalcrestCore::BotAction::Hold);
    // How often each BotAction was chosen.
    int32 ActionTicks[HalcrestCore::BotActionCount] = {};
    float HealedTotal = 0.0f;
    int32 Revives = 0;
    // Horizontal distance the pawn has moved, in cm.
    float DistanceTravelled = 0.0f;
    int32 StuckCount = 0;

    void OnPossess(APawn* InPawn) override;
    void Tick(float DeltaSeconds) override;

    // ---- Perception and choice
    // The situation for the scoring rule; refreshes Enemies and Allies.
    HalcrestCore::BotSituation GatherBotPerception();
    bool HasLineOfSight(const AActor* Target) const;
    // One perception and choice step without acting.
    void ThinkBot();
    // The nearest visible living enemy of the last look, or null.
    AActor* PickTarget() const;
    AHCPlayerCharacter* GetBotCharacter() const;
    static bool IsAliveActor(const AActor* Actor);

    // ---- Acting (HCBotActions.cpp)
    // The per-frame action step on the last choice.
    void ExecuteBotAction(float DeltaSeconds);
    void MoveBotToward(const FVector& Destination, float Scale = 1.0f);
    void MoveBotAwayFrom(const FVector& Threat);
    // The point at the role's band distance from Target on the bot's side.
    FVector BotBandPoint(const FVector& Target) const;
    float GetBandDistanceCm() const;
    static FVector GetThreatLocation(const AActor* Actor);
    // The first of the feeler directions around Direction that is free, else the way back.
    FVector BotFeelerSteer(const FVector& Direction) const;
    // One strafing step sideways of Direction; Anchor is where the pawn stood at the end of the last tick.
    void BotStrafe(const FVector& Direction, const FVector& Anchor);
    bool FindCoverPoint(const FVector& ThreatLocation, FVector& OutPoint) const;
    void HandleBotStuck();
    void UnstickBot();

    const TArray<FHCPerceivedEnemy>& GetEnemies() const { return Enemies; }

private:
    // Advances the stuck window by this tick's movement.
    void TrackStuck(float DeltaSeconds, float Moved);
    void ReviveNearestDownedAlly(float DeltaSeconds);
    void HealWeakestAlly(float DeltaSeconds);

    FRandomStream RandomStream;
    float ThinkClock = 0.0f;
    float StrafeTimer = 0.0f;
    float StrafeSide = 1.0f;
    float StrafeDrift = 0.0f;
    bool bMoving = false;
    FVector MoveTarget = FVector::ZeroVector;
    FVector SidestepTarget = FVector::ZeroVector;
    bool bSidestepping = false;
    float StuckWindowClock = 0.0f;
    float StuckWindowDistance = 0.0f;
    TArray<float> StuckTimes;
    float ReviveClock = 0.0f;
    FVector LastLocation = FVector::ZeroVector;
    FVector CoverPoint = FVector::ZeroVector;
    bool bHasCoverPoint = false;
    bool bInCover = false;
    TArray<FHCPerceivedEnemy> Enemies;
    TArray<TWeakObjectPtr<AActor>> Allies;
};

// "BotRifle", the bots' weapon: the test rifle with Damage per hit, no kick and a little more spread.
FHCWeaponDefinition MakeBotRifleDefinition(float Damage);
