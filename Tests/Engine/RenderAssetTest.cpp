// Render assets: built-in paths and refused ones, asset classes, dynamic material parameters, static mesh
// components' collision and material slots on an actor in a world, and instanced meshes' per-instance data.
#include "PhysicsTestFixture.h"
#include "RenderWarnings.h"

#include "Core/Log.h"
#include "Render/Material.h"
#include "Render/InstancedStaticMeshComponent.h"
#include "Render/MaterialInstanceDynamic.h"
#include "Render/ObjectLoading.h"
#include "Render/StaticMesh.h"
#include "Render/StaticMeshComponent.h"
#include "Render/TrueTypeFont.h"

#include <cstring>

namespace
{
const char* const CubePath = "/Engine/BasicShapes/Cube.Cube";
const char* const SimpleOpaquePath = "/Engine/EngineDebugMaterials/M_SimpleOpaque.M_SimpleOpaque";
const char* const DefaultMaterialPath = "/Engine/EngineMaterials/DefaultMaterial.DefaultMaterial";

// The game's dummy in small: a capsule of radius 40 and half height 90 as the root, and a cube body mesh three
// times the capsule's width, attached to it without collision.
class ARenderTestDummy : public AActor
{
    GENERATED_BODY(ARenderTestDummy, AActor)

public:
    ARenderTestDummy()
    {
        Capsule = CreateDefaultSubobject<UCapsuleComponent>(FName("Capsule"));
        Capsule->InitCapsuleSize(40.0f, 90.0f);
        Capsule->SetCollisionProfileName(FCollisionProfile::BlockAll_ProfileName());
        SetRootComponent(Capsule.Get());
        BodyMesh = CreateDefaultSubobject<UStaticMeshComponent>(FName("BodyMesh"));
        BodyMesh->SetupAttachment(Capsule.Get());
        BodyMesh->SetCollisionProfileName(FCollisionProfile::NoCollision_ProfileName());
        // The cube reaches 50 from its centre, so scaled by 3 it reaches 150 and encloses the
        // capsule's radius of 40. Once it collides, a trace along X meets it first.
        BodyMesh->SetRelativeScale3D(FVector(3.0));
        // The path gives the one shared cube asset, so what a test changes on this component must
        // not show up in the mesh or in another dummy.
        BodyMesh->SetStaticMesh(LoadObject<UStaticMesh>(nullptr, CubePath));
    }

    TObjectPtr<UCapsuleComponent> Capsule;
    TObjectPtr<UStaticMeshComponent> BodyMesh;
};

UMaterialInterface* LoadMaterial(const char* Path)
{
    // Asking for the base class lets the same helper load whatever kind of material the path
    // names.
    return LoadObject<UMaterialInterface>(nullptr, Path);
}

// An actor whose root is an instanced mesh without collision, in the test's world.
UInstancedStaticMeshComponent* SpawnInstancedMesh(FPhysicsTestWorld& Test)
{
    AActor* Actor = Test.Spawn<AActor>();
    UInstancedStaticMeshComponent* Mesh = NewObject<UInstancedStaticMeshComponent>(Actor);
    Mesh->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    Mesh->RegisterComponent();
    Actor->SetRootComponent(Mesh);
    return Mesh;
}
}

TEST(RenderAsset, EachBuiltinPathLoadsOneRootedAssetOfItsClass)
{
    struct FCase
    {
        const char* Path;
        UClass* Class;
        // Half the size along each axis: 50 means 100 across, and the plane has no height. The
        // material rows leave it zero, and it is not read for them.
        FVector MeshExtent;
    };
    const FCase Cases[] = {
        {CubePath, UStaticMesh::StaticClass(), FVector(50, 50, 50)},
        {"/Engine/BasicShapes/Cylinder.Cylinder", UStaticMesh::StaticClass(), FVector(50, 50, 50)},
        {"/Engine/BasicShapes/Sphere.Sphere", UStaticMesh::StaticClass(), FVector(50, 50, 50)},
        {"/Engine/BasicShapes/Plane.Plane", UStaticMesh::StaticClass(), FVector(50, 50, 0)},
        {SimpleOpaquePath, UMaterial::StaticClass(), FVector::ZeroVector},
        {DefaultMaterialPath, UMaterial::StaticClass(), FVector::ZeroVector},
    };
    for (const FCase& Case : Cases)
    {
        UObject* Asset = StaticLoadObject(Case.Class, nullptr, Case.Path);
        // Fatal, because the lines below use the asset without another null check.
        ASSERT_NE(Asset, nullptr) << Case.Path;
        EXPECT_EQ(Asset->GetClass(), Case.Class) << Case.Path;
        EXPECT_EQ(Asset->GetPathName(), FString(Case.Path)) << Case.Path;
        EXPECT_TRUE(Asset->IsRooted()) << Case.Path;
        // A second load must return the same pointer, which shows that the asset is kept and not
        // built again.
        EXPECT_EQ(StaticLoadObject(Case.Class, nullptr, Case.Path), Asset) << Case.Path;
        // The cast gives null for the material rows, so only meshes go through the checks of
        // bounds and slots.
        if (const UStaticMesh* Mesh = Cast<UStaticMesh>(Asset))
        {
            EXPECT_EQ(Mesh->GetBounds().Origin, FVector::ZeroVector) << Case.Path;
            EXPECT_EQ(Mesh->GetBounds().BoxExtent, Case.MeshExtent) << Case.Path;
            ASSERT_EQ(Mesh->GetStaticMaterials().Num(), 1) << Case.Path;
            EXPECT_EQ(Mesh->GetMaterial(0), LoadMaterial(DefaultMaterialPath)) << Case.Path;
        }
    }
    // Starting from all zeros makes sure the white read below was written by the call and was not
    // there before.
    FLinearColor Color(0, 0, 0, 0);
    EXPECT_TRUE(LoadMaterial(SimpleOpaquePath)->GetVectorParameterValue(FName("Color"), Color));
    EXPECT_EQ(Color, FLinearColor(1, 1, 1, 1));
}

