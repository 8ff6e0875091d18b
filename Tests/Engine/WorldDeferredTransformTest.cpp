// Scene components that work their world transform out when it is read after a parent's move: every reader, the
// render scene and attaching or detaching see it current, and a body that queries meet still follows each move.
#include "PhysicsTestFixture.h"

#include "Render/ObjectLoading.h"
#include "Render/RenderScene.h"
#include "Render/StaticMesh.h"
#include "Render/StaticMeshComponent.h"
#include "World/SceneComponent.h"

#include <gtest/gtest.h>

namespace
{
// The moves below are 100 cm or more, so a transform left one move behind can't pass within this.
constexpr double Tolerance = 1e-9;

// A capsule carrying a mount 300 cm above its centre; on the mount a blocking ledge, and 100 cm to its right a
// drawn cube that never collides.
struct FCarrier
{
    APhysicsTestCapsule* Actor = nullptr;
    USceneComponent* Mount = nullptr;
    UBoxComponent* Ledge = nullptr;
    UStaticMeshComponent* Cube = nullptr;
};

// Each part hangs on the one before by relative offsets. With the capsule at (0, 0, 200), the
// mount and the ledge sit at (0, 0, 500) and the cube at (0, 100, 500), which is where the
// expected values in the tests come from.
FCarrier SpawnCarrier(FPhysicsTestWorld& Test, const FVector& At)
{
    FCarrier Carrier;
    Carrier.Actor = Test.Spawn<APhysicsTestCapsule>(At);
    Carrier.Mount = NewObject<USceneComponent>(Carrier.Actor, FName("Mount"));
    Carrier.Mount->AttachToComponent(Carrier.Actor->GetRootComponent(),
                                     FAttachmentTransformRules::KeepRelativeTransform);
    Carrier.Mount->SetRelativeLocation(FVector(0, 0, 300));
    Carrier.Mount->RegisterComponent();
    Carrier.Ledge = NewObject<UBoxComponent>(Carrier.Actor, FName("Ledge"));
    Carrier.Ledge->SetBoxExtent(FVector(20, 20, 20));
    Carrier.Ledge->SetCollisionProfileName(FCollisionProfile::BlockAll_ProfileName());
    Carrier.Ledge->AttachToComponent(Carrier.Mount, FAttachmentTransformRules::KeepRelativeTransform);
    Carrier.Ledge->RegisterComponent();
    Carrier.Cube = NewObject<UStaticMeshComponent>(Carrier.Actor, FName("Cube"));
    Carrier.Cube->SetStaticMesh(LoadObject<UStaticMesh>(nullptr, "/Engine/BasicShapes/Cube"));
    // Without collision no query can meet the cube, so its world transform may wait for a read;
    // the blocking ledge is the opposite case.
    Carrier.Cube->SetCollisionProfileName(FCollisionProfile::NoCollision_ProfileName());
    Carrier.Cube->AttachToComponent(Carrier.Mount, FAttachmentTransformRules::KeepRelativeTransform);
    Carrier.Cube->SetRelativeLocation(FVector(0, 100, 0));
    Carrier.Cube->RegisterComponent();
    return Carrier;
}

// The centre of the cube's bounds as the render scene's next walk gives them.
FVector DrawnCentre(const UWorld& World, const UStaticMeshComponent* Cube)
{
    // A far-off start value makes the comparison fail if the walk never meets the cube.
    FVector Centre(-1e9);
    FRenderScene::Find(World)->ForEach([&](const FRenderScene::FPrimitive& Primitive) {
        if (Primitive.Component.Get() == Cube)
        {
            // The bounds come from the walk itself; asking the component for its location here
            // would be a read of its own and could hide a scene that is out of date.
            Centre = Primitive.WorldBounds.GetCenter();
        }
    });
    return Centre;
}

// Whether a trace straight down meets a body 300 cm above Centre, where the ledge of a carrier there would be.
bool LedgeAbove(const FPhysicsTestWorld& Test, const FVector& Centre)
{
    FHitResult Hit;
    // The trace runs from 400 to 200 cm above Centre, with the ledge's place at its midpoint. It
    // stays 200 cm above the capsule's centre and 100 cm to the side of the cube's.
    return Test.World->LineTraceSingleByChannel(Hit, Centre + FVector(0, 0, 400), Centre + FVector(0, 0, 200),
                                                ECC_Visibility);
}
}

