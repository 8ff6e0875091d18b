// AHCGameMode: the game's pawn, controller and HUD classes, and the play session it starts on the combat level (on
// a dedicated server when the first player joins).
#pragma once

#include "World/GameModeBase.h"

UCLASS(config = Game)
class AHCGameMode : public AGameModeBase
{
    GENERATED_BODY(AHCGameMode, AGameModeBase)

public:
    AHCGameMode();

    // Start the play session at BeginPlay (when ShouldAutoSession agrees).
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Session")
    bool bAutoSession = true;
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Session")
    float SessionCountdownSeconds = 15.0f;

    // True on the level "Foundry" (any case) and when the world's URL has a "Session" option, whatever its value.
    bool ShouldAutoSession() const;

    void BeginPlay() override;
    void PostLogin(APlayerController* NewPlayer) override;

private:
    // The play session (and, for an unattended run, its report) when the settings and the level ask for one.
    void StartAutoSession();
};