TEST(RenderAsset, BuiltinAssetsOutliveGarbageCollection)
{
    // A plain local pointer does not keep an object from being collected, so the cube's survival
    // below rests on the asset being rooted.
    UObject* Cube = LoadObject<UStaticMesh>(nullptr, CubePath);
    {
        // The inner scope ends the world before the collection, so neither the destroyed dummy nor
        // its world can still hold the cube.
        FPhysicsTestWorld Test;
        Test.Spawn<ARenderTestDummy>()->Destroy();
        Test.Step();
    }
    CollectGarbage();
    EXPECT_TRUE(IsValid(Cube));
    // Loading again must find the object that survived, not make a new one under the same path.
    EXPECT_EQ(LoadObject<UStaticMesh>(nullptr, CubePath), Cube);
    // The mesh's material has to outlive the collection as well, or the slot would lead to
    // nothing.
    EXPECT_NE(Cast<UStaticMesh>(Cube)->GetMaterial(0), nullptr);
}

// Two kinds of failure are told apart by their text: a malformed path is refused without a look-up
// result, while a well-formed path to nothing says "not found".
TEST(RenderAsset, RefusedAndUnknownPathsLoadNothingWithOneWarning)
{
    struct FCase
    {
        const char* Path;
        bool bRefused;
    };
    // The refused rows are null, empty, without a leading slash, with "..", with a space, with a
    // semicolon and with a line break. Cone and WPN_Missing are well formed and simply name no
    // asset.
    const FCase Cases[] = {
        {nullptr, true},
        {"", true},
        {"Engine/BasicShapes/Cube.Cube", true},
        {"/Engine/BasicShapes/../BasicShapes/Cube.Cube", true},
        {"/Game/..", true},
        {"/Engine/Basic Shapes/Cube.Cube", true},
        {"/Engine/BasicShapes/Cube.Cube;", true},
        {"/Engine/BasicShapes/Cube.Cube\nLogRender: Display: forged", true},
        {"/Engine/BasicShapes/Cone.Cone", false},
        {"/Game/Weapons/WPN_Missing.WPN_Missing", false},
    };
    for (const FCase& Case : Cases)
    {
        const char* Shown = Case.Path != nullptr ? Case.Path : "(null)";
        FRenderWarnings Warnings;
        EXPECT_EQ(StaticLoadObject(UObject::StaticClass(), nullptr, Case.Path), nullptr) << Shown;
        // Fatal, since the two checks below read Lines[0].
        ASSERT_EQ(Warnings.Lines.Num(), 1) << Shown;
        EXPECT_EQ(Warnings.Lines[0].Contains("not found"), !Case.bRefused) << *Warnings.Lines[0];
        // The row with a line break carries text shaped like a log line of its own; printed raw it
        // would look like a second, genuine entry.
        EXPECT_FALSE(Warnings.Lines[0].Contains("\n")) << "a refused path is printed safely: " << Shown;
    }
}

