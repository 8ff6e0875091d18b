// The spawn placement test of worlds with collision, and its installation while collision scenes exist.
#include "Physics/CollisionSpawnPlacement.h"

#include "Physics/PrimitiveComponent.h"
#include "World/Actor.h"
#include "World/World.h"

namespace
{
// The root primitive whose shape decides, or null when the template has no collision to place.
const UPrimitiveComponent* GetPlacedRoot(const AActor& Template)
{
    const UPrimitiveComponent* Root = Cast<UPrimitiveComponent>(Template.GetRootComponent());
    // GetCollisionEnabled also takes the actor's own switch into account, so a template whose
    // actor collision is off ends here too. The line shape has no volume that could overlap
    // anything.
    if (Root == nullptr || !CollisionEnabledHasQuery(Root->GetCollisionEnabled()) ||
        Root->GetCollisionShape().IsLine())
    {
        return nullptr;
    }
    return Root;
}

const FName& SpawnPlacementTag()
{
    static const FName Tag("SpawnPlacement");
    return Tag;
}

const FCollisionSpawnPlacementTest& GetTest()
{
    // There is one instance for the whole process, because its address is how OnSceneDestroyed
    // recognises its own installation.
    static const FCollisionSpawnPlacementTest Test;
    return Test;
}

int32& LiveScenes()
{
    static int32 Count = 0;
    return Count;
}
}

bool FCollisionSpawnPlacementTest::IsSpotFree(const UWorld& World, const AActor& Template, const FVector& Location,
                                              const FRotator& Rotation) const
{
    const UPrimitiveComponent* Root = GetPlacedRoot(Template);
    if (Root == nullptr)
    {
        return true;
    }
    // The template supplies only shape, object type and responses; the place comes from the
    // arguments, since the actor has yet to be put there.
    return !World.OverlapBlockingTestByChannel(Location, Rotation.Quaternion(), Root->GetCollisionObjectType(),
                                               Root->GetCollisionShape(), FCollisionQueryParams(SpawnPlacementTag()),
                                               FCollisionResponseParams(Root->GetCollisionResponseToChannels()));
}

double FCollisionSpawnPlacementTest::GetPlacementRadius(const AActor& Template) const
{
    const UPrimitiveComponent* Root = GetPlacedRoot(Template);
    if (Root == nullptr)
    {
        return 0.0;
    }
    const FCollisionShape Shape = Root->GetCollisionShape();
    const FVector Extent = Shape.GetExtent();
    // A box may be turned about the vertical, so its reach is the half diagonal: half extents of
    // 30 and 40 give 50. For a sphere or capsule X already holds the radius.
    return Shape.IsBox() ? Extent.Size2D() : Extent.X;
}

void CollisionSpawnPlacement::OnSceneCreated()
{
    ++LiveScenes();
    if (GetSpawnPlacementTest() == nullptr)
    {
        SetSpawnPlacementTest(&GetTest());
    }
}

void CollisionSpawnPlacement::OnSceneDestroyed()
{
    // The count is lowered first in the condition, so it stays right even when another test is
    // installed.
    if (--LiveScenes() == 0 && GetSpawnPlacementTest() == &GetTest())
    {
        SetSpawnPlacementTest(nullptr);
    }
}
