// Spawn collision handling: the search for a free spot near a blocked one, against the world's own collision scene.
#pragma once

#include "Core/Rotator.h"
#include "Core/Vector.h"
#include "World/EngineTypes.h"

class AActor;
class UWorld;

// Where to spawn under Handling: true with OutLocation when the actor may spawn. The world's collision scene
// judges the spots (a world without one has every spot free); the template is the class default object of the
// class being spawned. AlwaysSpawn keeps the spot. DontSpawnIfColliding refuses a blocked spot.
// AdjustIfPossibleButAlwaysSpawn keeps a free spot; for a blocked one it tries rings of 8, 16, 24 and 32
// candidates around it in the ground plane, 2.1 placement radii apart, starting toward +X, takes the first free
// one, and otherwise keeps the blocked spot.
bool FindSpawnLocation(const UWorld& World, const AActor& Template, const FVector& Location, const FRotator& Rotation,
                       ESpawnActorCollisionHandlingMethod Handling, FVector& OutLocation);