TEST(RenderAsset, AnAssetOfAnotherClassLoadsAsNothing)
{
    struct FCase
    {
        UClass* Class;
        const char* Path;
        bool bLoads;
    };
    // A load succeeds when the asset is of the asked class or of one derived from it, so a
    // UMaterial passes as UMaterialInterface and a mesh as UObject. An unrelated class, a more
    // specific one or no class at all gives null and one warning.
    const FCase Cases[] = {
        {UMaterial::StaticClass(), CubePath, false},
        {UStaticMesh::StaticClass(), SimpleOpaquePath, false},
        {UMaterialInstanceDynamic::StaticClass(), SimpleOpaquePath, false},
        {nullptr, CubePath, false},
        {UMaterialInterface::StaticClass(), SimpleOpaquePath, true},
        {UObject::StaticClass(), CubePath, true},
    };
    for (const FCase& Case : Cases)
    {
        const char* ClassName = Case.Class != nullptr ? *Case.Class->GetName() : "no class";
        FRenderWarnings Warnings;
        EXPECT_EQ(StaticLoadObject(Case.Class, nullptr, Case.Path) != nullptr, Case.bLoads) << ClassName;
        EXPECT_EQ(Warnings.Lines.Num(), Case.bLoads ? 0 : 1) << ClassName;
    }
}

// A look-up starts at the instance itself and goes up the chain of parents until one has the name.
// Writes stay on the instance they are made on.
TEST(MaterialInstanceDynamic, ParametersReadTheInstanceElseItsParents)
{
    UMaterialInterface* SimpleOpaque = LoadMaterial(SimpleOpaquePath);
    UObject* Owner = NewObject<UPackage>();
    UMaterialInstanceDynamic* Tint = UMaterialInstanceDynamic::Create(SimpleOpaque, Owner);
    EXPECT_EQ(Tint->GetOuter(), Owner);
    EXPECT_EQ(Tint->GetParent(), SimpleOpaque);
    // Nothing has been set on Tint yet, so this white comes from the parent.
    EXPECT_EQ(Tint->K2_GetVectorParameterValue(FName("Color")), FLinearColor(1, 1, 1, 1)) << "the parent's default";

    const FLinearColor Orange(1.0f, 0.6f, 0.05f, 1.0f);
    // Set in lower case here and read as "Color" below.
    Tint->SetVectorParameterValue(FName("color"), Orange);
    Tint->SetScalarParameterValue(FName("Intensity"), 3.5f);
    EXPECT_EQ(Tint->K2_GetVectorParameterValue(FName("Color")), Orange) << "names ignore case";
    EXPECT_EQ(Tint->K2_GetScalarParameterValue(FName("Intensity")), 3.5f);
    // Reads the parent after the child was written, to show that the write did not go through to
    // the shared asset.
    FLinearColor ParentColor;
    ASSERT_TRUE(SimpleOpaque->GetVectorParameterValue(FName("Color"), ParentColor));
    EXPECT_EQ(ParentColor, FLinearColor(1, 1, 1, 1)) << "the parent keeps its own value";

    // The chain is now Child, Tint, SimpleOpaque. Child has no values of its own, so both reads
    // stop at Tint and never reach the white of the base material.
    UMaterialInstanceDynamic* Child = UMaterialInstanceDynamic::Create(Tint, Owner);
    EXPECT_EQ(Child->K2_GetVectorParameterValue(FName("Color")), Orange) << "through two parents";
    EXPECT_EQ(Child->K2_GetScalarParameterValue(FName("Intensity")), 3.5f);

    // An unusual start value shows whether a failed look-up writes to its output; it must return
    // false and leave the grey alone.
    FLinearColor Untouched(0.5f, 0.5f, 0.5f, 0.5f);
    EXPECT_FALSE(Child->GetVectorParameterValue(FName("Colour"), Untouched));
    EXPECT_EQ(Untouched, FLinearColor(0.5f, 0.5f, 0.5f, 0.5f));
    // This form has no way to report failure, so an unknown name reads as all zeros, alpha
    // included.
    EXPECT_EQ(Child->K2_GetVectorParameterValue(FName("Colour")), FLinearColor(0, 0, 0, 0));

    // With no outer the instance goes into the transient package. With no parent there is nothing
    // to fall back on, so an unset parameter reads as zeros, yet values set on it still work.
    UMaterialInstanceDynamic* Orphan = UMaterialInstanceDynamic::Create(nullptr, nullptr);
    EXPECT_EQ(Orphan->GetOuter(), GetTransientPackage());
    EXPECT_EQ(Orphan->GetParent(), nullptr);
    EXPECT_EQ(Orphan->K2_GetVectorParameterValue(FName("Color")), FLinearColor(0, 0, 0, 0));
    Orphan->SetVectorParameterValue(FName("Color"), Orange);
    EXPECT_EQ(Orphan->K2_GetVectorParameterValue(FName("Color")), Orange);
}

