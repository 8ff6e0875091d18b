// Controllers: possession, control rotation, local control, view point and player state.
#include "World/Controller.h"

#include "World/GameModeBase.h"
#include "World/Pawn.h"
#include "World/PawnMovementComponent.h"
#include "World/PlayerController.h"
#include "World/PlayerState.h"
#include "World/World.h"
#include "World/WorldLog.h"

// Links a controller with its pawn and player state, and keeps the rotation the pawn is steered
// by. Possess checks authority and the pawn, then OnPossess releases old links before making the
// new one; SetPawn stores the pawn and keeps the tick order in step. On a client,
// SetLinksFromServer takes over the server's links instead. Destroying the controller lets go of
// the pawn and destroys the player state.
AController::AController()
{
    PrimaryActorTick.bCanEverTick = true;
}

void AController::Possess(APawn* InPawn)
{
    if (!HasAuthority())
    {
        UE_LOG(LogWorld, Warning, "%s cannot possess: only the machine with authority possesses", *GetPathName());
        return;
    }
    if (!IsValid(InPawn) || InPawn->IsActorBeingDestroyed())
    {
        UE_LOG(LogWorld, Warning, "%s cannot possess a pawn that does not exist", *GetPathName());
        return;
    }
    OnPossess(InPawn);
}

void AController::OnPossess(APawn* InPawn)
{
    // The old controller lets go first, because its release calls UnPossessed on this same pawn
    // and would otherwise run after PossessedBy. Possessing the pawn already held releases
    // nothing, yet still resets the control rotation and restarts the pawn.
    if (AController* OldController = InPawn->GetController(); OldController != nullptr && OldController != this)
    {
        OldController->UnPossess();
    }
    if (Pawn.Get() != nullptr && Pawn.Get() != InPawn)
    {
        UnPossess();
    }
    InPawn->PossessedBy(this);
    SetPawn(InPawn);
    SetControlRotation(InPawn->GetActorRotation());
    InPawn->Restart();
}

void AController::UnPossess()
{
    if (Pawn.Get() != nullptr)
    {
        OnUnPossess();
    }
}

void AController::OnUnPossess()
{
    // The pawn is told while this controller still points to it; the link is cleared afterwards.
    if (APawn* OldPawn = Pawn.Get())
    {
        OldPawn->UnPossessed();
    }
    SetPawn(nullptr);
}

void AController::SetPawn(APawn* InPawn)
{
    // The old pawn's movement must drop its prerequisite before Pawn is overwritten, or it would
    // go on waiting for this controller's tick.
    if (APawn* OldPawn = Pawn.Get())
    {
        if (UPawnMovementComponent* Movement = OldPawn->GetMovementComponent())
        {
            Movement->PrimaryComponentTick.RemovePrerequisite(this, PrimaryActorTick);
        }
    }
    Pawn = InPawn;
    if (InPawn != nullptr)
    {
        if (UPawnMovementComponent* Movement = InPawn->GetMovementComponent())
        {
            Movement->PrimaryComponentTick.AddPrerequisite(this, PrimaryActorTick);
        }
    }
}

void AController::SetControlRotation(const FRotator& NewRotation)
{
    // A refused rotation leaves the previous one in force.
    if (NewRotation.ContainsNaN())
    {
        UE_LOG(LogWorld, Warning, "%s refused a control rotation that is not finite", *GetPathName());
        return;
    }
    ControlRotation = NewRotation;
}

bool AController::IsLocalController() const
{
    const ENetMode Mode = GetNetMode();
    if (Mode == NM_Standalone)
    {
        return true;
    }
    if (Mode == NM_Client && GetLocalRole() == ROLE_AutonomousProxy)
    {
        return true;
    }
    // With authority, an autonomous remote role means that a client drives this controller, so it
    // is not local here. A server's AI controller, whose remote role is not autonomous, is local.
    return GetLocalRole() == ROLE_Authority && GetRemoteRole() != ROLE_AutonomousProxy;
}

bool AController::IsPlayerController() const
{
    return IsA<APlayerController>();
}

void AController::GetPlayerViewPoint(FVector& OutLocation, FRotator& OutRotation) const
{
    if (const APawn* Controlled = Pawn.Get())
    {
        OutLocation = Controlled->GetPawnViewLocation();
    }
    else
    {
        OutLocation = GetActorLocation();
    }
    OutRotation = GetControlRotation();
}

void AController::SetLinksFromServer(APawn* InPawn, APlayerState* InPlayerState)
{
    PlayerState = InPlayerState;
    // An unchanged pawn returns early, so repeated updates do not restart it.
    if (InPawn == Pawn.Get())
    {
        return;
    }
    if (InPawn == nullptr)
    {
        UnPossess();
        return;
    }
    // The roles are saved and written back around OnPossess, so possession cannot alter them.
    // OnPossess is called directly because Possess refuses to run without authority.
    const ENetRole PawnRole = InPawn->GetLocalRole();
    const ENetRole PawnRemoteRole = InPawn->GetRemoteRole();
    OnPossess(InPawn);
    InPawn->SetRole(PawnRole);
    InPawn->SetRemoteRole(PawnRemoteRole);
}

void AController::InitPlayerState()
{
    UWorld* World = GetWorld();
    // An existing player state is kept, so a second call spawns nothing.
    if (World == nullptr || PlayerState.Get() != nullptr)
    {
        return;
    }
    const AGameModeBase* GameMode = World->GetAuthGameMode();
    UClass* StateClass = GameMode != nullptr && GameMode->PlayerStateClass.Get() != nullptr
                             ? GameMode->PlayerStateClass.Get()
                             : APlayerState::StaticClass();
    FActorSpawnParameters Parameters;
    Parameters.Owner = this;
    // A player state must not fail to spawn because the spot is blocked.
    Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
    PlayerState = World->SpawnActor<APlayerState>(StateClass, Parameters);
}

void AController::PostInitializeComponents()
{
    Super::PostInitializeComponents();
    // A client does not spawn its own; it receives the server's through SetLinksFromServer.
    if (bWantsPlayerState && GetNetMode() != NM_Client)
    {
        InitPlayerState();
    }
}

void AController::EndPlay(EEndPlayReason::Type EndPlayReason)
{
    // For any other end reason the pawn link and the player state are left as they are.
    if (EndPlayReason == EEndPlayReason::Destroyed)
    {
        UnPossess();
        if (APlayerState* OwnState = PlayerState.Get())
        {
            OwnState->Destroy();
        }
    }
    Super::EndPlay(EndPlayReason);
}
