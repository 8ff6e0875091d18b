// The HUD's owner and owning pawn.
#include "World/HUD.h"

#include "World/PlayerController.h"

APlayerController* AHUD::GetOwningPlayerController() const
{
    return Cast<APlayerController>(GetOwner());
}

APawn* AHUD::GetOwningPawn() const
{
    const APlayerController* Controller = GetOwningPlayerController();
    return Controller != nullptr ? Controller->GetPawn() : nullptr;
}