// Every row starts from a fresh dummy, changes the mesh after it was spawned and then shoots one
// ray. The hit must follow the change at once, without registering the component again.
TEST(StaticMeshComponent, TracesMeetTheMeshOnlyWhileItCollides)
{
    struct FCase
    {
        const char* Setting;
        // The lambdas below capture nothing, which is what lets them be held as plain function
        // pointers.
        void (*Apply)(UStaticMeshComponent* Mesh);
        const char* ComponentHit;
        double HitX;
    };
    // The near side of the mesh is 1000 − 50 × scale: 850 at scale 3 and 800 at scale 4. Whenever
    // the mesh does not collide, the ray goes on to the capsule at 960.
    const FCase Cases[] = {
        {"as made (NoCollision)", [](UStaticMeshComponent*) {}, "Capsule", 960.0},
        {"BlockAll",
         [](UStaticMeshComponent* Mesh) { Mesh->SetCollisionProfileName(FName("BlockAll")); },
         "BodyMesh", 850.0},
        {"BlockAll, then collision disabled",
         [](UStaticMeshComponent* Mesh) {
             Mesh->SetCollisionProfileName(FName("BlockAll"));
             // Switching collision off afterwards must win over the blocking profile set just
             // before.
             Mesh->SetCollisionEnabled(ECollisionEnabled::NoCollision);
         },
         "Capsule", 960.0},
        {"BlockAll, scaled to 4",
         [](UStaticMeshComponent* Mesh) {
             Mesh->SetCollisionProfileName(FName("BlockAll"));
             // The scale changes while the mesh already collides, so the shape used by traces has
             // to be resized too; a stale one would still be hit at 850.
             Mesh->SetRelativeScale3D(FVector(4.0));
         },
         "BodyMesh", 800.0},
        {"BlockAll, mesh taken away",
         [](UStaticMeshComponent* Mesh) {
             Mesh->SetCollisionProfileName(FName("BlockAll"));
             // The profile still says block, but without a mesh there is no shape left to hit.
             Mesh->SetStaticMesh(nullptr);
         },
         "Capsule", 960.0},
    };
    for (const FCase& Case : Cases)
    {
        FPhysicsTestWorld Test;
        // At Z = 90 the capsule stands on Z = 0 and reaches up to 180.
        ARenderTestDummy* Dummy = Test.Spawn<ARenderTestDummy>(FVector(1000, 0, 90));
        Case.Apply(Dummy->BodyMesh.Get());
        // The ray runs at Z = 100, which is within the straight part of the capsule (40 to 140).
        // There its surface is exactly one radius from the axis, so the expected 960 needs no
        // correction for the round caps.
        const FHitResult Hit = Test.Trace(FVector(0, 0, 100), FVector(2000, 0, 100));
        // Fatal, because the checks below make sense only for a hit.
        ASSERT_TRUE(Hit.bBlockingHit) << Case.Setting;
        EXPECT_EQ(Hit.GetActor(), Dummy) << Case.Setting;
        ASSERT_NE(Hit.GetComponent(), nullptr) << Case.Setting;
        EXPECT_EQ(Hit.GetComponent()->GetFName(), FName(Case.ComponentHit)) << Case.Setting;
        EXPECT_NEAR(Hit.ImpactPoint.X, Case.HitX, 1e-6) << Case.Setting;
    }
}

// The case in which registration finds no mesh: the collision shape has to be made later, when the
// mesh is set, and taken away again when the mesh is cleared.
TEST(StaticMeshComponent, AComponentRegisteredWithoutAMeshCollidesOnceItHasOne)
{
    FPhysicsTestWorld Test;
    ARenderTestDummy* Dummy = Test.Spawn<ARenderTestDummy>(FVector(1000, 0, 90));
    UStaticMeshComponent* Late = NewObject<UStaticMeshComponent>(Dummy, FName("LateMesh"));
    Late->SetupAttachment(Dummy->Capsule.Get());
    Late->SetRelativeScale3D(FVector(3.0));
    // Registered with its default collision settings and no mesh. Nothing below changes those
    // settings, so the mesh alone decides whether the trace meets it.
    Late->RegisterComponent();
    const FVector Start(0, 0, 100);
    const FVector End(2000, 0, 100);
    // With no shape for Late, and BodyMesh without collision, the ray reaches the capsule.
    EXPECT_EQ(Test.Trace(Start, End).GetComponent(), Dummy->Capsule.Get());

    Late->SetStaticMesh(LoadObject<UStaticMesh>(nullptr, CubePath));
    const FHitResult Hit = Test.Trace(Start, End);
    EXPECT_EQ(Hit.GetComponent(), Late);
    // Scale 3 puts the near side at 1000 − 150 = 850, as for the dummy's own mesh.
    EXPECT_NEAR(Hit.ImpactPoint.X, 850.0, 1e-6);

    Late->SetStaticMesh(nullptr);
    EXPECT_EQ(Test.Trace(Start, End).GetComponent(), Dummy->Capsule.Get());
}

