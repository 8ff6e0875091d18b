// Pawns: possession, local control, input component, view point, facing and movement input.
#include "World/Pawn.h"

#include "World/AIController.h"
#include "World/Controller.h"
#include "World/PawnMovementComponent.h"
#include "World/PlayerController.h"
#include "World/PlayerState.h"
#include "World/World.h"

// Covers the pawn's side of possession and the state that comes and goes with it. PossessedBy
// records the controller, owner and player state; for a local player PawnClientRestart then builds
// the input component, and UnPossessed takes all of this down again. Movement input gathers in a
// pending vector through AddMovementInput until ConsumeMovementInputVector takes it. Yaw, pitch
// and roll input is handed to the player controller instead, and its updated rotation comes back
// through FaceRotation.
APawn::APawn()
{
    AIControllerClass = AAIController::StaticClass();
    bReplicates = true;
}

bool APawn::IsLocallyControlled() const
{
    const AController* Current = Controller.Get();
    return Current != nullptr && Current->IsLocalController();
}

void APawn::SetPlayerState(APlayerState* NewPlayerState)
{
    PlayerState = NewPlayerState;
}

void APawn::SpawnDefaultController()
{
    UWorld* World = GetWorld();
    // A pawn that already has a controller keeps it, so a second call does nothing, and machines
    // without authority never spawn one.
    if (Controller.Get() != nullptr || !HasAuthority() || World == nullptr || AIControllerClass.Get() == nullptr)
    {
        return;
    }
    FActorSpawnParameters Parameters;
    Parameters.Instigator = this;
    // The controller appears at the pawn's own location, so a collision test must not be able to
    // refuse the spawn.
    Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
    if (AController* NewController =
            World->SpawnActor<AController>(AIControllerClass.Get(), GetActorLocation(), GetActorRotation(), Parameters))
    {
        NewController->Possess(this);
    }
}

void APawn::PossessedBy(AController* NewController)
{
    Controller = NewController;
    SetOwner(NewController);
    PlayerState = NewController != nullptr ? NewController->GetPlayerState() : nullptr;
    // A standalone world has no client copy that could take the autonomous role. Pawns of
    // controllers that are not player controllers leave the role alone.
    if (Cast<APlayerController>(NewController) != nullptr && GetNetMode() != NM_Standalone)
    {
        SetAutonomousProxy(true);
    }
}

void APawn::UnPossessed()
{
    // Destroying the component also empties InputComponent, which PawnClientRestart tests; the
    // next local player therefore gets a new component with fresh bindings.
    DestroyPlayerInputComponent();
    SetAutonomousProxy(false);
    PlayerState = nullptr;
    SetOwner(nullptr);
    Controller = nullptr;
}

void APawn::Restart()
{
    if (UPawnMovementComponent* Movement = GetMovementComponent())
    {
        Movement->StopMovementImmediately();
    }
    // Called only to clear the pending input; the dropped vector still becomes the last input
    // vector.
    ConsumeMovementInputVector();
}

void APawn::PawnClientRestart()
{
    Restart();
    const APlayerController* PlayerController = Cast<APlayerController>(GetController());
    // Restart has already run at this point, so a repeated call still stops the pawn, but an
    // existing component is kept and its handlers are not bound twice.
    if (PlayerController == nullptr || !PlayerController->IsLocalController() || InputComponent.Get() != nullptr)
    {
        return;
    }
    UClass* ComponentClass = OverrideInputComponentClass.Get() != nullptr ? OverrideInputComponentClass.Get()
                                                                          : UInputComponent::StaticClass();
    UInputComponent* Made = NewObject<UInputComponent>(this, ComponentClass, "PawnInputComponent0");
    InputComponent = Made;
    // Handlers are bound before registration because BuildInputStack takes only registered
    // components, so the stack never sees this one half set up.
    SetupPlayerInputComponent(Made);
    Made->RegisterComponent();
}

void APawn::SetupPlayerInputComponent(UInputComponent*)
{
}