TEST(WorldDeferredTransform, MovesWithoutReadsBetweenReachEveryReaderAndTheRenderScene)
{
    FPhysicsTestWorld Test;
    const FCarrier Carrier = SpawnCarrier(Test, FVector(0, 0, 200));
    // This walk is also a read, so the cube starts up to date before the moves.
    EXPECT_TRUE(DrawnCentre(*Test.World, Carrier.Cube).Equals(FVector(0, 100, 500), Tolerance));

    Carrier.Actor->SetActorLocation(FVector(100, 0, 200));
    // The second move finds the cube already out of date; the result must be the sum of both, not
    // the first move alone.
    Carrier.Actor->SetActorLocation(FVector(200, 0, 200));
    EXPECT_TRUE(DrawnCentre(*Test.World, Carrier.Cube).Equals(FVector(200, 100, 500), Tolerance))
        << "two moves without a read between them";
    Carrier.Actor->SetActorLocation(FVector(300, 0, 200));
    EXPECT_TRUE(DrawnCentre(*Test.World, Carrier.Cube).Equals(FVector(300, 100, 500), Tolerance))
        << "a move after the walk worked the transform out is marked again";

    Carrier.Actor->SetActorRotation(FRotator(0, 90, 0));
    // A yaw of 90 turns the cube's offset (0, 100, 0) into (-100, 0, 0), so X is 300 - 100 = 200.
    // The cube is read before the mount, so the read has to bring its out-of-date parent up to
    // date as well.
    EXPECT_TRUE(Carrier.Cube->GetComponentLocation().Equals(FVector(200, 0, 500), Tolerance));
    EXPECT_TRUE(Carrier.Cube->GetComponentRotation().Equals(FRotator(0, 90, 0), Tolerance));
    EXPECT_TRUE(Carrier.Mount->GetComponentLocation().Equals(FVector(300, 0, 500), Tolerance));
}

TEST(WorldDeferredTransform, ABodyThatQueriesMeetFollowsEveryMoveAtOnce)
{
    FPhysicsTestWorld Test;
    const FCarrier Carrier = SpawnCarrier(Test, FVector(0, 0, 200));
    // Shows that the trace can hit the ledge at all, so that the misses below mean something.
    ASSERT_TRUE(LedgeAbove(Test, FVector(0, 0, 200)));
    Carrier.Actor->SetActorLocation(FVector(500, 0, 200));
    EXPECT_TRUE(LedgeAbove(Test, FVector(500, 0, 200))) << "nothing read the ledge's or the mount's transform";
    // The old place must be empty too: the body moved and left nothing behind.
    EXPECT_FALSE(LedgeAbove(Test, FVector(0, 0, 200)));
}

TEST(WorldDeferredTransform, DetachingAndAttachingRightAfterAParentsMoveKeepTheCurrentWorldTransform)
{
    FPhysicsTestWorld Test;
    const FCarrier Carrier = SpawnCarrier(Test, FVector(0, 0, 200));
    Carrier.Actor->SetActorLocation(FVector(0, 400, 200));
    // Nothing has read the cube since the move. Keeping the world transform must first work it
    // out, or the cube would be left at its old Y of 100 instead of 400 + 100 = 500.
    Carrier.Cube->DetachFromComponent(FDetachmentTransformRules::KeepWorldTransform);
    EXPECT_TRUE(Carrier.Cube->GetComponentLocation().Equals(FVector(0, 500, 500), Tolerance));

    Carrier.Actor->SetActorLocation(FVector(0, 0, 200));
    EXPECT_TRUE(Carrier.Cube->GetComponentLocation().Equals(FVector(0, 500, 500), Tolerance))
        << "a detached component stays where it was";
    // The cube no longer hangs on the mount, so this makes no loop. The capsule is back at Y 0,
    // and a mount position from before that move would show up as Y 400.
    Carrier.Mount->AttachToComponent(Carrier.Cube, FAttachmentTransformRules::KeepWorldTransform);
    EXPECT_TRUE(Carrier.Mount->GetComponentLocation().Equals(FVector(0, 0, 500), Tolerance))
        << "the mount, out of date since the capsule moved, keeps its current place";
    // The ledge has no offset of its own, so it must agree with the mount under its new parent.
    EXPECT_TRUE(Carrier.Ledge->GetComponentLocation().Equals(FVector(0, 0, 500), Tolerance));
}

TEST(WorldDeferredTransform, AComponentThatStartsToBlockWhileOutOfDateFollowsTheNextMoveAtOnce)
{
    FPhysicsTestWorld Test;
    const FCarrier Carrier = SpawnCarrier(Test, FVector(0, 0, 200));
    // Like LedgeAbove, but shifted 100 cm along Y to pass through the cube's place instead of the
    // ledge's.
    const auto CubeAt = [&Test](const FVector& Centre) {
        FHitResult Hit;
        return Test.World->LineTraceSingleByChannel(Hit, Centre + FVector(0, 100, 400),
                                                    Centre + FVector(0, 100, 200), ECC_Visibility);
    };
    Carrier.Actor->SetActorLocation(FVector(0, 300, 200));
    Carrier.Actor->SetActorLocation(FVector(0, 600, 200));
    // Two unread moves come first on purpose. A body made from the last transform worked out would
    // not be at Y 600 + 100 = 700, where the trace looks.
    Carrier.Cube->SetCollisionProfileName(FCollisionProfile::BlockAll_ProfileName());
    EXPECT_TRUE(CubeAt(FVector(0, 600, 200))) << "its body starts where the cube is now";
    // From here on the cube can be met by queries, so it must change from waiting for a read to
    // following moves at once, even though it was out of date when the profile changed.
    Carrier.Actor->SetActorLocation(FVector(0, 900, 200));
    EXPECT_TRUE(CubeAt(FVector(0, 900, 200))) << "and follows the next move without a read";
    EXPECT_FALSE(CubeAt(FVector(0, 600, 200)));
}
