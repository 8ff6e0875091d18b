// Actors of the weapon, rewind and metrics scenarios: a possessed player character and a blocking wall.
#pragma once

#include "Core/Vector.h"

class AActor;
class AHCPlayerCharacter;
struct FHCTestWorld;

// A player character at At with no rotation, possessed by a test controller, without any frame; null when the
// spawn fails.
AHCPlayerCharacter* SpawnPlayerAt(FHCTestWorld& TestWorld, const FVector& At);

// A plain actor whose root is a "BlockAll" box "Wall" of extent (20, 500, 300) at (X, 0, 100): its near face lies
// at X - 20. Null when the spawn fails.
AActor* SpawnTestWall(FHCTestWorld& TestWorld, double X);
