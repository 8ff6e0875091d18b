// The world's collision queries: traces, sweeps and overlaps against its scene, reported with components and actors.
#include "Physics/CollisionLog.h"
#include "Physics/CollisionScene.h"
#include "Physics/HitResult.h"
#include "Physics/OverlapResult.h"
#include "Physics/PrimitiveComponent.h"
#include "World/World.h"

namespace
{
// What a query reports when it meets nothing: its ends, unless they are not finite.
FHitResult NoHit(const FVector& Start, const FVector& End)
{
    // ContainsNaN is also true for infinite components. One bad end is enough to fall back to a
    // default result, so neither end is then copied into what the caller reads.
    return !Start.ContainsNaN() && !End.ContainsNaN() ? FHitResult(Start, End) : FHitResult();
}

// Refused queries meet nothing. Ends that are not finite and boxes as swept shapes are faults of the caller and
// are logged; a query too short to measure is refused quietly.
bool IsSweepAccepted(const char* Query, const FVector& Start, const FVector& End, const FCollisionShape& Shape,
                     const FCollisionQueryParams& Params)
{
    // Runs before the shape test, so a query with both faults logs only this one. Query and
    // TraceTag are there to let the log reader find the calling code.
    if (Start.ContainsNaN() || End.ContainsNaN())
    {
        UE_LOG(LogCollision, Warning, "%s \"%s\" refused: its ends %s and %s are not finite", Query,
               *Params.TraceTag.ToString(), *Start.ToString(), *End.ToString());
        return false;
    }
    // Only boxes are turned away here. A line shape must pass, because the line traces go through
    // this same check with a default-made shape.
    if (Shape.IsBox())
    {
        UE_LOG(LogCollision, Warning, "%s \"%s\" refused: boxes cannot be swept, only spheres and capsules", Query,
               *Params.TraceTag.ToString());
        return false;
    }
    return true;
}

// The shape rule is the reverse of the one for sweeps: a box is accepted, since an overlap hands
// its rotation on to the scene, while a line is refused.
bool IsOverlapAccepted(const char* Query, const FVector& Pos, const FCollisionShape& Shape,
                       const FCollisionQueryParams& Params)
{
    if (Pos.ContainsNaN())
    {
        UE_LOG(LogCollision, Warning, "%s \"%s\" refused: its position %s is not finite", Query,
               *Params.TraceTag.ToString(), *Pos.ToString());
        return false;
    }
    // A default-made FCollisionShape is a line, so a caller who forgot to fill in the shape ends
    // here with a warning.
    if (Shape.IsLine())
    {
        UE_LOG(LogCollision, Warning, "%s \"%s\" refused: a line overlaps nothing; give a box, sphere or capsule",
               Query, *Params.TraceTag.ToString());
        return false;
    }
    return true;
}

// Bodies are named by handle, and the handle is looked up on every call. The result is null when
// the scene has no body for the handle or when the body's description names no component, so
// callers must test it.
UPrimitiveComponent* ComponentOf(const FCollisionScene& Scene, FCollisionBodyHandle Body)
{
    const FCollisionBodyDesc* Desc = Scene.GetBody(Body);
    return Desc != nullptr ? Desc->Component : nullptr;
}

// The scene's hit holds the geometry and a body handle; this copies the geometry and resolves the
// handle into a component and its actor. It has to run against the scene that produced the hit,
// while the body is still in it.
FHitResult ToHitResult(const FCollisionScene& Scene, const FCollisionSceneHit& SceneHit)
{
    FHitResult Hit = SceneHit.Hit;
    UPrimitiveComponent* Component = ComponentOf(Scene, SceneHit.Body);
    Hit.Component = Component;
    // Without a component there is no owner to ask, so the hit keeps its geometry but names no
    // actor.
    Hit.HitObjectHandle = Component != nullptr ? Component->GetOwner() : nullptr;
    return Hit;
}

// The common path of the single-hit queries, by channel or by object type: reset the result, check
// the arguments, ask the scene, then add component and actor. The callers differ only in the
// shape, the filter and the name used in warnings.
bool SweepSingle(const UWorld& World, const char* Query, FHitResult& OutHit, const FVector& Start,
                 const FVector& End, const FCollisionShape& Shape, const FCollisionQueryFilter& Filter,
                 const FCollisionQueryParams& Params)
{
    // Written before anything can return, so a refused query, a world without a scene and a plain
    // miss all leave a fresh result, not the contents of an earlier query.
    OutHit = NoHit(Start, End);
    const FCollisionScene* Scene = World.GetCollisionScene();
    // The arguments are checked before the null scene, so a faulty query is logged even in a world
    // that has no scene yet.
    if (!IsSweepAccepted(Query, Start, End, Shape, Params) || Scene == nullptr)
    {
        return false;
    }
    // The scene fills its own hit type, and OutHit is overwritten only once a hit is certain. On a
    // miss it keeps the result set above.
    FCollisionSceneHit SceneHit;
    if (!Scene->SweepSingle(SceneHit, Start, End, Shape, Filter, Params))
    {
        return false;
    }
    OutHit = ToHitResult(*Scene, SceneHit);
    return true;
}

bool SweepTest(const UWorld& World, const char* Query, const FVector& Start, const FVector& End,
               const FCollisionShape& Shape, const FCollisionQueryFilter& Filter, const FCollisionQueryParams& Params)
{
    // The pointer may be null; the chain below reaches the scene only after both the argument
    // check and the null test have passed. No hit is built, so no handle needs resolving.
    const FCollisionScene* Scene = World.GetCollisionScene();
    return IsSweepAccepted(Query, Start, End, Shape, Params) && Scene != nullptr &&
           Scene->SweepTest(Start, End, Shape, Filter, Params);
}
}

