// AHUD: the overlay a player controller owns; DrawHUD is where a game draws it each rendered frame.
#pragma once

#include "World/Actor.h"

class APawn;
class APlayerController;

class AHUD : public AActor
{
    GENERATED_BODY(AHUD, AActor)

public:
    // The owner as a player controller (null for any other owner).
    APlayerController* GetOwningPlayerController() const;
    // That controller's pawn.
    APawn* GetOwningPawn() const;

    // Called once per rendered frame by the renderer; headless worlds never render, so never call it.
    virtual void DrawHUD() {}
};
