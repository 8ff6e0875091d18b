// The dummy target's body: a capsule standing on its spot and an orange cylinder without collision.
#include "Collision/CollisionQueryParams.h"
#include "Collision/HitResult.h"
#include "Core/Color.h"
#include "Render/MaterialInstanceDynamic.h"
#include "Render/StaticMesh.h"
#include "Render/StaticMeshComponent.h"
#include "VitalsTestFixture.h"
#include "World/World.h"

// A dummy is spawned through the shared vitals fixture and examined from outside, by a line trace
// against its capsule and by reading its mesh component's shape, collision setting and colour.
class FDummyTargetTest : public FVitalsTestWorld
{
};

TEST_F(FDummyTargetTest, ItsCapsuleStandsFromTheFloorTo180AndBlocksTraces)
{
    SpawnDummy();
    FHitResult Hit;
    // The trace runs straight down and ends at Z = 100, above the floor, so the floor cannot be
    // what it hits.
    const bool bHit = TestWorld.World->LineTraceSingleByChannel(Hit, FVector(1000.0, 0.0, 500.0),
                                                                FVector(1000.0, 0.0, 100.0), ECC_Visibility,
                                                                FCollisionQueryParams());
    ASSERT_TRUE(bHit);
    EXPECT_NEAR(Hit.ImpactPoint.Z, 180.0, 0.01);
}

TEST_F(FDummyTargetTest, ItsBodyIsAnOrangeCylinderThatNothingHits)
{
    AHCDummyTarget* Dummy = SpawnDummy();
    const UStaticMeshComponent* Body = Dummy->FindComponentByClass<UStaticMeshComponent>();
    ASSERT_NE(Body, nullptr);
    ASSERT_NE(Body->GetStaticMesh(), nullptr);
    EXPECT_EQ(Body->GetStaticMesh()->GetName(), FString("Cylinder"));
    EXPECT_TRUE(Body->GetRelativeScale3D().Equals(FVector(0.8, 0.8, 1.8)));
    // With collision off on the visible body, traces meet only the capsule, and the mesh's shape
    // cannot change where shots land.
    EXPECT_EQ(Body->GetCollisionEnabled(), ECollisionEnabled::NoCollision);

    // The cast gives null unless the material is a dynamic instance, so this also checks that the
    // colour is set per instance.
    const auto* Material = Cast<UMaterialInstanceDynamic>(Body->GetMaterial(0));
    ASSERT_NE(Material, nullptr);
    FLinearColor Color;
    ASSERT_TRUE(Material->GetVectorParameterValue(FName("Color"), Color));
    EXPECT_TRUE(Color.Equals(FLinearColor(1.0f, 0.6f, 0.05f, 1.0f)));
}
