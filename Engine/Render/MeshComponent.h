// UMeshComponent: a primitive that draws a mesh: material slots the component may override, and drawing flags.
#pragma once

#include "Core/Array.h"
#include "Core/Name.h"
#include "Object/ObjectPtr.h"
#include "Core/Box.h"
#include "Physics/PrimitiveComponent.h"
#include "Render/RenderScene.h"

class UMaterialInterface;
class UMaterialInstanceDynamic;

// The slots are the mesh's (none without a mesh). An override belongs to its slot index and survives a change
// of mesh; it shows whenever the mesh has that slot.
class UMeshComponent : public UPrimitiveComponent
{
    GENERATED_BODY(UMeshComponent, UPrimitiveComponent)

public:
    // ---- Materials

    virtual int32 GetNumMaterials() const { return 0; }
    // The slot's override, or else the mesh's material; null for an index that is no slot.
    UMaterialInterface* GetMaterial(int32 ElementIndex) const;
    // Overrides the slot's material; null gives the slot back to the mesh's. An index that is no slot is refused
    // with a warning.
    void SetMaterial(int32 ElementIndex, UMaterialInterface* Material);
    // Without SourceMaterial, a slot whose material already is a dynamic instance returns that instance. Otherwise
    // makes a dynamic instance (owned by this component) of SourceMaterial, or of the slot's material, and puts it
    // on the slot. Null, with a warning, for an index that is no slot or when there is no material to build on.
    UMaterialInstanceDynamic* CreateDynamicMaterialInstance(int32 ElementIndex,
                                                            UMaterialInterface* SourceMaterial = nullptr,
                                                            FName OptionalName = NAME_None);

    // ---- Drawing

    void SetCastShadow(bool bNewCastShadow) { bCastShadow = bNewCastShadow; }
    bool GetCastShadow() const { return bCastShadow; }
    // Hidden in the views of the component's owner.
    void SetOwnerNoSee(bool bNewOwnerNoSee) { bOwnerNoSee = bNewOwnerNoSee; }
    bool GetOwnerNoSee() const { return bOwnerNoSee; }
    // Seen only in the views of the component's owner.
    void SetOnlyOwnerSee(bool bNewOnlyOwnerSee) { bOnlyOwnerSee = bNewOnlyOwnerSee; }
    bool GetOnlyOwnerSee() const { return bOnlyOwnerSee; }
    // Kept as set; the collision scene raises no overlap events.
    void SetGenerateOverlapEvents(bool bInGenerateOverlapEvents) { bGenerateOverlapEvents = bInGenerateOverlapEvents; }
    bool GetGenerateOverlapEvents() const { return bGenerateOverlapEvents; }

    // Kept as set: the renderer has no indirect lighting and no occlusion culling.
    bool bAffectDynamicIndirectLighting = true;
    bool bUseAsOccluder = true;

    // The box the drawn mesh stays inside, in world space; invalid for a component drawn wherever the view looks.
    FBox GetWorldDrawBounds() const;

protected:
    // The box the drawn mesh stays inside in the component's own space; invalid when it has nothing to draw.
    virtual FBox GetLocalDrawBounds() const { return FBox(ForceInit); }
    // The render scene hears of it: call when what the component draws changes its extent (a new mesh).
    void UpdateRenderBounds();

    void OnRegister() override;
    void OnUnregister() override;
    void OnUpdateTransform() override;

    // The mesh's own material for the slot.
    virtual UMaterialInterface* GetMeshMaterial(int32 /*ElementIndex*/) const { return nullptr; }

private:
    TArray<TObjectPtr<UMaterialInterface>> OverrideMaterials;
    FRenderScene::FHandle RenderHandle;
    bool bCastShadow = true;
    bool bOwnerNoSee = false;
    bool bOnlyOwnerSee = false;
    bool bGenerateOverlapEvents = true;
};
