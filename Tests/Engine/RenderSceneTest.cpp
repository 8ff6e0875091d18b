// Render scenes: mesh components join their own world's scene on register, move their bounds with their
// transform and leave on unregister or destruction; slots are reused without stale handles reaching them.
#include "WorldTestFixture.h"

#include "Render/ObjectLoading.h"
#include "Render/RenderScene.h"
#include "Render/StaticMesh.h"
#include "Render/StaticMeshActor.h"
#include "Render/StaticMeshComponent.h"

#include <gtest/gtest.h>

namespace
{
// Gives a copy of the boxes as they are at the moment of the call, so it has to be called again
// after each change. A world without a scene and a scene without components both give an empty
// array.
TArray<FBox> BoundsIn(const UWorld& World)
{
    TArray<FBox> Bounds;
    if (const FRenderScene* Scene = FRenderScene::Find(World))
    {
        Scene->ForEach([&Bounds](const FRenderScene::FPrimitive& Primitive) { Bounds.Add(Primitive.WorldBounds); });
    }
    return Bounds;
}

AStaticMeshActor* SpawnCube(FWorldTestWorld& World, const FVector& At)
{
    AStaticMeshActor* Actor = World.Spawn<AStaticMeshActor>(At);
    // The mesh is set after the actor has been spawned, so the box must follow a change of mesh on
    // a component already in the world.
    Actor->GetStaticMeshComponent()->SetStaticMesh(LoadObject<UStaticMesh>(nullptr, "/Engine/BasicShapes/Cube"));
    return Actor;
}
}

TEST(RenderScene, ComponentsJoinMoveAndLeaveTheirOwnWorldsScene)
{
    // Both worlds are alive at the same time, so a component that joined the wrong scene would
    // show in the counts.
    FWorldTestWorld First(FURL(), FName("FirstWorld"));
    FWorldTestWorld Second(FURL(), FName("SecondWorld"));
    AStaticMeshActor* Cube = SpawnCube(First, FVector(100, 0, 0));
    SpawnCube(Second, FVector(0, 0, 0));
    SpawnCube(Second, FVector(0, 500, 0));
    ASSERT_EQ(BoundsIn(*First.World).Num(), 1);
    EXPECT_EQ(BoundsIn(*Second.World).Num(), 2) << "each world has a scene of its own";
    EXPECT_EQ(BoundsIn(*First.World)[0].GetCenter(), FVector(100, 0, 0));
    // The extent is half the size: the cube is 100 units wide.
    EXPECT_EQ(BoundsIn(*First.World)[0].GetExtent(), FVector(50, 50, 50));

    Cube->SetActorLocation(FVector(300, 0, 0));
    EXPECT_EQ(BoundsIn(*First.World)[0].GetCenter(), FVector(300, 0, 0)) << "bounds follow a move";
    Cube->GetStaticMeshComponent()->SetWorldScale3D(FVector(2.0));
    EXPECT_EQ(BoundsIn(*First.World)[0].GetExtent(), FVector(100, 100, 100)) << "and a scale";
    Cube->GetStaticMeshComponent()->SetStaticMesh(nullptr);
    // The component is still registered, so its entry remains and can be indexed; only its box is
    // invalid.
    EXPECT_FALSE(BoundsIn(*First.World)[0].IsValid) << "no mesh, nothing to bound";

    Cube->Destroy();
    EXPECT_EQ(BoundsIn(*First.World).Num(), 0) << "a destroyed actor's components leave at once";
    AStaticMeshActor* Again = SpawnCube(First, FVector(0, 0, 0));
    EXPECT_EQ(FRenderScene::Find(*First.World)->Num(), 1) << "the freed slot serves the next component";
    // The actor stays alive here, which shows that unregistering the component alone takes it out
    // of the scene.
    Again->GetStaticMeshComponent()->UnregisterComponent();
    EXPECT_EQ(FRenderScene::Find(*First.World)->Num(), 0);
}
