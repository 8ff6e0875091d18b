// Player controllers: player, input, camera manager, HUD, view target and the per-frame view update.
#include "World/PlayerController.h"

#include "World/HUD.h"
#include "World/LocalPlayer.h"
#include "World/Pawn.h"
#include "World/PlayerCameraManager.h"
#include "World/ViewProjection.h"
#include "World/World.h"
#include "World/WorldLog.h"

// Ties a player to a pawn, input, camera and HUD. SetPlayer links the player and, for a local one,
// creates the input system; possession then restarts the pawn and points the camera at it. In each
// local tick the input stack runs first and its handlers gather look input, which UpdateRotation
// turns into the control rotation and the pawn's facing. The camera's view is refreshed separately
// through UpdateCameraManager, and GetPlayerViewPoint and screen projection read that cached view.
APlayerController::APlayerController()
{
    PlayerCameraManagerClass = APlayerCameraManager::StaticClass();
    bWantsPlayerState = true;
    bReplicates = true;
}

ULocalPlayer* APlayerController::GetLocalPlayer() const
{
    return Cast<ULocalPlayer>(Player.Get());
}

void APlayerController::SetPlayer(UPlayer* InPlayer)
{
    if (InPlayer == nullptr)
    {
        UE_LOG(LogWorld, Error, "%s cannot take a player that does not exist", *GetPathName());
        return;
    }
    // Player and controller must point only at each other, so the former partner on either side is
    // unlinked before the new link is made. Setting the same player again passes both tests
    // untouched.
    if (APlayerController* Previous = InPlayer->PlayerController.Get(); Previous != nullptr && Previous != this)
    {
        Previous->Player = nullptr;
    }
    if (UPlayer* OldPlayer = Player.Get(); OldPlayer != nullptr && OldPlayer != InPlayer)
    {
        OldPlayer->PlayerController = nullptr;
    }
    Player = InPlayer;
    InPlayer->PlayerController = this;
    // IsLocalController reads Player, so this test works only after the assignment above.
    if (IsLocalController())
    {
        InitInputSystem();
    }
}

bool APlayerController::IsLocalController() const
{
    // Locality depends on the kind of player alone: with no player, or one that is not a
    // ULocalPlayer, the controller is not local.
    return GetLocalPlayer() != nullptr;
}

void APlayerController::ClientSetHUD(TSubclassOf<AHUD> NewHUDClass)
{
    UWorld* World = GetWorld();
    if (World == nullptr)
    {
        return;
    }
    // The old HUD is destroyed before its successor spawns, so the controller refers to one HUD at
    // a time. An empty class still yields a plain AHUD.
    if (AHUD* OldHUD = MyHUD.Get())
    {
        OldHUD->Destroy();
    }
    FActorSpawnParameters Parameters;
    Parameters.Owner = this;
    Parameters.Instigator = GetInstigator();
    Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
    MyHUD = World->SpawnActor<AHUD>(NewHUDClass.Get() != nullptr ? NewHUDClass.Get() : AHUD::StaticClass(), Parameters);
}

void APlayerController::OnPossess(APawn* InPawn)
{
    Super::OnPossess(InPawn);
    if (IsLocalController())
    {
        // The pawn is read back after the base class has handled possession, so the restart
        // applies to the pawn actually held; ClientRestart ignores null.
        ClientRestart(GetPawn());
    }
}

void APlayerController::ClientRestart(APawn* NewPawn)
{
    // The pawn must already name this controller, since PawnClientRestart looks up its controller
    // to decide whether to build input.
    if (NewPawn == nullptr || NewPawn->GetController() != this)
    {
        return;
    }
    NewPawn->PawnClientRestart();
    AutoManageActiveCameraTarget(NewPawn);
}

void APlayerController::SetViewTarget(AActor* NewViewTarget)
{
    if (APlayerCameraManager* Camera = PlayerCameraManager.Get())
    {
        Camera->SetViewTarget(NewViewTarget);
    }
}

