// FReferenceSkeleton: a skeletal mesh's bones in their bind pose, and the sockets fixed to them.
#pragma once

#include "Core/Array.h"
#include "Core/Name.h"
#include "Core/Transform.h"

// A bone's parent comes before it (the root has INDEX_NONE); its bind pose is relative to the parent.
struct FMeshBone
{
    FName Name;
    int32 ParentIndex = INDEX_NONE;
    FTransform LocalBindPose;
};

// A named place fixed to a bone ("hand_r" where a weapon is held), relative to that bone.
struct FMeshSocket
{
    FName SocketName;
    int32 BoneIndex = INDEX_NONE;
    FTransform RelativeTransform;
};

class FReferenceSkeleton
{
public:
    // The most bones a skeleton may have: the GPU skins with one matrix per bone.
    static constexpr int32 MaxBones = 128;

    TArray<FMeshBone> Bones;
    TArray<FMeshSocket> Sockets;

    int32 Num() const { return Bones.Num(); }
    int32 FindBoneIndex(FName BoneName) const;
    const FMeshSocket* FindSocket(FName SocketName) const;
    // The bind pose, one local transform per bone.
    TArray<FTransform> GetLocalBindPose() const;
    // The same into OutPose, reusing its storage.
    void GetLocalBindPose(TArray<FTransform>& OutPose) const;
    // Component-space transforms of local ones (one per bone, in bone order).
    TArray<FTransform> ToComponentSpace(const TArray<FTransform>& LocalPose) const;
    // The same into OutPose, reusing its storage.
    void ToComponentSpace(const TArray<FTransform>& LocalPose, TArray<FTransform>& OutPose) const;
    // Composes only the listed bones (parents before children) into InOutPose, which holds the component-space
    // pose of every other bone already.
    void ToComponentSpace(const TArray<FTransform>& LocalPose, const TArray<int32>& BonesToCompose,
                          TArray<FTransform>& InOutPose) const;
};
