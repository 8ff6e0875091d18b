// UGameplayStatics: the game's shortcuts to a world's players, cameras and level.
#pragma once

#include "Core/String.h"
#include "Object/BlueprintFunctionLibrary.h"

class APlayerCameraManager;
class APlayerController;

// Each takes any object of the world (an actor, a component, the world itself).
class UGameplayStatics : public UBlueprintFunctionLibrary
{
    GENERATED_BODY(UGameplayStatics, UBlueprintFunctionLibrary)

public:
    // The controller of local player PlayerIndex (in the order the players joined the world), or null.
    static APlayerController* GetPlayerController(const UObject* WorldContextObject, int32 PlayerIndex);
    // That controller's camera manager, or null (a dedicated server, a world without local players).
    static APlayerCameraManager* GetPlayerCameraManager(const UObject* WorldContextObject, int32 PlayerIndex);
    // The name of the world's map ("Foundry", "HCTestWorld"); empty without a world.
    static FString GetCurrentLevelName(const UObject* WorldContextObject);
};
