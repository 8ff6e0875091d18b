// The camera manager: view targets, the cached view and the view-rotation limits.
#include "World/PlayerCameraManager.h"

#include "Core/MathUtility.h"
#include "World/Pawn.h"
#include "World/PlayerController.h"

// Keeps a player's view target and the view last taken from it. UpdateCamera rebuilds the cached
// view, and the getters return that cache until the next update. InitializeFor fills the location
// and rotation at once, so there is a usable view before the first update.
void APlayerCameraManager::InitializeFor(APlayerController* PlayerController)
{
    PCOwner = PlayerController;
    SetViewTarget(PlayerController);
    CameraCache.FOV = DefaultFOV;
    if (PlayerController != nullptr)
    {
        PlayerController->GetActorEyesViewPoint(CameraCache.Location, CameraCache.Rotation);
    }
}

void APlayerCameraManager::SetViewTarget(AActor* NewTarget)
{
    ViewTarget = NewTarget;
}

AActor* APlayerCameraManager::GetViewTarget() const
{
    // A target being destroyed is skipped here but stays stored, so the fallback is worked out
    // anew on each call.
    if (AActor* Target = ViewTarget.Get(); Target != nullptr && !Target->IsActorBeingDestroyed())
    {
        return Target;
    }
    APlayerController* Owner = PCOwner.Get();
    if (Owner == nullptr)
    {
        return nullptr;
    }
    if (APawn* Pawn = Owner->GetPawn())
    {
        return Pawn;
    }
    return Owner;
}

void APlayerCameraManager::UpdateCamera(float DeltaTime)
{
    FMinimalViewInfo View;
    View.FOV = DefaultFOV;
    if (AActor* Target = GetViewTarget())
    {
        Target->CalcCamera(DeltaTime, View);
    }
    CameraCache = View;
}

void APlayerCameraManager::ProcessViewRotation(float DeltaTime, FRotator& OutViewRotation, FRotator& OutDeltaRotation)
{
    (void)DeltaTime;
    OutViewRotation += OutDeltaRotation;
    OutDeltaRotation = FRotator::ZeroRotator;
    // The clamp treats pitch as an angle: 350 means -10, lies within the default limits, and is
    // stored as 350 again by Clamp.
    OutViewRotation.Pitch =
        FMath::ClampAngle(OutViewRotation.Pitch, static_cast<double>(ViewPitchMin), static_cast<double>(ViewPitchMax));
    OutViewRotation = OutViewRotation.Clamp();
}