void APlayerController::SetViewTargetWithBlend(AActor* NewViewTarget)
{
    SetViewTarget(NewViewTarget);
}

AActor* APlayerController::GetViewTarget() const
{
    const APlayerCameraManager* Camera = PlayerCameraManager.Get();
    return Camera != nullptr ? Camera->GetViewTarget() : nullptr;
}

void APlayerController::AutoManageActiveCameraTarget(AActor* SuggestedTarget)
{
    if (bAutoManageActiveCameraTarget)
    {
        // Without a suggested target the view goes to the controller itself.
        SetViewTarget(SuggestedTarget != nullptr ? SuggestedTarget : this);
    }
}

void APlayerController::AddYawInput(float Value)
{
    // Input only adds up here, so several handlers can contribute in one tick; UpdateRotation
    // applies the sum once.
    RotationInput.Yaw += Value * InputYawScale;
}

void APlayerController::AddPitchInput(float Value)
{
    RotationInput.Pitch += Value * InputPitchScale;
}

void APlayerController::AddRollInput(float Value)
{
    RotationInput.Roll += Value * InputRollScale;
}

void APlayerController::UpdateRotation(float DeltaTime)
{
    // The gathered input is taken and cleared before it is checked, so a NaN costs one tick of
    // look input and cannot reach the control rotation or carry over into later ticks.
    FRotator DeltaRotation = RotationInput;
    RotationInput = FRotator::ZeroRotator;
    if (DeltaRotation.ContainsNaN())
    {
        DeltaRotation = FRotator::ZeroRotator;
    }
    FRotator ViewRotation = GetControlRotation();
    if (APlayerCameraManager* Camera = PlayerCameraManager.Get())
    {
        Camera->ProcessViewRotation(DeltaTime, ViewRotation, DeltaRotation);
    }
    else
    {
        // Without a camera manager the delta is added as it is, with no pitch limits.
        ViewRotation += DeltaRotation;
    }
    SetControlRotation(ViewRotation);
    if (APawn* Controlled = GetPawn())
    {
        // The pawn faces the rotation after limiting, the same value just stored as control
        // rotation.
        Controlled->FaceRotation(ViewRotation, DeltaTime);
    }
}

void APlayerController::InitInputSystem()
{
    // An existing input object is kept, so setting a player again does not lose its state.
    if (PlayerInput.Get() != nullptr)
    {
        return;
    }
    UClass* InputClass = OverridePlayerInputClass.Get() != nullptr ? OverridePlayerInputClass.Get()
                                                                   : UPlayerInput::StaticClass();
    PlayerInput = NewObject<UPlayerInput>(this, InputClass);
}

bool APlayerController::InputKey(const FKey& Key, EInputEvent EventType, float AmountDepressed, bool bGamepad)
{
    UPlayerInput* Input = PlayerInput.Get();
    // Without an input object, as on a controller that never had a local player, the key is
    // reported as not handled.
    return Input != nullptr && Input->InputKey(Key, EventType, AmountDepressed, bGamepad);
}

void APlayerController::FlushPressedKeys()
{
    if (UPlayerInput* Input = PlayerInput.Get())
    {
        Input->FlushPressedKeys();
    }
}

void APlayerController::SetInputMode(const FInputModeDataBase& InData)
{
    InputMode = InData.Kind;
}

void APlayerController::BuildInputStack(TArray<UInputComponent*>& OutStack) const
{
    // Emptied first, so a caller may reuse its array and gets an empty stack when there is no pawn
    // input.
    OutStack.Reset();
    const APawn* Controlled = GetPawn();
    UInputComponent* PawnInput = Controlled != nullptr ? Controlled->InputComponent.Get() : nullptr;
    if (PawnInput != nullptr && PawnInput->IsRegistered())
    {
        OutStack.Add(PawnInput);
    }
}

void APlayerController::PlayerTick(float DeltaTime)
{
    if (UPlayerInput* Input = PlayerInput.Get())
    {
        TArray<UInputComponent*> InputStack;
        BuildInputStack(InputStack);
        // Must run before UpdateRotation: the handlers called here fill RotationInput, and in the
        // other order their look input would take effect a tick late.
        Input->ProcessInputStack(InputStack, DeltaTime);
    }
    // Runs even without an input object, so the pawn keeps following the control rotation.
    UpdateRotation(DeltaTime);
}