// A slot shows its override if it has one, else the mesh's material. How many slots there are
// comes from the mesh alone.
TEST(StaticMeshComponent, MaterialSlotsFollowTheMeshUnlessOverridden)
{
    FPhysicsTestWorld Test;
    ARenderTestDummy* Dummy = Test.Spawn<ARenderTestDummy>(FVector(1000, 0, 90));
    // A second dummy with the same mesh asset, to show that an override stays on its own
    // component.
    ARenderTestDummy* Other = Test.Spawn<ARenderTestDummy>(FVector(-1000, 0, 90));
    UStaticMeshComponent* Body = Dummy->BodyMesh.Get();
    UMaterialInterface* DefaultMaterial = LoadMaterial(DefaultMaterialPath);
    ASSERT_EQ(Body->GetNumMaterials(), 1);
    EXPECT_EQ(Body->GetMaterial(0), DefaultMaterial);
    EXPECT_EQ(Body->GetMaterial(1), nullptr);

    UMaterialInstanceDynamic* Tint = UMaterialInstanceDynamic::Create(LoadMaterial(SimpleOpaquePath), Dummy);
    Body->SetMaterial(0, Tint);
    EXPECT_EQ(Body->GetMaterial(0), Tint);
    EXPECT_EQ(Other->BodyMesh->GetMaterial(0), DefaultMaterial) << "another component keeps the mesh's material";
    EXPECT_EQ(Body->GetStaticMesh()->GetMaterial(0), DefaultMaterial) << "the asset itself is not changed";

    // The sphere has one slot like the cube, so slot 0 still exists and keeps its override across
    // the change of mesh.
    Body->SetStaticMesh(LoadObject<UStaticMesh>(nullptr, "/Engine/BasicShapes/Sphere.Sphere"));
    EXPECT_EQ(Body->GetMaterial(0), Tint) << "an override belongs to its slot, not to the mesh";
    // Null clears the override, and the slot goes back to the mesh's own material instead of
    // becoming empty.
    Body->SetMaterial(0, nullptr);
    EXPECT_EQ(Body->GetMaterial(0), DefaultMaterial);

    // Collecting starts here so that only the writes below count: slot 1 on a mesh with one slot,
    // then slot 0 once the mesh is gone. The reads in between and the removal of the mesh add no
    // line.
    FRenderWarnings Warnings;
    Body->SetMaterial(1, Tint);
    EXPECT_EQ(Body->GetMaterial(1), nullptr);
    Body->SetStaticMesh(nullptr);
    EXPECT_EQ(Body->GetNumMaterials(), 0);
    EXPECT_EQ(Body->GetMaterial(0), nullptr) << "no mesh, no materials";
    Body->SetMaterial(0, Tint);
    EXPECT_EQ(Warnings.Lines.Num(), 2) << "slots the component does not have are refused";
}

TEST(StaticMeshComponent, DynamicInstancesAreMadeOnceOnTheirSlot)
{
    FPhysicsTestWorld Test;
    UStaticMeshComponent* Body = Test.Spawn<ARenderTestDummy>()->BodyMesh.Get();
    // The slot shows the mesh's plain material, so a new instance is made with that as its parent
    // and set as the override.
    UMaterialInstanceDynamic* OverMeshMaterial = Body->CreateDynamicMaterialInstance(0);
    ASSERT_NE(OverMeshMaterial, nullptr);
    EXPECT_EQ(OverMeshMaterial->GetParent(), LoadMaterial(DefaultMaterialPath));
    // The component is the outer, so the instance belongs to it and not to the shared mesh asset.
    EXPECT_EQ(OverMeshMaterial->GetOuter(), Body);
    EXPECT_EQ(Body->GetMaterial(0), OverMeshMaterial);
    // Asking again returns the same instance; a new one for each call would lose the parameters
    // set on the first.
    EXPECT_EQ(Body->CreateDynamicMaterialInstance(0), OverMeshMaterial) << "the slot already is dynamic";

    UMaterialInterface* SimpleOpaque = LoadMaterial(SimpleOpaquePath);
    // Naming a source material replaces the instance in the slot, even though the slot is dynamic
    // already.
    UMaterialInstanceDynamic* OverGiven = Body->CreateDynamicMaterialInstance(0, SimpleOpaque);
    ASSERT_NE(OverGiven, nullptr);
    EXPECT_NE(OverGiven, OverMeshMaterial);
    EXPECT_EQ(OverGiven->GetParent(), SimpleOpaque);
    EXPECT_EQ(Body->GetMaterial(0), OverGiven);

    FRenderWarnings Warnings;
    // The mesh has one slot, so index 1 gives null and one warning.
    EXPECT_EQ(Body->CreateDynamicMaterialInstance(1), nullptr);
    EXPECT_EQ(Warnings.Lines.Num(), 1);
}

