// UStaticMesh: a mesh asset as the game sees it: its material slots and its local bounds.
#pragma once

#include "Core/Array.h"
#include "Core/Box.h"
#include "Core/Name.h"
#include "Object/Object.h"
#include "Object/ObjectPtr.h"
#include "Render/MeshGeometry.h"

class UMaterialInterface;

// One material slot of a mesh: its name and the material it draws with unless a component overrides it.
struct FStaticMaterial
{
    TObjectPtr<UMaterialInterface> MaterialInterface;
    FName MaterialSlotName;
};

// The asset is filled once by whatever makes it (the built-in shapes, the content loader) and read from then on.
// Its geometry's sections name its material slots by index.
class UStaticMesh : public UObject
{
    GENERATED_BODY(UStaticMesh, UObject)

public:
    void AddMaterialSlot(FName SlotName, UMaterialInterface* Material);
    const TArray<FStaticMaterial>& GetStaticMaterials() const { return StaticMaterials; }
    // The slot's material; null for an index that is no slot.
    UMaterialInterface* GetMaterial(int32 MaterialIndex) const;

    // In the mesh's own space, in centimetres.
    void SetBounds(const FBoxSphereBounds& NewBounds) { Bounds = NewBounds; }
    FBoxSphereBounds GetBounds() const { return Bounds; }
    FBox GetBoundingBox() const { return Bounds.GetBox(); }

    // The triangles the renderer draws; also sets the bounds to the geometry's box.
    void SetGeometry(FMeshGeometry InGeometry);
    const FMeshGeometry& GetGeometry() const { return Geometry; }

private:
    TArray<FStaticMaterial> StaticMaterials;
    FBoxSphereBounds Bounds;
    FMeshGeometry Geometry;
};
