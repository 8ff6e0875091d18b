// Local players: their world and their login.
#include "World/LocalPlayer.h"

#include "World/GameInstance.h"
#include "World/World.h"

UWorld* ULocalPlayer::GetWorld() const
{
    const UGameInstance* Owner = GameInstance.Get();
    return Owner != nullptr ? Owner->GetWorld() : nullptr;
}

bool ULocalPlayer::SpawnPlayActor(const FURL& URL, FString& OutError, UWorld* InWorld)
{
    if (InWorld == nullptr)
    {
        OutError = "There is no world to play in";
        return false;
    }
    return InWorld->SpawnPlayActor(this, ROLE_SimulatedProxy, URL, OutError) != nullptr;
}
