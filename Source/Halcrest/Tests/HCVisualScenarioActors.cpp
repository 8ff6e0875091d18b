// The presentation scenarios' shot helpers.
#include "HCVisualScenarioActors.h"

#include "HCPlayerCharacter.h"
#include "HCWeaponComponent.h"

namespace
{
// Fires a weapon through its server-side path from a point 74 cm above the character's location,
// without input or a camera.
constexpr double EyeHeightCm = 74.0;
}

FVector EyeShotOrigin(const AHCPlayerCharacter* Player)
{
    return Player->GetActorLocation() + FVector(0.0, 0.0, EyeHeightCm);
}

bool FireServerShotAhead(AHCPlayerCharacter* Player)
{
    UHCWeaponComponent* Weapon = Player->GetWeapon();
    // A character without a weapon gives false, the same answer as a refused shot.
    return Weapon != nullptr &&
           Weapon->TryServerShot(EyeShotOrigin(Player), FVector(1.0, 0.0, 0.0), false, nullptr, -1.0f);
}
