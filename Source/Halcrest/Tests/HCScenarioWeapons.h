// Weapon definitions shared by the scenarios and the game tests: the steady "TestRifle" and its building blocks.
#pragma once

#include "HCWeaponDefinition.h"

class AHCPlayerCharacter;

// Definition with its spread held at zero (base and cap) and a single (0, 0) recoil kick; its spread growth per
// shot stays as it is.
FHCWeaponDefinition WithoutSpreadOrKick(FHCWeaponDefinition Definition);

// Definition whose damage falloff runs from 1 km to 2 km, beyond every scenario's shots.
FHCWeaponDefinition WithFalloffOutOfReach(FHCWeaponDefinition Definition);

// The "TestRifle" that shoots exactly along its aim and never kicks: no spread, no spread growth, one (0, 0) kick.
FHCWeaponDefinition MakeSteadyRifle();

// Gives Player's weapon Definition and applies it.
void ArmWithDefinition(AHCPlayerCharacter* Player, const FHCWeaponDefinition& Definition);