TEST(RenderAsset, InstancedMeshesKeepTransformsAndCustomFloatsPerInstance)
{
    FPhysicsTestWorld Test;
    UInstancedStaticMeshComponent* Mesh = SpawnInstancedMesh(Test);
    Mesh->SetWorldLocation(FVector(100, 0, 0));
    // Set while there are no instances, so there is no data to rearrange yet; each instance added
    // from here on brings four floats.
    Mesh->NumCustomDataFloats = 4;

    // True marks the transform as world space: 150 less the component's 100 is stored as 50.
    // Without the flag, as in the next call, the transform is taken as relative to the component.
    EXPECT_EQ(Mesh->AddInstance(FTransform(FVector(150, 0, 0)), true), 0);
    EXPECT_EQ(Mesh->AddInstance(FTransform::Identity), 1);
    ASSERT_EQ(Mesh->GetInstanceCount(), 2);
    EXPECT_EQ(Mesh->PerInstanceSMCustomData.Num(), 8);
    FTransform Transform;
    ASSERT_TRUE(Mesh->GetInstanceTransform(0, Transform));
    EXPECT_TRUE(Transform.GetLocation().Equals(FVector(50, 0, 0))); // stored relative to the component
    // The last argument asks for world space, which adds the component's 100 back.
    ASSERT_TRUE(Mesh->GetInstanceTransform(0, Transform, true));
    EXPECT_TRUE(Transform.GetLocation().Equals(FVector(150, 0, 0)));

    // Floats written directly travel with the next batch update that marks the render state dirty.
    const uint64 Before = Mesh->GetRenderStateRevision();
    // Index 7, the last float of instance 1. The array is a plain public field, so the component
    // cannot notice this write and its revision stays as it was.
    Mesh->PerInstanceSMCustomData[1 * 4 + 3] = 0.5f;
    EXPECT_EQ(Mesh->GetRenderStateRevision(), Before);
    // Given in world space, so the component's 100 is taken off X: the second one is read back
    // below as (0, 0, 20).
    const TArray<FTransform> Moved = {FTransform(FVector(100, 0, 10)), FTransform(FVector(100, 0, 20))};
    EXPECT_TRUE(Mesh->BatchUpdateInstancesTransforms(0, Moved, true, true, true));
    EXPECT_GT(Mesh->GetRenderStateRevision(), Before);
    ASSERT_TRUE(Mesh->GetInstanceTransform(1, Transform));
    EXPECT_TRUE(Transform.GetLocation().Equals(FVector(0, 0, 20)));

    // Out-of-range writes change nothing.
    EXPECT_FALSE(Mesh->BatchUpdateInstancesTransforms(1, Moved, true));
    // A negative start is refused like the start at 1 above, where two transforms would need an
    // instance 2 that does not exist.
    EXPECT_FALSE(Mesh->BatchUpdateInstancesTransforms(-1, Moved, true));
    // With two instances of four floats, instance 2 and float 4 are each one past the end.
    EXPECT_FALSE(Mesh->SetCustomDataValue(2, 0, 1.0f));
    EXPECT_FALSE(Mesh->SetCustomDataValue(0, 4, 1.0f));
    EXPECT_TRUE(Mesh->SetCustomDataValue(0, 2, 0.25f, true));

    // Resizing keeps the first floats of every instance.
    Mesh->SetNumCustomDataFloats(3);
    // Instance 0 goes from {0, 0, 0.25, 0} to {0, 0, 0.25}. Instance 1 goes from {0, 0, 0, 0.5} to
    // {0, 0, 0}, losing the 0.5 in its fourth float. Cutting the flat array short instead would
    // have moved values between instances.
    EXPECT_EQ(Mesh->PerInstanceSMCustomData, (TArray<float>{0.0f, 0.0f, 0.25f, 0.0f, 0.0f, 0.0f}));
    Mesh->ClearInstances();
    EXPECT_EQ(Mesh->GetInstanceCount(), 0);
    // The floats have to go with the instances, or the next one added would pick up old values.
    EXPECT_TRUE(Mesh->PerInstanceSMCustomData.IsEmpty());
}

