// Instanced static mesh components: instances, their transforms and custom floats, and the render-state revision.
#include "Render/InstancedStaticMeshComponent.h"

#include <algorithm>

// Stores instance transforms in component space, with a flat array of custom floats beside them,
// and puts off conversion until the transforms are needed. Two kinds of work can be outstanding:
// the owner's writer, flagged by bInstancesPending, and one world-space batch, lying raw in
// InstanceTransforms with its range and frame in PendingBatch. ResolvePendingInstances settles
// both, and methods that add, update or read single transforms call it before touching the array.
// Single transforms are converted at once by ToComponentSpace; only batches wait.
FTransform UInstancedStaticMeshComponent::ToComponentSpace(const FTransform& Transform, bool bWorldSpace) const
{
    return bWorldSpace ? Transform.GetRelativeTransform(GetComponentTransform()) : Transform;
}

void UInstancedStaticMeshComponent::ResolvePendingInstances() const
{
    if (bInstancesPending)
    {
        // Cleared first: the writer's own batch comes back here.
        bInstancesPending = false;
        // A world-space batch from the writer is only recorded in PendingBatch, so the batch has
        // to be resolved after this call, not before it.
        PendingInstanceWriter.ExecuteIfBound();
    }
    ResolveWorldSpaceBatch();
}

// Converts with the frame saved when the batch was written, not the component's present transform.
// If the component has moved since, the instances move along with it.
void UInstancedStaticMeshComponent::ResolveWorldSpaceBatch() const
{
    if (PendingBatch.Count == 0)
    {
        return;
    }
    const FRelativeTransformer ToComponent(PendingBatch.Frame);
    for (int32 Index = PendingBatch.Start; Index < PendingBatch.Start + PendingBatch.Count; ++Index)
    {
        InstanceTransforms[Index] = ToComponent.ToRelative(InstanceTransforms[Index]);
    }
    // Sets Count back to 0; otherwise the next resolve would convert the same transforms a second
    // time.
    PendingBatch = FWorldSpaceBatch();
}

int32 UInstancedStaticMeshComponent::AddInstance(const FTransform& InstanceTransform, bool bWorldSpace)
{
    ResolvePendingInstances();
    const int32 Index = InstanceTransforms.Add(ToComponentSpace(InstanceTransform, bWorldSpace));
    // Keeps the array at instance count × NumCustomDataFloats. With 3 floats each, the instance at
    // index 2 gets slots 6 to 8.
    PerInstanceSMCustomData.AddZeroed(NumCustomDataFloats);
    MarkRenderStateDirty();
    return Index;
}

TArray<int32> UInstancedStaticMeshComponent::AddInstances(const TArray<FTransform>& NewInstanceTransforms,
                                                         bool bShouldReturnIndices, bool bWorldSpace)
{
    ResolvePendingInstances();
    // Taken once the pending work is done and before anything is appended: with 5 instances
    // present and 3 added, the returned indices are 5, 6 and 7.
    const int32 First = GetInstanceCount();
    InstanceTransforms.Reserve(First + NewInstanceTransforms.Num());
    for (const FTransform& InstanceTransform : NewInstanceTransforms)
    {
        InstanceTransforms.Add(ToComponentSpace(InstanceTransform, bWorldSpace));
    }
    PerInstanceSMCustomData.AddZeroed(NewInstanceTransforms.Num() * NumCustomDataFloats);
    MarkRenderStateDirty();
    TArray<int32> Indices;
    if (bShouldReturnIndices)
    {
        Indices.Reserve(NewInstanceTransforms.Num());
        for (int32 Index = First; Index < GetInstanceCount(); ++Index)
        {
            Indices.Add(Index);
        }
    }
    return Indices;
}

bool UInstancedStaticMeshComponent::UpdateInstanceTransform(int32 InstanceIndex, const FTransform& NewInstanceTransform,
                                                            bool bWorldSpace, bool bMarkRenderStateDirty,
                                                            bool /*bTeleport*/)
{
    if (!IsValidInstance(InstanceIndex))
    {
        return false;
    }
    // Must come before the write: a component-space value stored inside a pending world-space
    // range would be converted again at the next resolve.
    ResolvePendingInstances();
    InstanceTransforms[InstanceIndex] = ToComponentSpace(NewInstanceTransform, bWorldSpace);
    if (bMarkRenderStateDirty)
    {
        MarkRenderStateDirty();
    }
    return true;
}

