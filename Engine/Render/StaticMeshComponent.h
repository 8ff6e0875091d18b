// UStaticMeshComponent: a component that draws a static mesh asset and collides as the mesh's bounding box.
#pragma once

#include "Object/ObjectPtr.h"
#include "Render/MeshComponent.h"

class UStaticMesh;

// Its material slots are the mesh's. With a mesh and collision enabled, the body is the box of the mesh's local
// bounds at the component's world scale, centred on the component and turned with its yaw like every box; without
// a mesh it has no body. The "NoCollision" profile takes it out of every query.
class UStaticMeshComponent : public UMeshComponent
{
    GENERATED_BODY(UStaticMeshComponent, UMeshComponent)

public:
    // False, changing nothing, when NewMesh already is the mesh. Null takes the mesh (and its slots) away.
    bool SetStaticMesh(UStaticMesh* NewMesh);
    UStaticMesh* GetStaticMesh() const { return StaticMesh.Get(); }

    int32 GetNumMaterials() const override;
    FCollisionShape GetCollisionShape() const override;

protected:
    UMaterialInterface* GetMeshMaterial(int32 ElementIndex) const override;
    FBox GetLocalDrawBounds() const override;

private:
    TObjectPtr<UStaticMesh> StaticMesh;
};