TEST(RenderAsset, InstancesAddedInOneGoFollowTheExistingOnesWithZeroFloats)
{
    FPhysicsTestWorld Test;
    UInstancedStaticMeshComponent* Mesh = SpawnInstancedMesh(Test);
    Mesh->SetWorldLocation(FVector(100, 0, 0));
    Mesh->NumCustomDataFloats = 2;
    Mesh->AddInstance(FTransform::Identity);
    // A non-zero float on the existing instance shows below whether adding others moves or
    // overwrites it.
    ASSERT_TRUE(Mesh->SetCustomDataValue(0, 1, 0.5f));

    const uint64 Before = Mesh->GetRenderStateRevision();
    const TArray<FTransform> Added = {FTransform(FVector(150, 0, 0)), FTransform(FVector(100, 0, 30))};
    // The first flag asks for the new indices and the second marks the transforms as world space.
    // Instance 0 exists already, so the new ones are 1 and 2.
    EXPECT_EQ(Mesh->AddInstances(Added, true, true), (TArray<int32>{1, 2}));
    EXPECT_GT(Mesh->GetRenderStateRevision(), Before);
    // The indices are not asked for, so the result is empty, but both instances are still added:
    // the count becomes 1 + 2 + 2 = 5.
    EXPECT_TRUE(Mesh->AddInstances(Added, false).IsEmpty());
    ASSERT_EQ(Mesh->GetInstanceCount(), 5);
    // Five instances of two floats make ten. Only the 0.5 written before is not zero, and it is
    // still at index 1.
    EXPECT_EQ(Mesh->PerInstanceSMCustomData, (TArray<float>{0.0f, 0.5f, 0, 0, 0, 0, 0, 0, 0, 0}));
    FTransform Transform;
    ASSERT_TRUE(Mesh->GetInstanceTransform(2, Transform));
    EXPECT_TRUE(Transform.GetLocation().Equals(FVector(0, 0, 30))) << "world space, relative to the component";
    ASSERT_TRUE(Mesh->GetInstanceTransform(4, Transform));
    // Instances 2 and 4 come from the same transform. Taken as world space it lost the component's
    // 100 in X; taken as component space it is stored unchanged.
    EXPECT_TRUE(Transform.GetLocation().Equals(FVector(100, 0, 30))) << "component space as given";
}

