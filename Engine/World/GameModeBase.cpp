// The game mode: its game state, and the login and start of players.
#include "World/GameModeBase.h"

#include "World/ActorIterator.h"
#include "World/GameStateBase.h"
#include "World/HUD.h"
#include "World/Pawn.h"
#include "World/PlayerStart.h"
#include "World/PlayerController.h"
#include "World/PlayerState.h"
#include "World/World.h"
#include "World/WorldLog.h"

// Takes a player from login to a possessed pawn, and makes the world's game state. Login spawns
// only the controller; PostLogin then sets the HUD and calls RestartPlayer, which finds a start,
// spawns a pawn there and possesses it. The steps are virtual, so a subclass can replace one and
// keep the rest, or just assign other classes than the defaults set in this constructor.
AGameModeBase::AGameModeBase()
{
    DefaultPawnClass = APawn::StaticClass();
    PlayerControllerClass = APlayerController::StaticClass();
    HUDClass = AHUD::StaticClass();
    GameStateClass = AGameStateBase::StaticClass();
    PlayerStateClass = APlayerState::StaticClass();
}

void AGameModeBase::PreInitializeComponents()
{
    Super::PreInitializeComponents();
    UWorld* World = GetWorld();
    // Only the world's own game mode makes the world's game state; another one spawned as a plain actor does not.
    if (World == nullptr || World->GetAuthGameMode() != this || World->GetGameState() != nullptr)
    {
        return;
    }
    FActorSpawnParameters Parameters;
    // Keeps collision at the spawn spot from refusing the game state.
    Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
    UClass* StateClass = GameStateClass.Get() != nullptr ? GameStateClass.Get() : AGameStateBase::StaticClass();
    World->SetGameState(World->SpawnActor<AGameStateBase>(StateClass, Parameters));
}

void AGameModeBase::PreLogin(const FString& Options, const FString& Address, FString& OutErrorMessage)
{
    (void)Options;
    (void)Address;
    // An empty message means the player is accepted, so text left over in the caller's string must
    // be cleared.
    OutErrorMessage.Empty();
}

APlayerController* AGameModeBase::Login(UPlayer* NewPlayer, ENetRole InRemoteRole, const FString& Options,
                                        FString& OutError)
{
    (void)NewPlayer;
    (void)Options;
    UWorld* World = GetWorld();
    UClass* ControllerClass = PlayerControllerClass.Get();
    if (World == nullptr || ControllerClass == nullptr)
    {
        OutError = "The game mode has no player controller class";
        return nullptr;
    }
    FActorSpawnParameters Parameters;
    Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
    APlayerController* Controller = World->SpawnActor<APlayerController>(ControllerClass, Parameters);
    if (Controller == nullptr)
    {
        OutError = FString::Printf("The game mode could not spawn a %s", *ControllerClass->GetName());
        return nullptr;
    }
    Controller->SetRemoteRole(InRemoteRole);
    return Controller;
}

void AGameModeBase::PostLogin(APlayerController* NewPlayer)
{
    if (NewPlayer == nullptr)
    {
        return;
    }
    NewPlayer->ClientSetHUD(HUDClass);
    // A controller that already has a pawn by now keeps it.
    if (NewPlayer->GetPawn() == nullptr)
    {
        RestartPlayer(NewPlayer);
    }
}

void AGameModeBase::Logout(AController* Exiting)
{
    if (Exiting == nullptr)
    {
        return;
    }
    if (APawn* Pawn = Exiting->GetPawn())
    {
        // Possession ends before the pawn is destroyed, so the controller is not left holding a
        // dying pawn. The controller itself is left to the caller.
        Exiting->UnPossess();
        Pawn->Destroy();
    }
}

UClass* AGameModeBase::GetDefaultPawnClassForController(AController* InController) const
{
    (void)InController;
    return DefaultPawnClass.Get();
}

APawn* AGameModeBase::SpawnDefaultPawnAtTransform(AController* NewPlayer, const FTransform& SpawnTransform)
{
    UWorld* World = GetWorld();
    // Asked through the virtual getter, so an override can choose a class per controller. A null
    // class means no pawn, which RestartPlayer reports as a warning.
    UClass* PawnClass = GetDefaultPawnClassForController(NewPlayer);
    if (World == nullptr || PawnClass == nullptr)
    {
        return nullptr;
    }
    // Unlike the controller and the game state, the pawn is spawned without an AlwaysSpawn
    // override, so callers must be ready for null.
    return World->SpawnActor<APawn>(PawnClass, SpawnTransform);
}

AActor* AGameModeBase::FindPlayerStart(AController* /*Player*/)
{
    TActorIterator<APlayerStart> First(GetWorld());
    return First ? *First : nullptr;
}

void AGameModeBase::RestartPlayer(AController* NewPlayer)
{
    // Calling this for a controller that still has a pawn does nothing; to respawn, the old pawn
    // must be gone first.
    if (NewPlayer == nullptr || NewPlayer->GetPawn() != nullptr)
    {
        return;
    }
    const AActor* Start = FindPlayerStart(NewPlayer);
    // Only the yaw of the start is used, so the pawn stands upright: a start with pitch 10, yaw 90
    // and roll 5 gives a rotation of 0, 90, 0. The start's scale is not taken over either.
    const FTransform SpawnTransform =
        Start != nullptr ? FTransform(FRotator(0.0, Start->GetActorRotation().Yaw, 0.0), Start->GetActorLocation())
                         : FTransform::Identity;
    APawn* Pawn = SpawnDefaultPawnAtTransform(NewPlayer, SpawnTransform);
    if (Pawn == nullptr)
    {
        UE_LOG(LogWorld, Warning, "%s could not spawn a pawn for %s", *GetPathName(), *NewPlayer->GetPathName());
        // The player stays logged in with its controller and no pawn, so RestartPlayer can be
        // called again later.
        return;
    }
    NewPlayer->Possess(Pawn);
}
