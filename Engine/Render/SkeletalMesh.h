// USkeletalMesh: a skinned mesh asset: its skeleton with sockets, its geometry, material slots and local bounds.
#pragma once

#include "Core/Array.h"
#include "Core/Box.h"
#include "Object/Object.h"
#include "Render/MeshGeometry.h"
#include "Render/ReferenceSkeleton.h"
#include "Render/StaticMesh.h"

// Filled once by the content loader and read from then on. Vertices sit in the bind pose; the renderer skins them
// with (inverse bind pose × posed bone) per bone.
class USkeletalMesh : public UObject
{
    GENERATED_BODY(USkeletalMesh, UObject)

public:
    // Sets the skeleton and its component-space bind pose and inverse.
    void SetSkeleton(FReferenceSkeleton InSkeleton);
    const FReferenceSkeleton& GetRefSkeleton() const { return Skeleton; }
    // Counts the calls of SetSkeleton, so that what was worked out from an older skeleton can tell.
    uint32 GetSkeletonRevision() const { return SkeletonRevision; }
    // One per bone: the bone in the mesh's space, in the bind pose.
    const TArray<FTransform>& GetComponentSpaceBindPose() const { return ComponentSpaceBindPose; }
    // One per bone: from the mesh's space into the bone's, in the bind pose.
    const TArray<FTransform>& GetInverseBindPose() const { return InverseBindPose; }

    // Sets the geometry and the bounds to its box.
    void SetGeometry(FMeshGeometry InGeometry);
    const FMeshGeometry& GetGeometry() const { return Geometry; }
    FBoxSphereBounds GetBounds() const { return Bounds; }

    void AddMaterialSlot(FName SlotName, UMaterialInterface* Material);
    const TArray<FStaticMaterial>& GetMaterials() const { return Materials; }

private:
    FReferenceSkeleton Skeleton;
    uint32 SkeletonRevision = 0;
    TArray<FTransform> ComponentSpaceBindPose;
    TArray<FTransform> InverseBindPose;
    FMeshGeometry Geometry;
    FBoxSphereBounds Bounds;
    TArray<FStaticMaterial> Materials;
};
