// Skeletal mesh assets: skeleton and bind pose, geometry and bounds, material slots.
#include "Render/SkeletalMesh.h"

#include "Render/MaterialInterface.h"

// Turns a loaded skeleton into the per-bone bind pose and its inverse, and geometry into local
// bounds. Each setter replaces its data whole, while material slots are only appended, so the
// order of those calls fixes the slot indices.
void USkeletalMesh::SetSkeleton(FReferenceSkeleton InSkeleton)
{
    Skeleton = std::move(InSkeleton);
    // A holder of the same mesh pointer notices a new skeleton only by this count.
    ++SkeletonRevision;
    ComponentSpaceBindPose = Skeleton.ToComponentSpace(Skeleton.GetLocalBindPose());
    InverseBindPose = ComponentSpaceBindPose;
    for (FTransform& Bone : InverseBindPose)
    {
        Bone = Bone.Inverse();
    }
}

void USkeletalMesh::SetGeometry(FMeshGeometry InGeometry)
{
    Geometry = std::move(InGeometry);
    const FBox Box = Geometry.ComputeBoundingBox();
    // Geometry without a valid box resets the bounds instead of keeping the old ones.
    Bounds = Box.IsValid ? FBoxSphereBounds(Box) : FBoxSphereBounds();
}

void USkeletalMesh::AddMaterialSlot(FName SlotName, UMaterialInterface* Material)
{
    Materials.Add(FStaticMaterial{Material, SlotName});
}