TEST(RenderAsset, InstancesWrittenInWorldSpaceAreRelativeToWhereTheComponentWasWhenWritten)
{
    // Whatever comes between a world-space batch and the next read, the instances read back exactly as if they
    // had been put into component space at the write.
    enum class EThen
    {
        Nothing,
        ComponentMoves,
        OneInstanceUpdated,
        SameBatchAgain,
        OverlappingBatch,
        InstanceAdded,
    };
    // Rotation and uneven scale make the conversion more than a subtraction, so using the wrong
    // frame or converting twice shows up in the numbers.
    const FTransform FirstFrame(FRotator(0, 30, 0), FVector(100, 20, 5), FVector(1, 2, 1));
    const FTransform SecondFrame(FRotator(10, -50, 0), FVector(-40, 70, 300));
    const TArray<FTransform> Written = {FTransform(FRotator(5, 10, 15), FVector(150, 0, 0), FVector(0.3)),
                                        FTransform(FRotator(0, 90, 0), FVector(0, 40, 80)),
                                        FTransform(FVector(7, 8, 9))};
    const TArray<FTransform> Rewritten = {FTransform(FVector(1, 2, 3)), FTransform(FVector(4, 5, 6))};
    for (const EThen Then : {EThen::Nothing, EThen::ComponentMoves, EThen::OneInstanceUpdated, EThen::SameBatchAgain,
                             EThen::OverlappingBatch, EThen::InstanceAdded})
    {
        FPhysicsTestWorld Test;
        UInstancedStaticMeshComponent* Mesh = SpawnInstancedMesh(Test);
        Mesh->SetWorldTransform(FirstFrame);
        // A batch update only overwrites, so the instances must exist before it.
        for (int32 Index = 0; Index < Written.Num(); ++Index)
        {
            Mesh->AddInstance(FTransform::Identity);
        }
        ASSERT_TRUE(Mesh->BatchUpdateInstancesTransforms(0, Written, true));
        // A copy, taken before anything moves the component. It is read from the component and not
        // from FirstFrame, so the expected values start from exactly the transform the component
        // holds.
        const FTransform FirstFrameNow = Mesh->GetComponentTransform();
        TArray<FTransform> Expected;
        for (const FTransform& World : Written)
        {
            Expected.Add(World.GetRelativeTransform(FirstFrameNow));
        }
        switch (Then)
        {
        case EThen::Nothing:
            break;
        case EThen::ComponentMoves:
            // The move must not reach back into the batch: the stored transforms stay relative to
            // the first frame, and the instances move along with the component.
            Mesh->SetWorldTransform(SecondFrame);
            break;
        case EThen::OneInstanceUpdated:
            // Given in component space, it replaces instance 1 alone; its neighbours must keep
            // what the batch wrote.
            ASSERT_TRUE(Mesh->UpdateInstanceTransform(1, FTransform(FVector(3, 3, 3))));
            Expected[1] = FTransform(FVector(3, 3, 3));
            break;
        case EThen::SameBatchAgain:
            Mesh->SetWorldTransform(SecondFrame);
            ASSERT_TRUE(Mesh->BatchUpdateInstancesTransforms(0, Written, true));
            for (int32 Index = 0; Index < Written.Num(); ++Index)
            {
                // The same world transforms are written after the move, so now they are relative
                // to the second frame and nothing of the first write may remain.
                Expected[Index] = Written[Index].GetRelativeTransform(Mesh->GetComponentTransform());
            }
            break;
        case EThen::OverlappingBatch:
            Mesh->SetWorldTransform(SecondFrame);
            // Starts at instance 1, so instance 0 remains relative to the first frame while 1 and
            // 2 are relative to the second. One frame kept for the whole component would get one
            // of the two groups wrong.
            ASSERT_TRUE(Mesh->BatchUpdateInstancesTransforms(1, Rewritten, true));
            Expected[1] = Rewritten[0].GetRelativeTransform(Mesh->GetComponentTransform());
            Expected[2] = Rewritten[1].GetRelativeTransform(Mesh->GetComponentTransform());
            break;
        case EThen::InstanceAdded:
            Mesh->SetWorldTransform(SecondFrame);
            // Adding an instance must not convert the earlier ones again with the component's new
            // transform.
            Mesh->AddInstance(FTransform(FVector(1, 1, 1)));
            Expected.Add(FTransform(FVector(1, 1, 1)));
            break;
        }
        ASSERT_EQ(Mesh->GetInstanceCount(), Expected.Num());
        for (int32 Index = 0; Index < Expected.Num(); ++Index)
        {
            FTransform Local;
            ASSERT_TRUE(Mesh->GetInstanceTransform(Index, Local));
            // A tolerance of zero asks for the exact same numbers, so the result may not depend on
            // when or how often the conversion is done.
            EXPECT_TRUE(Local.Equals(Expected[Index], 0.0)) << int(Then) << " instance " << Index << ": "
                                                            << *Local.ToString();
            FTransform World;
            ASSERT_TRUE(Mesh->GetInstanceTransform(Index, World, true));
            // World space is the stored transform followed by the component's present one, so
            // after a move it differs from what was written.
            EXPECT_TRUE(World.Equals(Expected[Index] * Mesh->GetComponentTransform(), 0.0)) << int(Then);
        }
    }
}

TEST(RenderAsset, AnOversampledFontLaysOutAtItsNominalSize)
{
    const char* const DejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    UTrueTypeFont* Plain = NewObject<UTrueTypeFont>();
    UTrueTypeFont* Oversampled = NewObject<UTrueTypeFont>();
    FString Error;
    // The test needs this font file on the machine; if it cannot be read, the test stops here with
    // the error text.
    ASSERT_TRUE(Plain->Bake(DejaVu, 24.0f, Error)) << *Error;
    // The last argument bakes the glyphs four times finer at the same nominal size of 24. Only the
    // atlas may get sharper; widths and line height must stay those of the plain font.
    ASSERT_TRUE(Oversampled->Bake(DejaVu, 24.0f, Error, 4)) << *Error;

    EXPECT_NEAR(Oversampled->MeasureText("30").X, Plain->MeasureText("30").X, 1.0);
    EXPECT_NEAR(Oversampled->GetLineHeight(), Plain->GetLineHeight(), 0.5);
    const TArray<UTrueTypeFont::FGlyphQuad> Sharp = Oversampled->LayOut("3");
    const TArray<UTrueTypeFont::FGlyphQuad> Coarse = Plain->LayOut("3");
    // One character gives one quad in each font; fatal, because the first elements are compared
    // next.
    ASSERT_EQ(Sharp.Num(), 1);
    ASSERT_EQ(Coarse.Num(), 1);
    EXPECT_NEAR(Sharp[0].X1 - Sharp[0].X0, Coarse[0].X1 - Coarse[0].X0, 1.0f);
    // Four times the atlas texels behind the same quad.
    EXPECT_NEAR((Sharp[0].U1 - Sharp[0].U0) / (Coarse[0].U1 - Coarse[0].U0), 4.0f, 0.5f);
}
