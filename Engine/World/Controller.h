// AController: what possesses a pawn and holds the rotation the pawn is controlled toward.
#pragma once

#include "Core/Rotator.h"
#include "Core/Vector.h"
#include "Object/SubclassOf.h"
#include "World/Actor.h"

class APawn;
class APlayerState;

class AController : public AActor
{
    GENERATED_BODY(AController, AActor)

public:
    AController();

    APawn* GetPawn() const { return Pawn.Get(); }
    template <typename T>
    T* GetPawn() const
    {
        return Cast<T>(GetPawn());
    }
    APlayerState* GetPlayerState() const { return PlayerState.Get(); }
    template <typename T>
    T* GetPlayerState() const
    {
        return Cast<T>(GetPlayerState());
    }

    // Takes InPawn (only with authority; the pawn's old controller and this controller's old pawn let go first).
    // OnPossess does the work, so an override that runs the base first sees the pawn possessed: the control
    // rotation is the pawn's rotation, PossessedBy has run and the pawn has restarted.
    void Possess(APawn* InPawn);
    void UnPossess();

    // Stored exactly as given (a player controller's view update keeps it in range).
    virtual FRotator GetControlRotation() const { return ControlRotation; }
    virtual void SetControlRotation(const FRotator& NewRotation);

    // True on a machine with authority over the controller (and for a client's own controller).
    virtual bool IsLocalController() const;
    bool IsPlayerController() const;
    bool IsLocalPlayerController() const { return IsPlayerController() && IsLocalController(); }

    // The pawn's eyes and the control rotation; the controller's own place without a pawn.
    virtual void GetPlayerViewPoint(FVector& OutLocation, FRotator& OutRotation) const;

    // Spawns the game mode's PlayerStateClass (APlayerState without a game mode), owned by this controller.
    void InitPlayerState();
    // On a client: takes the pawn and the player state that the server's copy has (null lets go). A pawn newly
    // taken is possessed as on the server (a local player controller restarts it), keeping its network roles.
    void SetLinksFromServer(APawn* InPawn, APlayerState* InPlayerState);

    void PostInitializeComponents() override;
    void EndPlay(EEndPlayReason::Type EndPlayReason) override;

protected:
    virtual void OnPossess(APawn* InPawn);
    virtual void OnUnPossess();
    // Sets the pawn and makes the pawn's movement tick after this controller.
    void SetPawn(APawn* InPawn);

    // Whether PostInitializeComponents gives the controller a player state (player controllers do).
    bool bWantsPlayerState = false;

private:
    TObjectPtr<APawn> Pawn;
    TObjectPtr<APlayerState> PlayerState;
    FRotator ControlRotation = FRotator::ZeroRotator;
};
