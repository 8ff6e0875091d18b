// Scenario fixtures that spawn a dummy target and an armed test player into a test world.
#pragma once

#include "Core/Vector.h"

class AHCDummyTarget;
class AHCPlayerCharacter;
struct FHCTestWorld;

// A dummy at At without a head bonus (HeadMultiplier 1), after 2 frames.
AHCDummyTarget* SpawnTestDummy(FHCTestWorld& TestWorld, const FVector& At);

// A player of team 0 at At, possessed by a test controller, holding the "TestRifle" with no spread and no recoil,
// after 5 frames.
AHCPlayerCharacter* SpawnArmedTestPlayer(FHCTestWorld& TestWorld, const FVector& At);
