// Static mesh components: the mesh, its slots and its bounding box as the collision body.
#include "Render/StaticMeshComponent.h"

#include "Render/StaticMesh.h"

// Answers the slot, collision and drawing questions from the current mesh, with an empty answer
// when there is none. A new mesh is stored before the two updates, so that whatever they ask for
// comes from it and not from the old one.
bool UStaticMeshComponent::SetStaticMesh(UStaticMesh* NewMesh)
{
    if (NewMesh == GetStaticMesh())
    {
        return false;
    }
    StaticMesh = NewMesh;
    UpdateCollisionShape();
    UpdateRenderBounds();
    return true;
}

int32 UStaticMeshComponent::GetNumMaterials() const
{
    const UStaticMesh* Mesh = GetStaticMesh();
    return Mesh != nullptr ? Mesh->GetStaticMaterials().Num() : 0;
}

UMaterialInterface* UStaticMeshComponent::GetMeshMaterial(int32 ElementIndex) const
{
    const UStaticMesh* Mesh = GetStaticMesh();
    return Mesh != nullptr ? Mesh->GetMaterial(ElementIndex) : nullptr;
}

FCollisionShape UStaticMeshComponent::GetCollisionShape() const
{
    const UStaticMesh* Mesh = GetStaticMesh();
    if (Mesh == nullptr)
    {
        return FCollisionShape();
    }
    // A mirrored component has a negative scale, which would give negative half sizes: half sizes
    // (50, 50, 100) at scale (-2, 1, 1) give (100, 50, 100).
    return FCollisionShape::MakeBox(Mesh->GetBounds().BoxExtent * GetComponentScale().GetAbs());
}

FBox UStaticMeshComponent::GetLocalDrawBounds() const
{
    const UStaticMesh* Mesh = GetStaticMesh();
    return Mesh != nullptr ? Mesh->GetBoundingBox() : FBox(ForceInit);
}