bool UInstancedStaticMeshComponent::BatchUpdateInstancesTransforms(int32 StartInstanceIndex,
                                                                   const TArray<FTransform>& NewInstancesTransforms,
                                                                   bool bWorldSpace, bool bMarkRenderStateDirty,
                                                                   bool /*bTeleport*/)
{
    const int32 Count = NewInstancesTransforms.Num();
    // Compares with the room left, which avoids overflow in start + count. With 10 instances, a
    // start of 8 leaves room for 2, so 3 transforms are refused; an empty array at start 10
    // passes.
    if (StartInstanceIndex < 0 || Count > GetInstanceCount() - StartInstanceIndex)
    {
        return false;
    }
    // A batch over the same instances as the pending one replaces it unread; any other is resolved first.
    if (bInstancesPending)
    {
        ResolvePendingInstances();
    }
    // Only one range and frame can be remembered, so an older batch is converted before another
    // takes its place. With 0 to 9 pending and a new batch over 5 to 14, the first ten are
    // converted, then 5 to 14 are overwritten and become the pending range.
    if (!bWorldSpace || PendingBatch.Start != StartInstanceIndex || PendingBatch.Count != Count)
    {
        ResolveWorldSpaceBatch();
    }
    for (int32 Offset = 0; Offset < Count; ++Offset)
    {
        InstanceTransforms[StartInstanceIndex + Offset] = NewInstancesTransforms[Offset];
    }
    if (bWorldSpace && Count > 0)
    {
        PendingBatch = {StartInstanceIndex, Count, GetComponentTransform()};
    }
    if (bMarkRenderStateDirty)
    {
        MarkRenderStateDirty();
    }
    return true;
}

bool UInstancedStaticMeshComponent::GetInstanceTransform(int32 InstanceIndex, FTransform& OutInstanceTransform,
                                                         bool bWorldSpace) const
{
    if (!IsValidInstance(InstanceIndex))
    {
        return false;
    }
    ResolvePendingInstances();
    const FTransform& Local = InstanceTransforms[InstanceIndex];
    OutInstanceTransform = bWorldSpace ? Local * GetComponentTransform() : Local;
    return true;
}

bool UInstancedStaticMeshComponent::SetCustomDataValue(int32 InstanceIndex, int32 CustomDataIndex,
                                                       float CustomDataValue, bool bMarkRenderStateDirty)
{
    // The float index is checked as well, because one that is too large would land in the next
    // instance's floats. With 4 floats each, float 1 of instance 3 is slot 3 × 4 + 1 = 13.
    if (!IsValidInstance(InstanceIndex) || CustomDataIndex < 0 || CustomDataIndex >= NumCustomDataFloats)
    {
        return false;
    }
    PerInstanceSMCustomData[InstanceIndex * NumCustomDataFloats + CustomDataIndex] = CustomDataValue;
    if (bMarkRenderStateDirty)
    {
        MarkRenderStateDirty();
    }
    return true;
}

void UInstancedStaticMeshComponent::SetNumCustomDataFloats(int32 InNumCustomDataFloats)
{
    const int32 NewCount = std::max(InNumCustomDataFloats, 0);
    if (NewCount == NumCustomDataFloats)
    {
        return;
    }
    // A new count changes where every instance's floats begin, so the array is rebuilt. Going from
    // 2 to 3 floats, instance 1 moves from slots 2 and 3 to slots 3 and 4, and slot 5 stays zero.
    TArray<float> Resized;
    Resized.AddZeroed(GetInstanceCount() * NewCount);
    const int32 Kept = std::min(NumCustomDataFloats, NewCount);
    for (int32 Instance = 0; Instance < GetInstanceCount(); ++Instance)
    {
        for (int32 Float = 0; Float < Kept; ++Float)
        {
            Resized[Instance * NewCount + Float] = PerInstanceSMCustomData[Instance * NumCustomDataFloats + Float];
        }
    }
    // Changed only after the copy, which still needs the old count to find the old slots.
    NumCustomDataFloats = NewCount;
    PerInstanceSMCustomData = std::move(Resized);
    MarkRenderStateDirty();
}

void UInstancedStaticMeshComponent::ClearInstances()
{
    // Pending work is dropped, not run: a remembered batch would index past the emptied array at
    // the next resolve.
    bInstancesPending = false;
    PendingBatch = FWorldSpaceBatch();
    InstanceTransforms.Reset();
    PerInstanceSMCustomData.Reset();
    MarkRenderStateDirty();
}
