// Telling the two reports of a projectile weapon's shot event apart, for the shot's sound, kick and effects.
#pragma once

#include "Core/Vector.h"

class UHCWeaponComponent;

// A projectile weapon raises its shot event twice: when it fires (End 100 cm along the flight) and when the
// projectile lands. False only for that landing report (End more than 105 cm from Origin on a projectile weapon);
// true for every other event, also without a weapon.
bool IsShotFiringEvent(const UHCWeaponComponent* Weapon, const FVector& Origin, const FVector& End);
