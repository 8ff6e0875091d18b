// IWorldCollisionScene: what a world asks of its collision scene, which a module below the game (Physics) provides.
#pragma once

#include "Collision/CollisionQueryFilter.h"
#include "Collision/CollisionQueryParams.h"
#include "Collision/CollisionShape.h"
#include "Collision/HitResult.h"
#include "Collision/OverlapResult.h"
#include "Core/Array.h"
#include "Core/Quat.h"
#include "Core/Rotator.h"
#include "Core/Vector.h"

class AActor;

// A world owns at most one scene (UWorld::SetCollisionScene); the world's queries reach it after the world has
// refused the ones it must refuse (ends or positions that are not finite, boxes as swept shapes, lines as overlap
// shapes), so a scene sees only queries it can answer. Hits and overlaps name the component and actor met.
class IWorldCollisionScene
{
public:
    virtual ~IWorldCollisionScene() = default;

    // The nearest blocking hit (a start inside a body is a hit at distance 0); OutHit is left alone when none.
    virtual bool SweepSingle(FHitResult& OutHit, const FVector& Start, const FVector& End, const FCollisionShape& Shape,
                             const FCollisionQueryFilter& Filter, const FCollisionQueryParams& Params) const = 0;
    virtual bool SweepTest(const FVector& Start, const FVector& End, const FCollisionShape& Shape,
                           const FCollisionQueryFilter& Filter, const FCollisionQueryParams& Params) const = 0;
    // The overlaps met before the first block, then the block; true when it ends with a block.
    virtual bool LineTraceMulti(TArray<FHitResult>& OutHits, const FVector& Start, const FVector& End,
                                const FCollisionQueryFilter& Filter, const FCollisionQueryParams& Params) const = 0;
    virtual bool OverlapBlockingTest(const FVector& Pos, const FQuat& Rot, const FCollisionShape& Shape,
                                     const FCollisionQueryFilter& Filter,
                                     const FCollisionQueryParams& Params) const = 0;
    virtual bool OverlapAnyTest(const FVector& Pos, const FQuat& Rot, const FCollisionShape& Shape,
                                const FCollisionQueryFilter& Filter, const FCollisionQueryParams& Params) const = 0;
    // Every overlapped component that blocks or overlaps the query; true when any blocks.
    virtual bool OverlapMulti(TArray<FOverlapResult>& OutOverlaps, const FVector& Pos, const FQuat& Rot,
                              const FCollisionShape& Shape, const FCollisionQueryFilter& Filter,
                              const FCollisionQueryParams& Params) const = 0;

    // Spawn placement. The template is the class default object of the class being spawned (its root component
    // as constructed). True when its blocking collision, placed at Location and Rotation, meets nothing it
    // blocks on.
    virtual bool IsSpawnSpotFree(const AActor& Template, const FVector& Location, const FRotator& Rotation) const = 0;
    // The template's collision radius in the ground plane (0 without collision): how far apart the search for a
    // free spot places its candidates.
    virtual double GetSpawnPlacementRadius(const AActor& Template) const = 0;
};
