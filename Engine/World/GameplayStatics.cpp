// Gameplay shortcuts: local player controllers, their cameras and the level name.
#include "World/GameplayStatics.h"

#include "World/PlayerController.h"
#include "World/World.h"

APlayerController* UGameplayStatics::GetPlayerController(const UObject* WorldContextObject, int32 PlayerIndex)
{
    const UWorld* World = WorldContextObject != nullptr ? WorldContextObject->GetWorld() : nullptr;
    if (World == nullptr || PlayerIndex < 0)
    {
        return nullptr;
    }
    int32 Index = 0;
    for (FConstPlayerControllerIterator Iterator = World->GetPlayerControllerIterator(); Iterator; ++Iterator)
    {
        APlayerController* Controller = Iterator->Get();
        if (Controller->IsLocalController() && Index++ == PlayerIndex)
        {
            return Controller;
        }
    }
    return nullptr;
}

APlayerCameraManager* UGameplayStatics::GetPlayerCameraManager(const UObject* WorldContextObject, int32 PlayerIndex)
{
    const APlayerController* Controller = GetPlayerController(WorldContextObject, PlayerIndex);
    return Controller != nullptr ? Controller->PlayerCameraManager.Get() : nullptr;
}

FString UGameplayStatics::GetCurrentLevelName(const UObject* WorldContextObject)
{
    const UWorld* World = WorldContextObject != nullptr ? WorldContextObject->GetWorld() : nullptr;
    return World != nullptr ? World->GetMapName() : FString();
}