// ---- Line traces

bool UWorld::LineTraceSingleByChannel(FHitResult& OutHit, const FVector& Start, const FVector& End,
                                      ECollisionChannel TraceChannel, const FCollisionQueryParams& Params,
                                      const FCollisionResponseParams& ResponseParam) const
{
    // The default-made shape is a line, which turns the shared sweep path into a trace. The text
    // is used only in warnings, so it should match the method's name.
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
    // Emptied before the checks, so a refused query cannot leave hits from an earlier call in the
    // array.
    OutHits.Reset();
    const FCollisionScene* Scene = GetCollisionScene();
    if (!IsSweepAccepted("LineTraceMultiByChannel", Start, End, FCollisionShape(), Params) || Scene == nullptr)
    {
        return false;
    }
    TArray<FCollisionSceneHit> SceneHits;
    // The scene's verdict is passed on unchanged, apart from the hits themselves. A caller must
    // not take false to mean that OutHits is empty.
    const bool bBlocked =
        Scene->LineTraceMulti(SceneHits, Start, End, FCollisionQueryFilter::ByChannel(TraceChannel, ResponseParam),
                              Params);
    // Hits are added in the order the scene gave them, so their positions in both arrays agree.
    for (const FCollisionSceneHit& SceneHit : SceneHits)
    {
        OutHits.Add(ToHitResult(*Scene, SceneHit));
    }
    return bBlocked;
}

// ---- Sweeps (spheres and capsules stand upright, so Rot changes nothing)

bool UWorld::SweepSingleByChannel(FHitResult& OutHit, const FVector& Start, const FVector& End, const FQuat& Rot,
                                  ECollisionChannel TraceChannel, const FCollisionShape& CollisionShape,
                                  const FCollisionQueryParams& Params,
                                  const FCollisionResponseParams& ResponseParam) const
{
    (void)Rot;
    // Unlike a trace, this passes the caller's shape on, so a box is refused with a warning, and a
    // default-made shape sweeps as a line.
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
    // Selects bodies by what they are, their object type, and not by how they respond to a
    // channel. That is why there are no response parameters here.
    return SweepSingle(*this, "SweepSingleByObjectType", OutHit, Start, End, CollisionShape,
                       FCollisionQueryFilter::ByObjectTypes(ObjectQueryParams), Params);
}

bool UWorld::SweepTestByObjectType(const FVector& Start, const FVector& End, const FQuat& Rot,
                                   const FCollisionObjectQueryParams& ObjectQueryParams,
                                   const FCollisionShape& CollisionShape, const FCollisionQueryParams& Params) const
{
    (void)Rot;
    // False covers a clear path, a refused query and a world without a scene alike; only the log
    // tells a refused one apart.
    return SweepTest(*this, "SweepTestByObjectType", Start, End, CollisionShape,
                     FCollisionQueryFilter::ByObjectTypes(ObjectQueryParams), Params);
}

