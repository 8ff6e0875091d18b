// Animation clip bindings: tracks to bone indices, and the bones below a track.
#include "Render/AnimClipBinding.h"

#include "Render/AnimClipData.h"
#include "Render/ReferenceSkeleton.h"

FAnimClipBinding FAnimClipBinding::Make(const FReferenceSkeleton& Skeleton, const FAnimClipData* Clip)
{
    FAnimClipBinding Binding;
    if (Clip == nullptr)
    {
        return Binding;
    }
    TArray<uint8> Moved;
    Moved.Init(0, Skeleton.Num());
    Binding.Cursors.SetNum(Clip->Tracks.Num());
    Binding.TrackBones.Reserve(Clip->Tracks.Num());
    for (const FBoneTrack& Track : Clip->Tracks)
    {
        const int32 Bone = Skeleton.FindBoneIndex(Track.BoneName);
        Binding.TrackBones.Add(Bone);
        if (Bone != INDEX_NONE)
        {
            Moved[Bone] = 1;
        }
    }
    // A parent comes before its children, so its mark is final when they are reached.
    for (int32 Bone = 0; Bone < Skeleton.Num(); ++Bone)
    {
        const int32 Parent = Skeleton.Bones[Bone].ParentIndex;
        if (Moved[Bone] != 0 || (Parent != INDEX_NONE && Moved[Parent] != 0))
        {
            Moved[Bone] = 1;
            Binding.MovedBones.Add(Bone);
        }
    }
    return Binding;
}
