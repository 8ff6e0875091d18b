// APlayerController: the controller of a human player: its player, camera manager, view target, HUD and view.
#pragma once

#include "Core/Rotator.h"
#include "Object/SubclassOf.h"
#include "World/Controller.h"
#include "World/InputEvent.h"
#include "World/InputMode.h"
#include "World/PlayerInput.h"

class AHUD;
class APlayerCameraManager;
class UInputComponent;
class ULocalPlayer;
class UPlayer;
struct FKey;

// A player controller spawns its camera manager (and, with authority, its player state) when it initialises.
// It is local when it has a local player; a local one works through its input and updates its view every tick
// before Tick runs: the frame's key events become the actions of the pawn's input component, then the rotation
// input gathered since the last frame turns the control rotation (through the camera manager's limits), and the
// pawn faces it.
class APlayerController : public AController
{
    GENERATED_BODY(APlayerController, AController)

public:
    APlayerController();

    // What PostInitializeComponents spawns as the camera manager.
    TSubclassOf<APlayerCameraManager> PlayerCameraManagerClass;
    TObjectPtr<APlayerCameraManager> PlayerCameraManager;
    // Whether the window shows the system cursor while this controller has the input.
    bool bShowMouseCursor = false;
    // Whether possession makes the pawn the view target.
    bool bAutoManageActiveCameraTarget = true;
    // Look scales: AddYawInput(1) turns 2.5 degrees, AddPitchInput(1) -1.75 degrees.
    float InputYawScale = 2.5f;
    float InputPitchScale = -1.75f;
    float InputRollScale = 1.0f;
    // The rotation input gathered this frame, in degrees; the view update consumes it.
    FRotator RotationInput = FRotator::ZeroRotator;

    // ---- Input

    // The class InitInputSystem makes the player input of; UPlayerInput (which takes no keys) when empty.
    TSubclassOf<UPlayerInput> OverridePlayerInputClass;
    TObjectPtr<UPlayerInput> PlayerInput;
    // Makes the player input when there is none yet.
    virtual void InitInputSystem();
    // One key event, as a device delivers it (or a test): Amount is 1 for a press and the movement for an axis
    // event (IE_Axis on MouseX, MouseY, the wheel). False when there is no player input or it refused the key.
    virtual bool InputKey(const FKey& Key, EInputEvent EventType, float AmountDepressed, bool bGamepad);
    // Releases every held key (the window lost focus).
    void FlushPressedKeys();
    // Who hears the input and what the window's mouse does; the window applies it to the local player's
    // controller every frame.
    void SetInputMode(const FInputModeDataBase& InData);
    EInputModeKind GetInputMode() const { return InputMode; }
    // The input components that hear this controller's input, the last one first: the pawn's.
    void BuildInputStack(TArray<UInputComponent*>& OutStack) const;

    UPlayer* GetPlayer() const { return Player.Get(); }
    ULocalPlayer* GetLocalPlayer() const;
    // Hands the controller its player (and the player its controller). A player that had another controller
    // leaves it, and the controller's old player is left without one. A local player gets the input system.
    void SetPlayer(UPlayer* InPlayer);
    bool IsLocalController() const override;

    // The pixel of the local player's last drawn picture where WorldLocation shows, from the camera manager's
    // view. False for a point behind the camera, without a camera manager, or before the first drawn frame.
    bool ProjectWorldLocationToScreen(const FVector& WorldLocation, FVector2D& ScreenLocation,
                                      bool bPlayerViewportRelative = false) const;

    AHUD* GetHUD() const { return MyHUD.Get(); }
    template <typename T>
    T* GetHUD() const
    {
        return Cast<T>(GetHUD());
    }
    // Replaces the HUD with a new one of NewHUDClass, owned by this controller (on the local machine).
    void ClientSetHUD(TSubclassOf<AHUD> NewHUDClass);
    // On the local machine after possession: the pawn restarts for the player and becomes the view target.
    void ClientRestart(APawn* NewPawn);

    void SetViewTarget(AActor* NewViewTarget);
    // Switches the view to the target at once.
    void SetViewTargetWithBlend(AActor* NewViewTarget);
    AActor* GetViewTarget() const;
    void AutoManageActiveCameraTarget(AActor* SuggestedTarget);

    void AddYawInput(float Value);
    void AddPitchInput(float Value);
    void AddRollInput(float Value);
    // Turns the control rotation by the gathered rotation input and has the pawn face it.
    virtual void UpdateRotation(float DeltaTime);
    // A local controller's work of each frame, before Tick.
    virtual void PlayerTick(float DeltaTime);
    // Brings the camera manager's view up to date; the world calls it for local controllers after the tick
    // groups.
    void UpdateCameraManager(float DeltaSeconds);

    // The camera manager's view when there is one.
    void GetPlayerViewPoint(FVector& OutLocation, FRotator& OutRotation) const override;

    void TickActor(float DeltaTime, ELevelTick TickType, FActorTickFunction& ThisTickFunction) override;
    void PostInitializeComponents() override;
    void EndPlay(EEndPlayReason::Type EndPlayReason) override;

protected:
    void OnPossess(APawn* InPawn) override;
    void SpawnPlayerCameraManager();

private:
    TObjectPtr<UPlayer> Player;
    TObjectPtr<AHUD> MyHUD;
    EInputModeKind InputMode = EInputModeKind::GameAndUI;
};
