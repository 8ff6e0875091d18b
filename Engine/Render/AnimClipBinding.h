// FAnimClipBinding: an animation clip's tracks bound to one skeleton's bones, the bones the clip can move, and
// where each channel was last sampled.
#pragma once

#include "Core/Array.h"
#include "Core/CoreTypes.h"
#include "Core/Quat.h"

class FReferenceSkeleton;
struct FAnimClipData;

// Where a channel was last sampled: its key, the search's first guess next time (a playing clip stays between
// the same two keys for several frames), and for rotations the arc from a key to the next one.
struct FAnimChannelCursor
{
    int32 Key = INDEX_NONE;
    int32 ArcKey = INDEX_NONE;
    FQuat::FSlerpArc Arc;
};

struct FAnimTrackCursor
{
    FAnimChannelCursor Position;
    FAnimChannelCursor Rotation;
    FAnimChannelCursor Scale;
};

// Worked out once per skeleton and clip, so that a pose refresh neither looks bones up by name nor touches bones
// the clip leaves alone: a bone without a track whose parents have none stays in its bind pose in every frame.
struct FAnimClipBinding
{
    // The bone of each of the clip's tracks, INDEX_NONE where the skeleton has no such bone.
    TArray<int32> TrackBones;
    // The bones with a track and every bone below one, parents before their children.
    TArray<int32> MovedBones;
    // One per track.
    TArray<FAnimTrackCursor> Cursors;

    // Null Clip binds nothing: every bone keeps its bind pose.
    static FAnimClipBinding Make(const FReferenceSkeleton& Skeleton, const FAnimClipData* Clip);
};
