// Mesh components: material slots with their overrides, dynamic instances made on a slot, and their place in the
// world's render scene.
#include "Render/MeshComponent.h"

#include "Object/Casts.h"
#include "Render/MaterialInstanceDynamic.h"
#include "Render/MaterialInterface.h"
#include "Render/RenderLog.h"
#include "World/World.h"

// Resolves each slot to an override or the mesh's own material, and keeps the component listed in
// its world's render scene. Registering stores a handle, moving or resizing reports through that
// handle, and unregistering gives it back. CreateDynamicMaterialInstance builds on GetMaterial and
// SetMaterial, so it follows the same slot rules.
UMaterialInterface* UMeshComponent::GetMaterial(int32 ElementIndex) const
{
    if (ElementIndex < 0 || ElementIndex >= GetNumMaterials())
    {
        return nullptr;
    }
    // The override array may be shorter than the slot count, since it grows only when a slot is
    // set.
    UMaterialInterface* Override =
        OverrideMaterials.IsValidIndex(ElementIndex) ? OverrideMaterials[ElementIndex].Get() : nullptr;
    return Override != nullptr ? Override : GetMeshMaterial(ElementIndex);
}

void UMeshComponent::SetMaterial(int32 ElementIndex, UMaterialInterface* Material)
{
    if (ElementIndex < 0 || ElementIndex >= GetNumMaterials())
    {
        UE_LOG(LogRender, Warning, "%s keeps its materials: it has no material slot %d (it has %d)", *GetPathName(),
               ElementIndex, GetNumMaterials());
        return;
    }
    // Setting slot 2 on an empty array makes three entries; 0 and 1 stay null and so keep showing
    // the mesh's materials.
    if (OverrideMaterials.Num() <= ElementIndex)
    {
        OverrideMaterials.SetNum(ElementIndex + 1);
    }
    OverrideMaterials[ElementIndex] = Material;
}

UMaterialInstanceDynamic* UMeshComponent::CreateDynamicMaterialInstance(int32 ElementIndex,
                                                                        UMaterialInterface* SourceMaterial,
                                                                        FName OptionalName)
{
    if (ElementIndex < 0 || ElementIndex >= GetNumMaterials())
    {
        UE_LOG(LogRender, Warning, "%s makes no dynamic material: it has no material slot %d (it has %d)",
               *GetPathName(), ElementIndex, GetNumMaterials());
        return nullptr;
    }
    UMaterialInterface* Current = GetMaterial(ElementIndex);
    // Only a call without a source reuses the instance on the slot. Naming a source makes a new
    // one each time, and values set on the old instance do not carry over.
    if (SourceMaterial == nullptr)
    {
        if (UMaterialInstanceDynamic* AlreadyDynamic = Cast<UMaterialInstanceDynamic>(Current))
        {
            return AlreadyDynamic;
        }
    }
    UMaterialInterface* Parent = SourceMaterial != nullptr ? SourceMaterial : Current;
    if (Parent == nullptr)
    {
        UE_LOG(LogRender, Warning, "%s makes no dynamic material: slot %d has no material to build on",
               *GetPathName(), ElementIndex);
        return nullptr;
    }
    UMaterialInstanceDynamic* Instance = UMaterialInstanceDynamic::Create(Parent, this, OptionalName);
    SetMaterial(ElementIndex, Instance);
    return Instance;
}

FBox UMeshComponent::GetWorldDrawBounds() const
{
    const FBox Local = GetLocalDrawBounds();
    // An invalid box has no corners to transform and is passed on as it is.
    return Local.IsValid ? Local.TransformBy(GetComponentTransform()) : Local;
}

void UMeshComponent::UpdateRenderBounds()
{
    // The handle is set only while registered, so a move before or after that does nothing here.
    if (UWorld* World = GetWorld(); World != nullptr && RenderHandle.IsSet())
    {
        if (FRenderScene* Scene = FRenderScene::Find(*World))
        {
            Scene->Update(RenderHandle);
        }
    }
}

void UMeshComponent::OnRegister()
{
    Super::OnRegister();
    if (UWorld* World = GetWorld())
    {
        RenderHandle = FRenderScene::FindOrAdd(*World).Add(this);
    }
}

void UMeshComponent::OnUnregister()
{
    if (UWorld* World = GetWorld(); World != nullptr && RenderHandle.IsSet())
    {
        // Find, unlike FindOrAdd, makes no new scene just to remove something from it.
        if (FRenderScene* Scene = FRenderScene::Find(*World))
        {
            Scene->Remove(RenderHandle);
        }
    }
    // Cleared even when no world or scene was found, so a later UpdateRenderBounds cannot use a
    // stale handle.
    RenderHandle = FRenderScene::FHandle();
    Super::OnUnregister();
}

void UMeshComponent::OnUpdateTransform()
{
    Super::OnUpdateTransform();
    UpdateRenderBounds();
}
