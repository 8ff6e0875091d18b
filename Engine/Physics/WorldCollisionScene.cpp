// A world's collision scene: its bodies, the world's queries with components and actors, and spawn placement.
#include "Physics/WorldCollisionScene.h"

#include "Collision/OverlapResult.h"
#include "Physics/PrimitiveComponent.h"
#include "World/Actor.h"
#include "World/World.h"

#include <typeinfo>

namespace
{
// The root primitive whose shape decides a spawn spot, or null when the template has no collision to place.
const UPrimitiveComponent* GetPlacedRoot(const AActor& Template)
{
    // Null both when the template has no root and when its root is not a primitive; the test below
    // handles the two together.
    const UPrimitiveComponent* Root = Cast<UPrimitiveComponent>(Template.GetRootComponent());
    // The null test must come first. GetCollisionEnabled gives NoCollision while the actor's
    // collision is off, so that case is caught here too, as is a root whose setting leaves out
    // queries. A line means the root has no shape to place.
    if (Root == nullptr || !CollisionEnabledHasQuery(Root->GetCollisionEnabled()) ||
        Root->GetCollisionShape().IsLine())
    {
        return nullptr;
    }
    return Root;
}

const FName& SpawnPlacementTag()
{
    // Built once, on the first call, and it lives until the program ends, so the returned
    // reference stays valid.
    static const FName Tag("SpawnPlacement");
    return Tag;
}
}

bool FWorldCollisionScene::SweepSingle(FHitResult& OutHit, const FVector& Start, const FVector& End,
                                       const FCollisionShape& Shape, const FCollisionQueryFilter& Filter,
                                       const FCollisionQueryParams& Params) const
{
    FCollisionSceneHit SceneHit;
    if (!Bodies.SweepSingle(SceneHit, Start, End, Shape, Filter, Params))
    {
        // OutHit is left as the caller passed it, so a caller that reads it after a miss must have
        // set it beforehand.
        return false;
    }
    OutHit = ToHitResult(SceneHit);
    return true;
}

bool FWorldCollisionScene::SweepTest(const FVector& Start, const FVector& End, const FCollisionShape& Shape,
                                     const FCollisionQueryFilter& Filter, const FCollisionQueryParams& Params) const
{
    return Bodies.SweepTest(Start, End, Shape, Filter, Params);
}

bool FWorldCollisionScene::LineTraceMulti(TArray<FHitResult>& OutHits, const FVector& Start, const FVector& End,
                                          const FCollisionQueryFilter& Filter,
                                          const FCollisionQueryParams& Params) const
{
    TArray<FCollisionSceneHit> SceneHits;
    const bool bBlocked = Bodies.LineTraceMulti(SceneHits, Start, End, Filter, Params);
    for (const FCollisionSceneHit& SceneHit : SceneHits)
    {
        // Appends without emptying OutHits first; a caller that reuses an array has to reset it.
        OutHits.Add(ToHitResult(SceneHit));
    }
    return bBlocked;
}

bool FWorldCollisionScene::OverlapBlockingTest(const FVector& Pos, const FQuat& Rot, const FCollisionShape& Shape,
                                               const FCollisionQueryFilter& Filter,
                                               const FCollisionQueryParams& Params) const
{
    return Bodies.OverlapBlockingTest(Pos, Rot, Shape, Filter, Params);
}

bool FWorldCollisionScene::OverlapAnyTest(const FVector& Pos, const FQuat& Rot, const FCollisionShape& Shape,
                                          const FCollisionQueryFilter& Filter,
                                          const FCollisionQueryParams& Params) const
{
    return Bodies.OverlapAnyTest(Pos, Rot, Shape, Filter, Params);
}

