// AGameModeBase: the rules of a game on the machine with authority: the classes players get, and their login.
#pragma once

#include "Core/String.h"
#include "Core/Transform.h"
#include "Object/SubclassOf.h"
#include "World/Actor.h"
#include "World/NetTypes.h"

class AController;
class AGameStateBase;
class AHUD;
class APawn;
class APlayerController;
class APlayerState;
class UPlayer;

// The world's game mode (UWorld::SetGameMode) spawns its game state when it initialises. A player logs in
// through Login and PostLogin: the controller is spawned, gets its HUD, and gets a default pawn at the world's
// first player start (the world origin when it has none), which it possesses.
class AGameModeBase : public AActor
{
    GENERATED_BODY(AGameModeBase, AActor)

public:
    AGameModeBase();

    TSubclassOf<APawn> DefaultPawnClass;
    TSubclassOf<APlayerController> PlayerControllerClass;
    TSubclassOf<AHUD> HUDClass;
    TSubclassOf<AGameStateBase> GameStateClass;
    TSubclassOf<APlayerState> PlayerStateClass;

    // Before a remote player's login: a non-empty OutErrorMessage refuses the player with it. Address is where the
    // connection comes from; Options are its URL options.
    virtual void PreLogin(const FString& Options, const FString& Address, FString& OutErrorMessage);
    // Spawns the player's controller (PlayerControllerClass). Null with OutError when it cannot.
    virtual APlayerController* Login(UPlayer* NewPlayer, ENetRole InRemoteRole, const FString& Options,
                                     FString& OutError);
    // Gives the new player its HUD and starts it.
    virtual void PostLogin(APlayerController* NewPlayer);
    // A remote player left (or was dropped): its pawn goes; the caller then destroys the controller.
    virtual void Logout(AController* Exiting);
    // Spawns a default pawn for a controller without one and possesses it.
    virtual void RestartPlayer(AController* NewPlayer);
    // The first APlayerStart of the world in spawn order, or null.
    virtual AActor* FindPlayerStart(AController* Player);
    virtual UClass* GetDefaultPawnClassForController(AController* InController) const;
    virtual APawn* SpawnDefaultPawnAtTransform(AController* NewPlayer, const FTransform& SpawnTransform);

    void PreInitializeComponents() override;
};