void APlayerController::UpdateCameraManager(float DeltaSeconds)
{
    if (APlayerCameraManager* Camera = PlayerCameraManager.Get())
    {
        Camera->UpdateCamera(DeltaSeconds);
    }
}

void APlayerController::GetPlayerViewPoint(FVector& OutLocation, FRotator& OutRotation) const
{
    // This is the view of the last camera update, so a rotation changed since then does not show
    // yet.
    if (const APlayerCameraManager* Camera = PlayerCameraManager.Get())
    {
        OutLocation = Camera->GetCameraLocation();
        OutRotation = Camera->GetCameraRotation();
        return;
    }
    Super::GetPlayerViewPoint(OutLocation, OutRotation);
}

void APlayerController::TickActor(float DeltaTime, ELevelTick TickType, FActorTickFunction& ThisTickFunction)
{
    // Controllers without a local player skip input and rotation but still get the base tick.
    if (IsLocalController())
    {
        PlayerTick(DeltaTime);
    }
    Super::TickActor(DeltaTime, TickType, ThisTickFunction);
}

void APlayerController::SpawnPlayerCameraManager()
{
    UWorld* World = GetWorld();
    // An existing camera manager is kept, so a repeated call spawns no second one.
    if (World == nullptr || PlayerCameraManager.Get() != nullptr)
    {
        return;
    }
    FActorSpawnParameters Parameters;
    Parameters.Owner = this;
    Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
    UClass* CameraClass = PlayerCameraManagerClass.Get() != nullptr ? PlayerCameraManagerClass.Get()
                                                                    : APlayerCameraManager::StaticClass();
    PlayerCameraManager = World->SpawnActor<APlayerCameraManager>(CameraClass, Parameters);
    if (APlayerCameraManager* Camera = PlayerCameraManager.Get())
    {
        // Makes this controller the first view target; possession can move the view to the pawn
        // later.
        Camera->InitializeFor(this);
    }
}

void APlayerController::PostInitializeComponents()
{
    Super::PostInitializeComponents();
    SpawnPlayerCameraManager();
    if (UWorld* World = GetWorld())
    {
        World->AddController(this);
    }
}

void APlayerController::EndPlay(EEndPlayReason::Type EndPlayReason)
{
    if (UWorld* World = GetWorld())
    {
        // The world drops the controller for every end reason, matching AddController in
        // PostInitializeComponents.
        World->RemoveController(this);
    }
    // The camera manager and HUD were spawned by this controller and go with it when it is
    // destroyed; other end reasons leave them alone here.
    if (EndPlayReason == EEndPlayReason::Destroyed)
    {
        if (APlayerCameraManager* Camera = PlayerCameraManager.Get())
        {
            Camera->Destroy();
        }
        if (AHUD* HUD = MyHUD.Get())
        {
            HUD->Destroy();
        }
    }
    Super::EndPlay(EndPlayReason);
}

bool APlayerController::ProjectWorldLocationToScreen(const FVector& WorldLocation, FVector2D& ScreenLocation,
                                                     bool /*bPlayerViewportRelative*/) const
{
    const ULocalPlayer* Local = GetLocalPlayer();
    const APlayerCameraManager* Camera = PlayerCameraManager.Get();
    // Projection needs a local player's viewport with a real area as well as a camera view. On
    // this early return ScreenLocation is left unchanged, so callers must check the result before
    // using it.
    if (Local == nullptr || Camera == nullptr || Local->ViewportSize.X <= 0 || Local->ViewportSize.Y <= 0)
    {
        return false;
    }
    // One viewport per player: relative and absolute positions are the same.
    return FViewProjection(Camera->GetCameraCacheView(), Local->ViewportSize).ProjectToScreen(WorldLocation,
                                                                                          ScreenLocation);
}
