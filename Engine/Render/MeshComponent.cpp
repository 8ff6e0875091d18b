// Mesh components: material slots with their overrides, and dynamic instances made on a slot.
#include "Render/MeshComponent.h"

#include "Object/Casts.h"
#include "Render/MaterialInstanceDynamic.h"
#include "Render/MaterialInterface.h"
#include "Render/RenderLog.h"

UMaterialInterface* UMeshComponent::GetMaterial(int32 ElementIndex) const
{
    if (ElementIndex < 0 || ElementIndex >= GetNumMaterials())
    {
        return nullptr;
    }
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
