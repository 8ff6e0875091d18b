// Building the shared test weapon definitions and handing them to a player.
#include "HCScenarioWeapons.h"

#include "HCPlayerCharacter.h"
#include "HCWeaponComponent.h"

// Weapon definitions are built by passing them by value through small modifiers, so calls can be
// nested, as in WithFalloffOutOfReach(MakeSteadyRifle()), and the caller's own definition stays
// unchanged. ArmWithDefinition then puts the result on a player's weapon.
FHCWeaponDefinition WithoutSpreadOrKick(FHCWeaponDefinition Definition)
{
    Definition.SpreadBaseDeg = 0.0f;
    Definition.SpreadMaxDeg = 0.0f;
    Definition.RecoilKicks = {FVector2D(0.0, 0.0)};
    return Definition;
}

FHCWeaponDefinition WithFalloffOutOfReach(FHCWeaponDefinition Definition)
{
    Definition.FalloffStartCm = 100000.0f;
    Definition.FalloffEndCm = 200000.0f;
    return Definition;
}

FHCWeaponDefinition MakeSteadyRifle()
{
    FHCWeaponDefinition Definition = WithoutSpreadOrKick(FHCWeaponDefinition());
    Definition.SpreadPerShotDeg = 0.0f;
    return Definition;
}

void ArmWithDefinition(AHCPlayerCharacter* Player, const FHCWeaponDefinition& Definition)
{
    UHCWeaponComponent* Weapon = Player->GetWeapon();
    Weapon->Definition = Definition;
    // Setting the field comes first, since ApplyDefinition takes no argument and works from what
    // the weapon holds.
    Weapon->ApplyDefinition();
}
