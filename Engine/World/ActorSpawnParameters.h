// FActorSpawnParameters: who owns and instigates a spawned actor and what to do at a blocked spot.
#pragma once

#include "World/EngineTypes.h"

class AActor;
class APawn;

struct FActorSpawnParameters
{
    AActor* Owner = nullptr;
    APawn* Instigator = nullptr;
    // Undefined uses the spawned class's own SpawnCollisionHandlingMethod.
    ESpawnActorCollisionHandlingMethod SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::Undefined;
    // Stops the spawn after construction: the caller sets the actor up and calls FinishSpawning.
    bool bDeferConstruction = false;
};
