// Reference skeletons: bone and socket look-up, and local poses composed into component space.
#include "Render/ReferenceSkeleton.h"

// Names are resolved by linear search, and poses are turned from parent-relative to component
// space by multiplying each bone's local transform by its parent's finished one. The overloads
// that return an array call those that fill one, so a caller that poses every frame can keep its
// storage. Composition relies on the bone order of the skeleton, which is not checked here.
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

// With duplicate names the first socket wins. The pointer refers into Sockets, so adding or
// removing sockets can invalidate it.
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
    GetLocalBindPose(Pose);
    return Pose;
}

void FReferenceSkeleton::GetLocalBindPose(TArray<FTransform>& OutPose) const
{
    OutPose.Reset();
    OutPose.Reserve(Bones.Num());
    for (const FMeshBone& Bone : Bones)
    {
        OutPose.Add(Bone.LocalBindPose);
    }
}

TArray<FTransform> FReferenceSkeleton::ToComponentSpace(const TArray<FTransform>& LocalPose) const
{
    TArray<FTransform> Pose;
    ToComponentSpace(LocalPose, Pose);
    return Pose;
}

void FReferenceSkeleton::ToComponentSpace(const TArray<FTransform>& LocalPose, TArray<FTransform>& OutPose) const
{
    // The copy lets the loop work in place: entries before Index are composed, later ones still
    // local. Transforms beyond the last bone stay as they came.
    OutPose = LocalPose;
    // A parent comes before its children, so it is already in component space when they need it.
    for (int32 Index = 0; Index < OutPose.Num() && Index < Bones.Num(); ++Index)
    {
        const int32 Parent = Bones[Index].ParentIndex;
        if (Parent != INDEX_NONE)
        {
            OutPose[Index] = OutPose[Index] * OutPose[Parent];
        }
    }
}

void FReferenceSkeleton::ToComponentSpace(const TArray<FTransform>& LocalPose, const TArray<int32>& BonesToCompose,
                                          TArray<FTransform>& InOutPose) const
{
    // Roots are copied and other bones composed from InOutPose, so an unlisted parent must already
    // be current there. The indices are not range-checked, and both poses must cover every listed
    // bone and its parent.
    for (const int32 Index : BonesToCompose)
    {
        const int32 Parent = Bones[Index].ParentIndex;
        InOutPose[Index] = Parent != INDEX_NONE ? LocalPose[Index] * InOutPose[Parent] : LocalPose[Index];
    }
}
