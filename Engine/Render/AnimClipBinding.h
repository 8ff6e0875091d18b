// FAnimClipBinding: an animation clip's tracks bound to one skeleton's bones, and the bones the clip can move.
#pragma once

#include "Core/Array.h"
#include "Core/CoreTypes.h"

class FReferenceSkeleton;
struct FAnimClipData;

// Worked out once per skeleton and clip, so that a pose refresh neither looks bones up by name nor touches bones
// the clip leaves alone: a bone without a track whose parents have none stays in its bind pose in every frame.
struct FAnimClipBinding
{
    // The bone of each of the clip's tracks, INDEX_NONE where the skeleton has no such bone.
    TArray<int32> TrackBones;
    // The bones with a track and every bone below one, parents before their children.
    TArray<int32> MovedBones;

    // Null Clip binds nothing: every bone keeps its bind pose.
    static FAnimClipBinding Make(const FReferenceSkeleton& Skeleton, const FAnimClipData* Clip);
};
