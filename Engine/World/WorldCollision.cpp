// The world's collision queries: the refusals every world makes, then its scene's answer (none without a scene).
#include "Collision/CollisionLog.h"
#include "Collision/HitResult.h"
#include "Collision/OverlapResult.h"
#include "World/CollisionSceneInterface.h"
#include "World/World.h"

namespace
{
// What a query reports when it meets nothing: its ends, unless they are not finite.
FHitResult NoHit(const FVector& Start, const FVector& End)
{
    // One bad end drops both: the default hit takes their place, so a caller that reads OutHit
    // after a false return gets no non-finite end copied from the query.
    return !Start.ContainsNaN() && !End.ContainsNaN() ? FHitResult(Start, End) : FHitResult();
}

// Refused queries meet nothing. Ends that are not finite and boxes as swept shapes are faults of the caller and
// are logged; a query too short to measure is refused quietly.
bool IsSweepAccepted(const char* Query, const FVector& Start, const FVector& End, const FCollisionShape& Shape,
                     const FCollisionQueryParams& Params)
{
    // Checked before the shape, and a refusal returns at once, so a box swept between bad ends
    // logs one warning, the one about its ends. One bad component in either end is enough.
    if (Start.ContainsNaN() || End.ContainsNaN())
    {
        UE_LOG(LogCollision, Warning, "%s \"%s\" refused: its ends %s and %s are not finite", Query,
               *Params.TraceTag.ToString(), *Start.ToString(), *End.ToString());
        return false;
    }
    if (Shape.IsBox())
    {
        UE_LOG(LogCollision, Warning, "%s \"%s\" refused: boxes cannot be swept, only spheres and capsules", Query,
               *Params.TraceTag.ToString());
        return false;
    }
    return true;
}

// Counterpart of IsSweepAccepted for shapes that stand still, with the shape rule turned round: a
// box passes here and a line is refused.
bool IsOverlapAccepted(const char* Query, const FVector& Pos, const FCollisionShape& Shape,
                       const FCollisionQueryParams& Params)
{
    if (Pos.ContainsNaN())
    {
        UE_LOG(LogCollision, Warning, "%s \"%s\" refused: its position %s is not finite", Query,
               *Params.TraceTag.ToString(), *Pos.ToString());
        return false;
    }
    // The caller gets the same false as for free space, so the warning is what tells the two
    // apart.
    if (Shape.IsLine())
    {
        UE_LOG(LogCollision, Warning, "%s \"%s\" refused: a line overlaps nothing; give a box, sphere or capsule",
               Query, *Params.TraceTag.ToString());
        return false;
    }
    return true;
}

// Shared by the single line trace and the two single sweeps, which differ in the shape and the
// filter they pass. Returns the scene's own answer, or false when the query is refused or the
// world has no scene.
bool SweepSingle(const UWorld& World, const char* Query, FHitResult& OutHit, const FVector& Start,
                 const FVector& End, const FCollisionShape& Shape, const FCollisionQueryFilter& Filter,
                 const FCollisionQueryParams& Params)
{
    // Written before the refusals, so OutHit never keeps a hit from an earlier call. For a box
    // sweep from (0,0,0) to (100,0,0) the answer is false and OutHit is built from those two ends.
    // Start and End are references that are read again below, so they must not refer into OutHit.
    OutHit = NoHit(Start, End);
    const IWorldCollisionScene* Scene = World.GetCollisionScene();
    // The order matters: the check runs first so that a faulty query is logged even in a world
    // without a scene, and the null test must come before the call through Scene.
    return IsSweepAccepted(Query, Start, End, Shape, Params) && Scene != nullptr &&
           Scene->SweepSingle(OutHit, Start, End, Shape, Filter, Params);
}

// SweepSingle without a hit to fill: the same refusals and the same false without a scene, but the
// caller learns only whether the scene's SweepTest met something.
bool SweepTest(const UWorld& World, const char* Query, const FVector& Start, const FVector& End,
               const FCollisionShape& Shape, const FCollisionQueryFilter& Filter, const FCollisionQueryParams& Params)
{
    const IWorldCollisionScene* Scene = World.GetCollisionScene();
    return IsSweepAccepted(Query, Start, End, Shape, Params) && Scene != nullptr &&
           Scene->SweepTest(Start, End, Shape, Filter, Params);
}
}

