// Spawn collision handling: the collision layer's test of a spawn spot, and the search for a free spot nearby.
#pragma once

#include "Core/Rotator.h"
#include "Core/Vector.h"
#include "World/EngineTypes.h"

class AActor;
class UWorld;

// What the collision layer answers about spawning an actor somewhere. The template is the class default object
// of the class being spawned (its root component as constructed).
class ISpawnPlacementTest
{
public:
    virtual ~ISpawnPlacementTest() = default;
    // True when the template's blocking collision, placed at Location and Rotation, meets nothing it blocks on.
    virtual bool IsSpotFree(const UWorld& World, const AActor& Template, const FVector& Location,
                            const FRotator& Rotation) const = 0;
    // The template's collision radius in the ground plane (0 without collision): how far apart the search for a
    // free spot places its candidates.
    virtual double GetPlacementRadius(const AActor& Template) const = 0;
};

// The test SpawnActor uses; without one (until the collision layer installs its own) every spot is free. The
// test is not owned; null restores the default.
void SetSpawnPlacementTest(const ISpawnPlacementTest* Test);
const ISpawnPlacementTest* GetSpawnPlacementTest();

// Where to spawn under Handling: true with OutLocation when the actor may spawn. AlwaysSpawn keeps the spot.
// DontSpawnIfColliding refuses a blocked spot. AdjustIfPossibleButAlwaysSpawn keeps a free spot; for a blocked
// one it tries rings of 8, 16, 24 and 32 candidates around it in the ground plane, 2.1 placement radii apart,
// starting toward +X, takes the first free one, and otherwise keeps the blocked spot.
bool FindSpawnLocation(const UWorld& World, const AActor& Template, const FVector& Location, const FRotator& Rotation,
                       ESpawnActorCollisionHandlingMethod Handling, FVector& OutLocation);
