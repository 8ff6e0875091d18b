// Game instances: the local players and the world context they play in.
#include "World/GameInstance.h"

#include "World/Engine.h"
#include "World/LocalPlayer.h"
#include "World/Pawn.h"
#include "World/PlayerController.h"
#include "World/World.h"
#include "World/WorldLog.h"

// Holds the local players and finds the instance's world by asking the engine which context names
// it. No world pointer is stored here, so a map change shows up on the next call. Adding and
// removing a player keep two sides in step: the entry in the list and the player's pointer back to
// its instance.
FWorldContext* UGameInstance::GetWorldContext() const
{
    return GEngine->GetWorldContextFromGameInstance(this);
}

UWorld* UGameInstance::GetWorld() const
{
    const FWorldContext* Context = GetWorldContext();
    return Context != nullptr ? Context->World() : nullptr;
}

int32 UGameInstance::AddLocalPlayer(ULocalPlayer* NewPlayer, int32 ControllerId)
{
    if (NewPlayer == nullptr || LocalPlayers.Contains(TObjectPtr<ULocalPlayer>(NewPlayer)))
    {
        UE_LOG(LogWorld, Warning, "%s refused a local player that is missing or already added", *GetPathName());
        return INDEX_NONE;
    }
    // Device ids are unique, but INDEX_NONE is exempt, so several players may have no device. With
    // players on 0 and INDEX_NONE, another 0 is refused and another INDEX_NONE is accepted.
    if (ControllerId != INDEX_NONE)
    {
        const bool bTaken = LocalPlayers.ContainsByPredicate([ControllerId](const TObjectPtr<ULocalPlayer>& Player) {
            return Player.Get() != nullptr && Player->GetControllerId() == ControllerId;
        });
        if (bTaken)
        {
            UE_LOG(LogWorld, Warning, "%s refused a local player: device %d already has one", *GetPathName(),
                   ControllerId);
            return INDEX_NONE;
        }
    }
    NewPlayer->GameInstance = this;
    NewPlayer->ControllerId = ControllerId;
    return LocalPlayers.Add(TObjectPtr<ULocalPlayer>(NewPlayer));
}

bool UGameInstance::RemoveLocalPlayer(ULocalPlayer* ExistingPlayer)
{
    // A player that is not in this instance's list is left untouched, controller included.
    if (ExistingPlayer == nullptr || LocalPlayers.Remove(TObjectPtr<ULocalPlayer>(ExistingPlayer)) == 0)
    {
        return false;
    }
    if (APlayerController* Controller = ExistingPlayer->PlayerController.Get())
    {
        // The pawn goes first because it is reached through the controller.
        if (APawn* Pawn = Controller->GetPawn())
        {
            Pawn->Destroy();
        }
        Controller->Destroy();
    }
    ExistingPlayer->PlayerController = nullptr;
    ExistingPlayer->GameInstance = nullptr;
    return true;
}

ULocalPlayer* UGameInstance::GetFirstGamePlayer() const
{
    for (const TObjectPtr<ULocalPlayer>& Player : LocalPlayers)
    {
        if (ULocalPlayer* Found = Player.Get())
        {
            return Found;
        }
    }
    return nullptr;
}
