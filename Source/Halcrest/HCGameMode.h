// AHCGameMode: the game's pawn, controller and HUD classes, and the play session it starts on the combat level.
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
};
