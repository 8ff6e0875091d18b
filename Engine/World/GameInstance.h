// UGameInstance: what lasts while a game runs across its worlds: its local players and its world context.
#pragma once

#include "Core/Array.h"
#include "Object/Object.h"
#include "Object/ObjectPtr.h"

class ULocalPlayer;
class UWorld;
struct FWorldContext;

class UGameInstance : public UObject
{
    GENERATED_BODY(UGameInstance, UObject)

public:
    // The engine's world context that names this game instance as its owner, or null.
    FWorldContext* GetWorldContext() const;
    // That context's world.
    UWorld* GetWorld() const override;

    // Adds a local player with an input device id (INDEX_NONE for none) and returns its index. Refused
    // (INDEX_NONE) for null, a player already added, or a device id another player has.
    int32 AddLocalPlayer(ULocalPlayer* NewPlayer, int32 ControllerId);
    // Removes the player; its controller (and that controller's pawn) leave the game and are destroyed.
    bool RemoveLocalPlayer(ULocalPlayer* ExistingPlayer);
    const TArray<TObjectPtr<ULocalPlayer>>& GetLocalPlayers() const { return LocalPlayers; }
    int32 GetNumLocalPlayers() const { return LocalPlayers.Num(); }
    ULocalPlayer* GetFirstGamePlayer() const;

private:
    TArray<TObjectPtr<ULocalPlayer>> LocalPlayers;
};