// ---- Overlaps

bool UWorld::OverlapBlockingTestByChannel(const FVector& Pos, const FQuat& Rot, ECollisionChannel TraceChannel,
                                          const FCollisionShape& CollisionShape, const FCollisionQueryParams& Params,
                                          const FCollisionResponseParams& ResponseParam) const
{
    const FCollisionScene* Scene = GetCollisionScene();
    // Rot is passed on here, unlike in the sweeps, because a box is allowed and its orientation
    // decides what it overlaps. False also stands for a refused query or a missing scene, so it
    // does not prove that the spot was tested.
    return IsOverlapAccepted("OverlapBlockingTestByChannel", Pos, CollisionShape, Params) && Scene != nullptr &&
           Scene->OverlapBlockingTest(Pos, Rot, CollisionShape,
                                      FCollisionQueryFilter::ByChannel(TraceChannel, ResponseParam), Params);
}

bool UWorld::OverlapAnyTestByChannel(const FVector& Pos, const FQuat& Rot, ECollisionChannel TraceChannel,
                                     const FCollisionShape& CollisionShape, const FCollisionQueryParams& Params,
                                     const FCollisionResponseParams& ResponseParam) const
{
    const FCollisionScene* Scene = GetCollisionScene();
    // Differs from the blocking test only in the scene call: bodies that merely overlap the
    // channel count too, not just those that block it.
    return IsOverlapAccepted("OverlapAnyTestByChannel", Pos, CollisionShape, Params) && Scene != nullptr &&
           Scene->OverlapAnyTest(Pos, Rot, CollisionShape,
                                 FCollisionQueryFilter::ByChannel(TraceChannel, ResponseParam), Params);
}

bool UWorld::OverlapAnyTestByObjectType(const FVector& Pos, const FQuat& Rot,
                                        const FCollisionObjectQueryParams& ObjectQueryParams,
                                        const FCollisionShape& CollisionShape,
                                        const FCollisionQueryParams& Params) const
{
    const FCollisionScene* Scene = GetCollisionScene();
    // The same scene test as by channel, with the filter built from object types, so no trace
    // channel or responses take part.
    return IsOverlapAccepted("OverlapAnyTestByObjectType", Pos, CollisionShape, Params) && Scene != nullptr &&
           Scene->OverlapAnyTest(Pos, Rot, CollisionShape, FCollisionQueryFilter::ByObjectTypes(ObjectQueryParams),
                                 Params);
}

bool UWorld::OverlapMultiByChannel(TArray<FOverlapResult>& OutOverlaps, const FVector& Pos, const FQuat& Rot,
                                   ECollisionChannel TraceChannel, const FCollisionShape& CollisionShape,
                                   const FCollisionQueryParams& Params,
                                   const FCollisionResponseParams& ResponseParam) const
{
    // As with the multi trace, the array is emptied first, so every early return leaves it empty.
    OutOverlaps.Reset();
    const FCollisionScene* Scene = GetCollisionScene();
    if (!IsOverlapAccepted("OverlapMultiByChannel", Pos, CollisionShape, Params) || Scene == nullptr)
    {
        return false;
    }
    TArray<FCollisionSceneOverlap> SceneOverlaps;
    // Kept apart from the list: the list may hold overlaps while this is false, and each entry
    // carries its own blocking flag.
    const bool bAnyBlocking =
        Scene->OverlapMulti(SceneOverlaps, Pos, Rot, CollisionShape,
                            FCollisionQueryFilter::ByChannel(TraceChannel, ResponseParam), Params);
    for (const FCollisionSceneOverlap& SceneOverlap : SceneOverlaps)
    {
        // Made anew in each pass, so no field can carry over from the previous overlap.
        FOverlapResult Overlap;
        UPrimitiveComponent* Component = ComponentOf(*Scene, SceneOverlap.Body);
        Overlap.Component = Component;
        // Component and actor are both null when the handle leads to no component; the entry is
        // still added, so the count matches the scene's.
        Overlap.OverlapObjectHandle = Component != nullptr ? Component->GetOwner() : nullptr;
        Overlap.bBlockingHit = SceneOverlap.bBlockingHit;
        OutOverlaps.Add(Overlap);
    }
    return bAnyBlocking;
}
