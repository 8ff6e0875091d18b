// Shared by the presentation scenarios: the shot origin at the player's eye and a server shot straight ahead.
#pragma once

#include "Core/Vector.h"

class AHCPlayerCharacter;

// The character's location raised to its eye height (74 cm).
FVector EyeShotOrigin(const AHCPlayerCharacter* Player);

// A server shot from the eye along +X, not aiming, without kick output or rewind; whether it was accepted.
bool FireServerShotAhead(AHCPlayerCharacter* Player);
