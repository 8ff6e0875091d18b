// UPlayer: someone who plays through a player controller: a local player here, a network connection remotely.
#pragma once

#include "Object/Object.h"
#include "Object/ObjectPtr.h"

class APlayerController;

class UPlayer : public UObject
{
    GENERATED_BODY(UPlayer, UObject)

public:
    // Set by APlayerController::SetPlayer.
    TObjectPtr<APlayerController> PlayerController;
};
