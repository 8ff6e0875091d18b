// Scenario fixtures that spawn a dummy target and an armed test player into a test world, and toughen a dummy.
#pragma once

#include "Core/Vector.h"

class AHCDummyTarget;
class AHCPlayerCharacter;
struct FHCTestWorld;

// A dummy at At without a head bonus (HeadMultiplier 1), after 2 frames.
AHCDummyTarget* SpawnTestDummy(FHCTestWorld& TestWorld, const FVector& At);

// Raises Dummy's max health to MaxHealth and refills its health and shield.
void RefillDummyWithMaxHealth(AHCDummyTarget* Dummy, float MaxHealth);

// A player of team 0 at At, possessed by a test controller, holding the "TestRifle" with no spread and no recoil,
// after 5 frames.
AHCPlayerCharacter* SpawnArmedTestPlayer(FHCTestWorld& TestWorld, const FVector& At);
