// UInstancedStaticMeshComponent: one static mesh drawn many times, each instance with a transform and custom floats.
#pragma once

#include "Core/Array.h"
#include "Core/Delegate.h"
#include "Core/Transform.h"
#include "Render/StaticMeshComponent.h"

// Instances keep their transforms in component space and are drawn in one batch. Instance i owns the floats
// PerInstanceSMCustomData[i × NumCustomDataFloats …], which the renderer hands to the material with the instance.
// Instance data reaches the renderer when it is marked dirty: every change that asks for it (bMarkRenderStateDirty)
// raises the render-state revision, which a renderer compares with the revision it last uploaded; changes without
// it, such as floats written straight into PerInstanceSMCustomData, travel with the next marked change. Instances
// never collide; the component's own body is that of a static mesh component. A batch written in world space
// (an effect rewriting every instance each frame) is put into component space, with the component transform it
// was written under, only when instances are next read or changed another way: once per drawn frame, and not at
// all while nothing draws. An owner whose instance data only a reader needs (an effect's particles, facing the
// camera and fading) may go further: it marks them pending, and its writer, which may write the custom floats too,
// runs once before transforms or floats are next read through GetInstanceTransform or GetInstanceCustomData, or
// before the transforms are changed.
class UInstancedStaticMeshComponent : public UStaticMeshComponent
{
    GENERATED_BODY(UInstancedStaticMeshComponent, UStaticMeshComponent)

public:
    // Custom floats per instance; change it through SetNumCustomDataFloats once instances exist.
    int32 NumCustomDataFloats = 0;
    TArray<float> PerInstanceSMCustomData;

    // Appends an instance (its custom floats zero) and returns its index.
    int32 AddInstance(const FTransform& InstanceTransform, bool bWorldSpace = false);
    // Appends the instances in one go (their custom floats zero); their indices when bShouldReturnIndices.
    TArray<int32> AddInstances(const TArray<FTransform>& NewInstanceTransforms, bool bShouldReturnIndices,
                               bool bWorldSpace = false);
    // False, changing nothing, for an index that is no instance.
    bool UpdateInstanceTransform(int32 InstanceIndex, const FTransform& NewInstanceTransform, bool bWorldSpace = false,
                                 bool bMarkRenderStateDirty = false, bool bTeleport = false);
    // Writes the transforms of instances StartInstanceIndex onwards in one go. False, changing nothing, when the
    // range does not lie within the instances.
    bool BatchUpdateInstancesTransforms(int32 StartInstanceIndex, const TArray<FTransform>& NewInstancesTransforms,
                                        bool bWorldSpace = false, bool bMarkRenderStateDirty = false,
                                        bool bTeleport = false);
    bool GetInstanceTransform(int32 InstanceIndex, FTransform& OutInstanceTransform, bool bWorldSpace = false) const;
    // False, changing nothing, for an instance or float index out of range.
    bool SetCustomDataValue(int32 InstanceIndex, int32 CustomDataIndex, float CustomDataValue,
                            bool bMarkRenderStateDirty = false);
    // Resizes every instance's floats, keeping the first values and zeroing new ones; negative counts read 0.
    void SetNumCustomDataFloats(int32 InNumCustomDataFloats);
    void ClearInstances();
    int32 GetInstanceCount() const { return InstanceTransforms.Num(); }
    // The custom floats, brought up to date by a pending writer first.
    const TArray<float>& GetInstanceCustomData() const
    {
        ResolvePendingInstances();
        return PerInstanceSMCustomData;
    }

    // Writes the pending instance transforms (with BatchUpdateInstancesTransforms), and the floats it owns; bound by
    // the owner.
    TDelegate<void()> PendingInstanceWriter;
    // The instance transforms, and the floats the writer owns, are out of date until PendingInstanceWriter has run.
    void MarkInstancesPending() { bInstancesPending = true; }

    void MarkRenderStateDirty() { ++RenderStateRevision; }
    uint64 GetRenderStateRevision() const { return RenderStateRevision; }

protected:
    // Instances go anywhere: the component is drawn wherever the view looks.
    FBox GetLocalDrawBounds() const override { return FBox(ForceInit); }

private:
    // The instances of the last world-space batch, still in world space as written, and the component transform
    // they were written under; Count is 0 when there are none.
    struct FWorldSpaceBatch
    {
        int32 Start = 0;
        int32 Count = 0;
        FTransform Frame;
    };

    FTransform ToComponentSpace(const FTransform& Transform, bool bWorldSpace) const;
    bool IsValidInstance(int32 InstanceIndex) const { return InstanceIndex >= 0 && InstanceIndex < GetInstanceCount(); }
    // Runs the pending writer and puts the pending world-space batch into component space; every reader and writer
    // of instance transforms calls it first. Instance transforms are a cache of what the owner wrote, so readers
    // that are const bring it up to date too.
    void ResolvePendingInstances() const;
    void ResolveWorldSpaceBatch() const;

    mutable TArray<FTransform> InstanceTransforms;
    mutable FWorldSpaceBatch PendingBatch;
    mutable bool bInstancesPending = false;
    uint64 RenderStateRevision = 0;
};
