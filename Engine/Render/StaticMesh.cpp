// Static mesh assets: material slots and bounds.
#include "Render/StaticMesh.h"

#include "Render/MaterialInterface.h"

// Stores a mesh's material slots, geometry and bounds; slots are numbered in the order they are
// added, and a lookup outside them gives null.
void UStaticMesh::AddMaterialSlot(FName SlotName, UMaterialInterface* Material)
{
    StaticMaterials.Add(FStaticMaterial{Material, SlotName});
}

UMaterialInterface* UStaticMesh::GetMaterial(int32 MaterialIndex) const
{
    return StaticMaterials.IsValidIndex(MaterialIndex) ? StaticMaterials[MaterialIndex].MaterialInterface.Get()
                                                       : nullptr;
}

void UStaticMesh::SetGeometry(FMeshGeometry InGeometry)
{
    Geometry = std::move(InGeometry);
    const FBox Box = Geometry.ComputeBoundingBox();
    // Geometry without a valid box leaves earlier bounds alone. Otherwise they are overwritten, so
    // custom bounds must be set after the geometry.
    if (Box.IsValid)
    {
        Bounds = FBoxSphereBounds(Box);
    }
}
