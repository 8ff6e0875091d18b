// Each world's collision scene: made with the world's first body, freed with the world.
#include "Physics/CollisionScene.h"
#include "Physics/CollisionSpawnPlacement.h"
#include "World/World.h"

FCollisionScene& UWorld::GetOrCreateCollisionScene()
{
    if (CollisionScene == nullptr)
    {
        CollisionScene.reset(new FCollisionScene());
        CollisionSpawnPlacement::OnSceneCreated();
    }
    return *CollisionScene;
}

void FCollisionSceneDeleter::operator()(FCollisionScene* Scene) const
{
    delete Scene;
    CollisionSpawnPlacement::OnSceneDestroyed();
}
