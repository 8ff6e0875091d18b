// FAnimClipData: an animation clip's keys per bone, and sampling them into a skeleton's local pose.
#pragma once

#include "Core/Array.h"
#include "Core/Name.h"
#include "Core/Quat.h"
#include "Core/Vector.h"

class FReferenceSkeleton;
struct FAnimClipBinding;
struct FAnimTrackCursor;
struct FTransform;

// Key times are in seconds, never decreasing, and each channel has one value per time. A bone's channel without
// keys leaves that part of the bone at its bind pose.
struct FBoneTrack
{
    FName BoneName;
    TArray<float> PositionTimes;
    TArray<FVector> Positions;
    TArray<float> RotationTimes;
    TArray<FQuat> Rotations;
    TArray<float> ScaleTimes;
    TArray<FVector> Scales;
};

struct FAnimClipData
{
    FName Name;
    // The last key time.
    float Length = 0.0f;
    // Keys hold until the next one instead of blending into it.
    bool bStepped = false;
    TArray<FBoneTrack> Tracks;

    // The skeleton's local pose at Time (clamped to the clip): tracks bind to bones by name; bones without a track
    // keep their bind pose; positions and scales blend linearly, rotations spherically.
    TArray<FTransform> SampleLocalPose(const FReferenceSkeleton& Skeleton, float Time) const;
    // The same into OutPose, reusing its storage.
    void SampleLocalPose(const FReferenceSkeleton& Skeleton, float Time, TArray<FTransform>& OutPose) const;
    // Writes the keyed channels of every bound track at Time into InOutPose and leaves the rest of it as it is:
    // a local pose that started as the bind pose becomes the pose SampleLocalPose gives. Moves the binding's
    // cursors to Time.
    void SampleBoundTracks(FAnimClipBinding& Binding, float Time, TArray<FTransform>& InOutPose) const;

private:
    void SampleTrack(const FBoneTrack& Track, float ClampedTime, FAnimTrackCursor& Cursor, FTransform& InOutBone) const;
};
