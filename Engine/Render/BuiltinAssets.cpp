// The built-in assets: made once per process on first use and kept in the root set.
#include "Render/BuiltinAssets.h"

#include "Core/Array.h"
#include "Object/Casts.h"
#include "Object/ObjectPtr.h"
#include "Render/Material.h"
#include "Render/ShapeGeometry.h"
#include "Render/StaticMesh.h"

#include <cmath>

namespace
{
// Serves "/Engine/" paths from a fixed table of assets that are built in code instead of read from
// files. A look-up compares the path with each entry, runs the entry's maker if it has no object
// yet, and keeps the result in the entry. Makers put their asset in a rooted package of its own.
// The basic shapes ask for the default material while they are being made, so one look-up can run
// inside another.
const char* const DefaultMaterialPath = DefaultMaterialObjectPath;

// The asset inside a package of its own, both rooted: "/Engine/BasicShapes/Cube.Cube" is the object "Cube" in the
// package "/Engine/BasicShapes/Cube".
template <typename T>
T* NewRootedAsset(const FString& ObjectPath)
{
    FString PackageName;
    FString ObjectName;
    ObjectPath.Split(".", &PackageName, &ObjectName, ESearchCase::CaseSensitive, ESearchDir::FromEnd);
    UPackage* Package = NewObject<UPackage>(nullptr, FName(PackageName), RF_Public);
    Package->AddToRoot();
    T* Asset = NewObject<T>(Package, FName(ObjectName), RF_Public | RF_Standalone);
    Asset->AddToRoot();
    return Asset;
}

UObject* MakeDefaultMaterial(const FString& ObjectPath)
{
    return NewRootedAsset<UMaterial>(ObjectPath);
}

UObject* MakeSimpleOpaqueMaterial(const FString& ObjectPath)
{
    UMaterial* Material = NewRootedAsset<UMaterial>(ObjectPath);
    Material->SetVectorParameterDefault(FName("Color"), FLinearColor(1.0f, 1.0f, 1.0f, 1.0f));
    return Material;
}

UObject* MakeBasicShape(const FString& ObjectPath, FMeshGeometry Geometry, const FVector& BoxExtent,
                        double SphereRadius)
{
    UStaticMesh* Mesh = NewRootedAsset<UStaticMesh>(ObjectPath);
    Mesh->SetGeometry(std::move(Geometry));
    Mesh->SetBounds(FBoxSphereBounds(FVector::ZeroVector, BoxExtent, SphereRadius));
    // This nested look-up fills another entry of the same table. The table does not grow, so the
    // entry the outer look-up is working on stays where it is.
    Mesh->AddMaterialSlot(FName("Material"), Cast<UMaterialInterface>(FindBuiltinAsset(DefaultMaterialPath)));
    return Mesh;
}

struct FBuiltinAsset
{
    const char* ObjectPath;
    UObject* (*Make)(const FString& ObjectPath);
    // Null until the asset is first asked for.
    TObjectPtr<UObject> Made;
};

TArray<FBuiltinAsset>& BuiltinAssets()
{
    static TArray<FBuiltinAsset> Assets{
        {DefaultMaterialPath, &MakeDefaultMaterial, nullptr},
        {"/Engine/EngineDebugMaterials/M_SimpleOpaque.M_SimpleOpaque", &MakeSimpleOpaqueMaterial, nullptr},
        {"/Engine/BasicShapes/Cube.Cube",
         [](const FString& Path) {
             // The corners of a box with half-size 50 lie 50 * sqrt(3), about 86.6, from the
             // centre, and the bounding sphere has to reach them.
             return MakeBasicShape(Path, MakeBoxGeometry(FVector(50.0)), FVector(50.0), 50.0 * std::sqrt(3.0));
         }, nullptr},
        {"/Engine/BasicShapes/Cylinder.Cylinder",
         [](const FString& Path) {
             // The rim is 50 out and 50 up, so it lies about 70.7 from the centre.
             return MakeBasicShape(Path, MakeCylinderGeometry(50.0, 50.0, 24), FVector(50.0), 50.0 * std::sqrt(2.0));
         }, nullptr},
        {"/Engine/BasicShapes/Sphere.Sphere",
         [](const FString& Path) {
             return MakeBasicShape(Path, MakeSphereGeometry(50.0, 12, 24), FVector(50.0), 50.0);
         }, nullptr},
        {"/Engine/BasicShapes/Plane.Plane",
         [](const FString& Path) {
             // A flat square has no height in its box, and its corners are about 70.7 away.
             return MakeBasicShape(Path, MakePlaneGeometry(50.0), FVector(50.0, 50.0, 0.0), 50.0 * std::sqrt(2.0));
         },
         nullptr},
    };
    return Assets;
}
}

UObject* FindBuiltinAsset(const FString& ObjectPath)
{
    for (FBuiltinAsset& Asset : BuiltinAssets())
    {
        if (!ObjectPath.Equals(Asset.ObjectPath, ESearchCase::IgnoreCase))
        {
            continue;
        }
        if (Asset.Made.Get() == nullptr)
        {
            // The maker gets the table's own spelling, so the object's name does not depend on the
            // letter case of the first request.
            Asset.Made = Asset.Make(FString(Asset.ObjectPath));
        }
        return Asset.Made.Get();
    }
    return nullptr;
}