void APawn::DestroyPlayerInputComponent()
{
    if (UInputComponent* Existing = InputComponent.Get())
    {
        Existing->DestroyComponent();
    }
    InputComponent = nullptr;
}

FVector APawn::GetPawnViewLocation() const
{
    return GetActorLocation() + FVector(0.0, 0.0, BaseEyeHeight);
}

FRotator APawn::GetViewRotation() const
{
    const AController* Current = Controller.Get();
    return Current != nullptr ? Current->GetControlRotation() : GetActorRotation();
}

void APawn::GetActorEyesViewPoint(FVector& OutLocation, FRotator& OutRotation) const
{
    OutLocation = GetPawnViewLocation();
    OutRotation = GetViewRotation();
}

void APawn::FaceRotation(FRotator NewControlRotation, float DeltaTime)
{
    (void)DeltaTime;
    if (!bUseControllerRotationPitch && !bUseControllerRotationYaw && !bUseControllerRotationRoll)
    {
        return;
    }
    const FRotator Current = GetActorRotation();
    // Axes that are switched off keep the pawn's own value. With the default flags, a control
    // rotation of pitch 20, yaw 90 on a pawn at pitch 0, yaw 45 gives pitch 0, yaw 90.
    if (!bUseControllerRotationPitch)
    {
        NewControlRotation.Pitch = Current.Pitch;
    }
    if (!bUseControllerRotationYaw)
    {
        NewControlRotation.Yaw = Current.Yaw;
    }
    if (!bUseControllerRotationRoll)
    {
        NewControlRotation.Roll = Current.Roll;
    }
    if (NewControlRotation != Current)
    {
        SetActorRotation(NewControlRotation);
    }
}

FVector APawn::GetVelocity() const
{
    const UPawnMovementComponent* Movement = GetMovementComponent();
    return Movement != nullptr ? Movement->Velocity : Super::GetVelocity();
}

void APawn::AddMovementInput(FVector WorldDirection, float ScaleValue)
{
    // The vector is a running sum, so a single NaN would spoil all input gathered until the next
    // consume.
    if (ScaleValue != 0.0f && FMath::IsFinite(ScaleValue) && !WorldDirection.ContainsNaN())
    {
        ControlInputVector += WorldDirection * ScaleValue;
    }
}

FVector APawn::ConsumeMovementInputVector()
{
    // The copy must come before the clear. Consuming twice without new input returns zero and
    // leaves the last input at zero too.
    LastControlInputVector = ControlInputVector;
    ControlInputVector = FVector::ZeroVector;
    return LastControlInputVector;
}

void APawn::AddControllerYawInput(float Value)
{
    APlayerController* Player = Cast<APlayerController>(Controller.Get());
    // A server also holds the controllers of remote players; those pass the cast but not the local
    // test, so their input is ignored here.
    if (Value != 0.0f && Player != nullptr && Player->IsLocalPlayerController())
    {
        Player->AddYawInput(Value);
    }
}

void APawn::AddControllerPitchInput(float Value)
{
    APlayerController* Player = Cast<APlayerController>(Controller.Get());
    if (Value != 0.0f && Player != nullptr && Player->IsLocalPlayerController())
    {
        Player->AddPitchInput(Value);
    }
}

void APawn::AddControllerRollInput(float Value)
{
    APlayerController* Player = Cast<APlayerController>(Controller.Get());
    if (Value != 0.0f && Player != nullptr && Player->IsLocalPlayerController())
    {
        Player->AddRollInput(Value);
    }
}

void APawn::EndPlay(EEndPlayReason::Type EndPlayReason)
{
    // Other end reasons leave the possession as it is. The controller lets go before the base
    // class ends play.
    if (EndPlayReason == EEndPlayReason::Destroyed || EndPlayReason == EEndPlayReason::RemovedFromWorld)
    {
        if (AController* Current = Controller.Get())
        {
            Current->UnPossess();
        }
    }
    Super::EndPlay(EndPlayReason);
}
