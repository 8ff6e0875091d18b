// FWorldCollisionScene: a world's collision bodies answering the world's queries and its spawn placement.
#pragma once

#include "Physics/CollisionScene.h"
#include "World/CollisionSceneInterface.h"

class UWorld;

// The scene a world owns once its first primitive component registers: the bodies of the world's primitive
// components, and the world's queries answered with the components and actors they met. A spawn spot is free
// when the template's root component, a primitive with query collision placed there, overlaps nothing it blocks
// on (touching is not overlapping); a template without such a root, or with its actor collision off, is free
// everywhere. Only the root counts.
class FWorldCollisionScene final : public IWorldCollisionScene
{
public:
    FCollisionScene& GetBodies() { return Bodies; }
    const FCollisionScene& GetBodies() const { return Bodies; }

    bool SweepSingle(FHitResult& OutHit, const FVector& Start, const FVector& End, const FCollisionShape& Shape,
                     const FCollisionQueryFilter& Filter, const FCollisionQueryParams& Params) const override;
    bool SweepTest(const FVector& Start, const FVector& End, const FCollisionShape& Shape,
                   const FCollisionQueryFilter& Filter, const FCollisionQueryParams& Params) const override;
    bool LineTraceMulti(TArray<FHitResult>& OutHits, const FVector& Start, const FVector& End,
                        const FCollisionQueryFilter& Filter, const FCollisionQueryParams& Params) const override;
    bool OverlapBlockingTest(const FVector& Pos, const FQuat& Rot, const FCollisionShape& Shape,
                             const FCollisionQueryFilter& Filter, const FCollisionQueryParams& Params) const override;
    bool OverlapAnyTest(const FVector& Pos, const FQuat& Rot, const FCollisionShape& Shape,
                        const FCollisionQueryFilter& Filter, const FCollisionQueryParams& Params) const override;
    bool OverlapMulti(TArray<FOverlapResult>& OutOverlaps, const FVector& Pos, const FQuat& Rot,
                      const FCollisionShape& Shape, const FCollisionQueryFilter& Filter,
                      const FCollisionQueryParams& Params) const override;

    bool IsSpawnSpotFree(const AActor& Template, const FVector& Location, const FRotator& Rotation) const override;
    // The root's radius in the ground plane: a capsule's or sphere's radius, a box's half diagonal.
    double GetSpawnPlacementRadius(const AActor& Template) const override;

private:
    FHitResult ToHitResult(const FCollisionSceneHit& SceneHit) const;
    UPrimitiveComponent* ComponentOf(FCollisionBodyHandle Body) const;

    FCollisionScene Bodies;
};

// The bodies of World's collision scene, or null while it has none (or has a scene of another kind).
FCollisionScene* FindCollisionBodies(const UWorld& World);
// The bodies of World's collision scene, made (and given to the world, in place of a scene of another kind) with
// the first body.
FCollisionScene& FindOrAddCollisionBodies(UWorld& World);
