// APawn: an actor that a controller possesses: view point, movement input and control rotation use.
#pragma once

#include "Core/Rotator.h"
#include "Core/Vector.h"
#include "Object/SubclassOf.h"
#include "World/Actor.h"
#include "World/InputComponent.h"

class AController;
class APlayerState;
class UInputComponent;
class UPawnMovementComponent;

// Pawns are not possessed when they spawn: a game mode possesses its players' pawns, and SpawnDefaultController
// gives a pawn its AIControllerClass.
class APawn : public AActor
{
    GENERATED_BODY(APawn, AActor)

public:
    APawn();

    // Height of the eyes above the actor's location.
    float BaseEyeHeight = 64.0f;
    // Which axes of the controller's rotation the pawn takes when it faces its controller's way.
    bool bUseControllerRotationPitch = false;
    bool bUseControllerRotationYaw = true;
    bool bUseControllerRotationRoll = false;
    // What SpawnDefaultController spawns.
    TSubclassOf<AController> AIControllerClass;

    AController* GetController() const { return Controller.Get(); }
    template <typename T>
    T* GetController() const
    {
        return Cast<T>(GetController());
    }
    APlayerState* GetPlayerState() const { return PlayerState.Get(); }
    template <typename T>
    T* GetPlayerState() const
    {
        return Cast<T>(GetPlayerState());
    }
    void SetPlayerState(APlayerState* NewPlayerState);

    // True when the controller is local: a player controller with a local player, or another controller on a
    // machine with authority.
    bool IsLocallyControlled() const;
    // With authority and no controller: spawns AIControllerClass (at the pawn, always spawning) and possesses.
    void SpawnDefaultController();

    // Called by the controller's possession (after the pawn's old controller let go), and when it lets go.
    virtual void PossessedBy(AController* NewController);
    virtual void UnPossessed();
    // Puts the pawn back into a fresh state for its controller: stops its movement and drops pending input.
    virtual void Restart();
    // On the machine of a local player controller, after possession: restarts the pawn for that player and, the
    // first time, makes its input component (of OverrideInputComponentClass), has SetupPlayerInputComponent bind
    // it and registers it, so that the controller's input stack holds it from then on.
    virtual void PawnClientRestart();

    // ---- Input

    // The class of the input component PawnClientRestart makes; UInputComponent when empty.
    TSubclassOf<UInputComponent> OverrideInputComponentClass;
    // The input component a local player controller feeds, while one possesses the pawn.
    TObjectPtr<UInputComponent> InputComponent;
    // Binds the pawn's handlers to its new input component.
    virtual void SetupPlayerInputComponent(UInputComponent* PlayerInputComponent);

    // ---- View

    // The location plus BaseEyeHeight up.
    virtual FVector GetPawnViewLocation() const;
    // The controller's control rotation, or the pawn's own rotation without a controller.
    virtual FRotator GetViewRotation() const;
    void GetActorEyesViewPoint(FVector& OutLocation, FRotator& OutRotation) const override;
    // Takes the axes of NewControlRotation that bUseControllerRotation* name as the actor's rotation.
    virtual void FaceRotation(FRotator NewControlRotation, float DeltaTime = 0.0f);

    // ---- Movement

    // The component that moves the pawn; none for a plain pawn (a character reports its movement component).
    virtual UPawnMovementComponent* GetMovementComponent() const { return nullptr; }
    FVector GetVelocity() const override;
    // Adds to the pending input (WorldDirection × ScaleValue) that the movement consumes on its next step.
    void AddMovementInput(FVector WorldDirection, float ScaleValue = 1.0f);
    FVector GetPendingMovementInputVector() const { return ControlInputVector; }
    FVector GetLastMovementInputVector() const { return LastControlInputVector; }
    // Returns the pending input and clears it.
    FVector ConsumeMovementInputVector();
    // Turns the view of a local player controller (scaled by its look scales); nothing otherwise.
    void AddControllerYawInput(float Value);
    void AddControllerPitchInput(float Value);
    void AddControllerRollInput(float Value);

    void EndPlay(EEndPlayReason::Type EndPlayReason) override;

private:
    void DestroyPlayerInputComponent();

    TObjectPtr<AController> Controller;
    TObjectPtr<APlayerState> PlayerState;
    FVector ControlInputVector = FVector::ZeroVector;
    FVector LastControlInputVector = FVector::ZeroVector;
};
