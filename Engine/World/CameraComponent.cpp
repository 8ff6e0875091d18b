// The camera component's view, turned by the pawn's control rotation when asked to.
#include "World/CameraComponent.h"

#include "World/Controller.h"
#include "World/Pawn.h"

// Fills a view from the component's world placement and field of view, first turning the component
// itself to the pawn's view rotation when that is asked for and a local player controls the pawn.
void UCameraComponent::GetCameraView(float DeltaTime, FMinimalViewInfo& DesiredView)
{
    (void)DeltaTime;
    if (bUsePawnControlRotation)
    {
        const APawn* Pawn = Cast<APawn>(GetOwner());
        const AController* Controller = Pawn != nullptr ? Pawn->GetController() : nullptr;
        if (Controller != nullptr && Controller->IsLocalPlayerController())
        {
            const FRotator ViewRotation = Pawn->GetViewRotation();
            // Skips the world rotation update when the camera already faces that way.
            if (!ViewRotation.Equals(GetComponentRotation()))
            {
                SetWorldRotation(ViewRotation);
            }
        }
    }
    DesiredView.Location = GetComponentLocation();
    DesiredView.Rotation = GetComponentRotation();
    DesiredView.FOV = FieldOfView;
}
