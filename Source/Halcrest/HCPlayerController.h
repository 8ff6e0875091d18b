// AHCPlayerController: the human's controller — Enhanced Input, game-only input, its status line and input self-test.
#pragma once

#include "Core/String.h"
#include "Core/Vector.h"
#include "World/PlayerController.h"
#include "World/TimerManager.h"

UCLASS(config = Game)
class AHCPlayerController : public APlayerController
{
    GENERATED_BODY(AHCPlayerController, APlayerController)

public:
    AHCPlayerController();

    // The game-only input mode was asked for, and applied (only with a window).
    bool bGameInputRequested = false;
    bool bMouseCaptured = false;
    // The switch "HCInputSelfTestQuit" was present when the self-test ended; nothing acts on it.
    bool bQuitAfterSelfTest = false;
    // "HC_INPUT_SELFTEST moved_cm=… shots=… reload=… verdict=…" of the last self-test; empty until one ends.
    FString SelfTestVerdict;

    void BeginPlay() override;
    void OnPossess(APawn* InPawn) override;

    void ApplyGameInputMode();
    // "HC_INPUT pawn=… enhanced=… mapping=… mouse_captured=… keys_bound=…" to the log.
    void LogInputStatus();
    // Walks (W for 1 s), fires (the left button for 0.5 s) and reloads (R) through the real key path, then logs
    // the verdict.
    void BeginInputSelfTest();

private:
    void SelfTestAfterWalk();
    void SelfTestAfterFire();
    void SelfTestVerdictStep();
    void FeedKey(const FKey& Key, EInputEvent Event);

    FTimerHandle StatusTimer;
    FTimerHandle SelfTestTimer;
    FVector SelfTestStart = FVector::ZeroVector;
    int32 SelfTestStartAmmo = 0;
    float SelfTestMovedCm = 0.0f;
    int32 SelfTestShots = 0;
    bool bSelfTestReloading = false;
};
