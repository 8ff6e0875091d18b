// Reference skeletons: bone and socket look-up, and local poses composed into component space.
#include "Render/ReferenceSkeleton.h"

int32 FReferenceSkeleton::FindBoneIndex(FName BoneName) const
{
    for (int32 Index = 0; Index < Bones.Num(); ++Index)
    {
        if (Bones[Index].Name == BoneName)
        {
            return Index;
        }
    }
    return INDEX_NONE;
}

const FMeshSocket* FReferenceSkeleton::FindSocket(FName SocketName) const
{
    for (const FMeshSocket& Socket : Sockets)
    {
        if (Socket.SocketName == SocketName)
        {
            return &Socket;
        }
    }
    return nullptr;
}

TArray<FTransform> FReferenceSkeleton::GetLocalBindPose() const
{
    TArray<FTransform> Pose;
    for (const FMeshBone& Bone : Bones)
    {
        Pose.Add(Bone.LocalBindPose);
    }
    return Pose;
}

TArray<FTransform> FReferenceSkeleton::ToComponentSpace(const TArray<FTransform>& LocalPose) const
{
    TArray<FTransform> Pose = LocalPose;
    for (int32 Index = 0; Index < Pose.Num() && Index < Bones.Num(); ++Index)
    {
        const int32 Parent = Bones[Index].ParentIndex;
        if (Parent != INDEX_NONE)
        {
            Pose[Index] = LocalPose[Index] * Pose[Parent];
        }
    }
    return Pose;
}