bool FWorldCollisionScene::OverlapMulti(TArray<FOverlapResult>& OutOverlaps, const FVector& Pos, const FQuat& Rot,
                                        const FCollisionShape& Shape, const FCollisionQueryFilter& Filter,
                                        const FCollisionQueryParams& Params) const
{
    TArray<FCollisionSceneOverlap> SceneOverlaps;
    const bool bAnyBlocking = Bodies.OverlapMulti(SceneOverlaps, Pos, Rot, Shape, Filter, Params);
    // Turns each body handle into a component and its actor, again appending to what OutOverlaps
    // already holds.
    for (const FCollisionSceneOverlap& SceneOverlap : SceneOverlaps)
    {
        FOverlapResult Overlap;
        UPrimitiveComponent* Component = ComponentOf(SceneOverlap.Body);
        Overlap.Component = Component;
        Overlap.OverlapObjectHandle = Component != nullptr ? Component->GetOwner() : nullptr;
        Overlap.bBlockingHit = SceneOverlap.bBlockingHit;
        OutOverlaps.Add(Overlap);
    }
    return bAnyBlocking;
}

bool FWorldCollisionScene::IsSpawnSpotFree(const AActor& Template, const FVector& Location,
                                           const FRotator& Rotation) const
{
    const UPrimitiveComponent* Root = GetPlacedRoot(Template);
    if (Root == nullptr)
    {
        return true;
    }
    // The root stands in as the query: its object type is the channel and its responses are the
    // query's responses, so both sides have a say in what blocks. The shape comes at the
    // template's own scale, while place and rotation are the ones asked about.
    return !Bodies.OverlapBlockingTest(
        Location, Rotation.Quaternion(), Root->GetCollisionShape(),
        FCollisionQueryFilter::ByChannel(Root->GetCollisionObjectType(),
                                         FCollisionResponseParams(Root->GetCollisionResponseToChannels())),
        FCollisionQueryParams(SpawnPlacementTag()));
}

double FWorldCollisionScene::GetSpawnPlacementRadius(const AActor& Template) const
{
    const UPrimitiveComponent* Root = GetPlacedRoot(Template);
    if (Root == nullptr)
    {
        return 0.0;
    }
    const FCollisionShape Shape = Root->GetCollisionShape();
    const FVector Extent = Shape.GetExtent();
    // For a box, X and Y are half sizes: 30 by 40 gives a radius of 50, which reaches the corners
    // and so holds at any yaw. For a sphere or capsule, X already is the radius. Height plays no
    // part.
    return Shape.IsBox() ? Extent.Size2D() : Extent.X;
}

FHitResult FWorldCollisionScene::ToHitResult(const FCollisionSceneHit& SceneHit) const
{
    // A copy, so the geometry stays as the scene reported it and only the component and actor are
    // filled in.
    FHitResult Hit = SceneHit.Hit;
    UPrimitiveComponent* Component = ComponentOf(SceneHit.Body);
    Hit.Component = Component;
    Hit.HitObjectHandle = Component != nullptr ? Component->GetOwner() : nullptr;
    return Hit;
}

UPrimitiveComponent* FWorldCollisionScene::ComponentOf(FCollisionBodyHandle Body) const
{
    const FCollisionBodyDesc* Desc = Bodies.GetBody(Body);
    // Null for a handle without a body, so both converters test the component before asking for
    // its owner.
    return Desc != nullptr ? Desc->Component : nullptr;
}

FCollisionScene* FindCollisionBodies(const UWorld& World)
{
    // May be null, and the null test has to stay ahead of typeid, which throws std::bad_typeid for
    // a dereferenced null pointer. The exact type match is also what makes the static_cast valid.
    IWorldCollisionScene* Scene = World.GetCollisionScene();
    // The class is final, so its exact type is the whole test: cheaper than a cast's search of the hierarchy, and
    // every move of a component with a body asks.
    return Scene != nullptr && typeid(*Scene) == typeid(FWorldCollisionScene)
               ? &static_cast<FWorldCollisionScene*>(Scene)->GetBodies()
               : nullptr;
}

FCollisionScene& FindOrAddCollisionBodies(UWorld& World)
{
    // An existing scene is reused, so bodies already registered stay together and their handles
    // keep their meaning.
    if (FCollisionScene* Bodies = FindCollisionBodies(World))
    {
        return *Bodies;
    }
    TUniquePtr<FWorldCollisionScene> Scene = MakeUnique<FWorldCollisionScene>();
    // Taken before the move, which leaves Scene empty. The object itself stays where it is on the
    // heap, so the reference holds for as long as the world keeps this scene.
    FCollisionScene& Bodies = Scene->GetBodies();
    World.SetCollisionScene(std::move(Scene));
    return Bodies;
}