// ---- Line traces

bool UWorld::LineTraceSingleByChannel(FHitResult& OutHit, const FVector& Start, const FVector& End,
                                      ECollisionChannel TraceChannel, const FCollisionQueryParams& Params,
                                      const FCollisionResponseParams& ResponseParam) const
{
    // A line trace is a sweep with a default-constructed shape, so it shares the refusals and the
    // scene call of the shaped sweeps.
    return SweepSingle(*this, "LineTraceSingleByChannel", OutHit, Start, End, FCollisionShape(),
                       FCollisionQueryFilter::ByChannel(TraceChannel, ResponseParam), Params);
}

bool UWorld::LineTraceTestByChannel(const FVector& Start, const FVector& End, ECollisionChannel TraceChannel,
                                    const FCollisionQueryParams& Params,
                                    const FCollisionResponseParams& ResponseParam) const
{
    return SweepTest(*this, "LineTraceTestByChannel", Start, End, FCollisionShape(),
                     FCollisionQueryFilter::ByChannel(TraceChannel, ResponseParam), Params);
}

bool UWorld::LineTraceMultiByChannel(TArray<FHitResult>& OutHits, const FVector& Start, const FVector& End,
                                     ECollisionChannel TraceChannel, const FCollisionQueryParams& Params,
                                     const FCollisionResponseParams& ResponseParam) const
{
    // Emptied before the checks, so a refused trace leaves an empty array rather than the hits of
    // an earlier call.
    OutHits.Reset();
    const IWorldCollisionScene* Scene = GetCollisionScene();
    // The default shape is here only to satisfy IsSweepAccepted; LineTraceMulti takes none.
    // SweepSingle cannot be reused because it fills one hit, so its order of check, null test and
    // scene call is repeated.
    return IsSweepAccepted("LineTraceMultiByChannel", Start, End, FCollisionShape(), Params) && Scene != nullptr &&
           Scene->LineTraceMulti(OutHits, Start, End, FCollisionQueryFilter::ByChannel(TraceChannel, ResponseParam),
                                 Params);
}

// ---- Sweeps (spheres and capsules stand upright, so Rot changes nothing)

bool UWorld::SweepSingleByChannel(FHitResult& OutHit, const FVector& Start, const FVector& End, const FQuat& Rot,
                                  ECollisionChannel TraceChannel, const FCollisionShape& CollisionShape,
                                  const FCollisionQueryParams& Params,
                                  const FCollisionResponseParams& ResponseParam) const
{
    (void)Rot;
    // Rot can be dropped only while IsSweepAccepted refuses boxes. Accepting them would mean
    // passing the rotation through the shared helpers to the scene, here and in the three other
    // sweeps.
    return SweepSingle(*this, "SweepSingleByChannel", OutHit, Start, End, CollisionShape,
                       FCollisionQueryFilter::ByChannel(TraceChannel, ResponseParam), Params);
}

bool UWorld::SweepTestByChannel(const FVector& Start, const FVector& End, const FQuat& Rot,
                                ECollisionChannel TraceChannel, const FCollisionShape& CollisionShape,
                                const FCollisionQueryParams& Params,
                                const FCollisionResponseParams& ResponseParam) const
{
    (void)Rot;
    return SweepTest(*this, "SweepTestByChannel", Start, End, CollisionShape,
                     FCollisionQueryFilter::ByChannel(TraceChannel, ResponseParam), Params);
}

bool UWorld::SweepSingleByObjectType(FHitResult& OutHit, const FVector& Start, const FVector& End, const FQuat& Rot,
                                     const FCollisionObjectQueryParams& ObjectQueryParams,
                                     const FCollisionShape& CollisionShape,
                                     const FCollisionQueryParams& Params) const
{
    (void)Rot;
    // Filters by the object types asked for instead of by a channel, so there is no ResponseParam
    // to pass; after the filter the path is the same as for SweepSingleByChannel.
    return SweepSingle(*this, "SweepSingleByObjectType", OutHit, Start, End, CollisionShape,
                       FCollisionQueryFilter::ByObjectTypes(ObjectQueryParams), Params);
}

