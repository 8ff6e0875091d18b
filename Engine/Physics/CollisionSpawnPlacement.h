// Spawn collision handling against a world's collision scene: is a spot free for the class's root shape?
#pragma once

#include "World/SpawnPlacement.h"

// A spot is free when the template's root component, a primitive with query collision placed there, overlaps
// nothing it blocks on (touching is not overlapping). A template without such a root, or with its actor
// collision off, is free everywhere; so is every spot of a world without bodies. Only the root counts.
class FCollisionSpawnPlacementTest final : public ISpawnPlacementTest
{
public:
    bool IsSpotFree(const UWorld& World, const AActor& Template, const FVector& Location,
                    const FRotator& Rotation) const override;
    // The root's radius in the ground plane: a capsule's or sphere's radius, a box's half diagonal.
    double GetPlacementRadius(const AActor& Template) const override;
};

// SpawnActor uses the test while any world has a collision scene: the scenes tell it when they are made and
// freed. It is installed only where no other test is, and taken out with the last scene only if still installed.
namespace CollisionSpawnPlacement
{
void OnSceneCreated();
void OnSceneDestroyed();
}