bool UWorld::SweepTestByObjectType(const FVector& Start, const FVector& End, const FQuat& Rot,
                                   const FCollisionObjectQueryParams& ObjectQueryParams,
                                   const FCollisionShape& CollisionShape, const FCollisionQueryParams& Params) const
{
    (void)Rot;
    return SweepTest(*this, "SweepTestByObjectType", Start, End, CollisionShape,
                     FCollisionQueryFilter::ByObjectTypes(ObjectQueryParams), Params);
}

// ---- Overlaps

bool UWorld::OverlapBlockingTestByChannel(const FVector& Pos, const FQuat& Rot, ECollisionChannel TraceChannel,
                                          const FCollisionShape& CollisionShape, const FCollisionQueryParams& Params,
                                          const FCollisionResponseParams& ResponseParam) const
{
    const IWorldCollisionScene* Scene = GetCollisionScene();
    // Rot goes to the scene here, unlike in the sweeps, because boxes are accepted and their turn
    // changes what they cover.
    return IsOverlapAccepted("OverlapBlockingTestByChannel", Pos, CollisionShape, Params) && Scene != nullptr &&
           Scene->OverlapBlockingTest(Pos, Rot, CollisionShape,
                                      FCollisionQueryFilter::ByChannel(TraceChannel, ResponseParam), Params);
}

bool UWorld::OverlapAnyTestByChannel(const FVector& Pos, const FQuat& Rot, ECollisionChannel TraceChannel,
                                     const FCollisionShape& CollisionShape, const FCollisionQueryParams& Params,
                                     const FCollisionResponseParams& ResponseParam) const
{
    const IWorldCollisionScene* Scene = GetCollisionScene();
    // Takes the same filter as OverlapBlockingTestByChannel; the difference lies wholly in which
    // scene method is asked.
    return IsOverlapAccepted("OverlapAnyTestByChannel", Pos, CollisionShape, Params) && Scene != nullptr &&
           Scene->OverlapAnyTest(Pos, Rot, CollisionShape,
                                 FCollisionQueryFilter::ByChannel(TraceChannel, ResponseParam), Params);
}

bool UWorld::OverlapAnyTestByObjectType(const FVector& Pos, const FQuat& Rot,
                                        const FCollisionObjectQueryParams& ObjectQueryParams,
                                        const FCollisionShape& CollisionShape,
                                        const FCollisionQueryParams& Params) const
{
    const IWorldCollisionScene* Scene = GetCollisionScene();
    return IsOverlapAccepted("OverlapAnyTestByObjectType", Pos, CollisionShape, Params) && Scene != nullptr &&
           Scene->OverlapAnyTest(Pos, Rot, CollisionShape, FCollisionQueryFilter::ByObjectTypes(ObjectQueryParams),
                                 Params);
}

bool UWorld::OverlapMultiByChannel(TArray<FOverlapResult>& OutOverlaps, const FVector& Pos, const FQuat& Rot,
                                   ECollisionChannel TraceChannel, const FCollisionShape& CollisionShape,
                                   const FCollisionQueryParams& Params,
                                   const FCollisionResponseParams& ResponseParam) const
{
    // Cleared ahead of the checks: a false from a refusal or for want of a scene then comes with
    // an empty array, never with overlaps left from the previous call.
    OutOverlaps.Reset();
    const IWorldCollisionScene* Scene = GetCollisionScene();
    return IsOverlapAccepted("OverlapMultiByChannel", Pos, CollisionShape, Params) && Scene != nullptr &&
           Scene->OverlapMulti(OutOverlaps, Pos, Rot, CollisionShape,
                               FCollisionQueryFilter::ByChannel(TraceChannel, ResponseParam), Params);
}
