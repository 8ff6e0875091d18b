// Animation clips: finding the keys around a time and blending them into a bone's local transform.
#include "Render/AnimClipData.h"

#include "Core/Transform.h"
#include "Render/AnimClipBinding.h"
#include "Render/ReferenceSkeleton.h"

#include <algorithm>

namespace
{
// The keys around Time: the index of the key at or before it and the blend towards the next one. InOutKey is
// the key found last time, tried first.
void FindKeys(const TArray<float>& Times, float Time, bool bStepped, int32& InOutKey, double& OutAlpha)
{
    // Times never decrease, so a time at or after one key and before the next has the next as the first later key.
    const int32 Guess = InOutKey;
    // INDEX_NONE fails the first test and the last key fails the second, having no next key, so
    // both fall back to the search. With keys at 0, 1 and 2 and a guess of 0, Time 0.5 keeps the
    // guess, while Time 1 does not: a key's own time belongs to the span it starts.
    const bool bBetweenGuessAndNext =
        Guess >= 0 && Guess + 1 < Times.Num() && Times[Guess] <= Time && Time < Times[Guess + 1];
    const int32 After = bBetweenGuessAndNext
                            ? Guess + 1
                            : static_cast<int32>(std::upper_bound(Times.begin(), Times.end(), Time) - Times.begin());
    // The search gives 0 for a time before the first key and Num for one at or after the last.
    // Both hold the end key with no blend, which also keeps the samplers from reading the value at
    // Index + 1 past the end.
    if (After == 0 || After >= Times.Num())
    {
        InOutKey = After == 0 ? 0 : Times.Num() - 1;
        OutAlpha = 0.0;
        return;
    }
    InOutKey = After - 1;
    const double Span = static_cast<double>(Times[After]) - Times[InOutKey];
    // Keys at 1.0 and 1.5 with Time at 1.25 give 0.25 / 0.5 = 0.5.
    OutAlpha = bStepped || Span <= 0.0 ? 0.0 : (Time - Times[InOutKey]) / Span;
}

FVector SampleVector(const TArray<float>& Times, const TArray<FVector>& Values, float Time, bool bStepped,
                     FAnimChannelCursor& Cursor)
{
    double Alpha = 0.0;
    FindKeys(Times, Time, bStepped, Cursor.Key, Alpha);
    const int32 Index = Cursor.Key;
    return Alpha == 0.0 ? Values[Index] : Values[Index] + (Values[Index + 1] - Values[Index]) * Alpha;
}

FQuat SampleRotation(const TArray<float>& Times, const TArray<FQuat>& Values, float Time, bool bStepped,
                     FAnimChannelCursor& Cursor)
{
    double Alpha = 0.0;
    FindKeys(Times, Time, bStepped, Cursor.Key, Alpha);
    const int32 Index = Cursor.Key;
    if (Alpha == 0.0)
    {
        return Values[Index];
    }
    // The arc depends on the two keys and not on Alpha, so it is rebuilt only when the key has
    // changed. The test compares indices alone: a cursor has to stay with one channel of one
    // track.
    if (Cursor.ArcKey != Index)
    {
        Cursor.ArcKey = Index;
        Cursor.Arc = FQuat::MakeSlerpArc(Values[Index], Values[Index + 1]);
    }
    return FQuat::Slerp(Values[Index], Values[Index + 1], Alpha, Cursor.Arc);
}
}

TArray<FTransform> FAnimClipData::SampleLocalPose(const FReferenceSkeleton& Skeleton, float Time) const
{
    TArray<FTransform> Pose;
    SampleLocalPose(Skeleton, Time, Pose);
    return Pose;
}

void FAnimClipData::SampleLocalPose(const FReferenceSkeleton& Skeleton, float Time, TArray<FTransform>& Pose) const
{
    // The loop writes only keyed channels, so the bind pose must be in place before it.
    Skeleton.GetLocalBindPose(Pose);
    const float Clamped = std::clamp(Time, 0.0f, Length);
    for (const FBoneTrack& Track : Tracks)
    {
        const int32 Bone = Skeleton.FindBoneIndex(Track.BoneName);
        if (Bone != INDEX_NONE)
        {
            // A new cursor has no guess and no arc, so each keyed channel is searched from scratch
            // and nothing carries over between calls.
            FAnimTrackCursor Fresh;
            SampleTrack(Track, Clamped, Fresh, Pose[Bone]);
        }
    }
}

void FAnimClipData::SampleBoundTracks(FAnimClipBinding& Binding, float Time, TArray<FTransform>& InOutPose) const
{
    // Tracks, bones and cursors are paired by index alone. Only the counts are compared here, so
    // the caller has to pass the binding made from this very clip.
    check(Binding.TrackBones.Num() == Tracks.Num() && Binding.Cursors.Num() == Tracks.Num());
    const float Clamped = std::clamp(Time, 0.0f, Length);
    for (int32 Index = 0; Index < Tracks.Num(); ++Index)
    {
        const int32 Bone = Binding.TrackBones[Index];
        if (Bone != INDEX_NONE)
        {
            SampleTrack(Tracks[Index], Clamped, Binding.Cursors[Index], InOutPose[Bone]);
        }
    }
}

// ClampedTime must already lie within the clip. Each channel is tested by its times, and its
// values are then read by the same index.
void FAnimClipData::SampleTrack(const FBoneTrack& Track, float ClampedTime, FAnimTrackCursor& Cursor,
                                FTransform& InOutBone) const
{
    if (!Track.PositionTimes.IsEmpty())
    {
        InOutBone.SetTranslation(
            SampleVector(Track.PositionTimes, Track.Positions, ClampedTime, bStepped, Cursor.Position));
    }
    if (!Track.RotationTimes.IsEmpty())
    {
        InOutBone.SetRotation(
            SampleRotation(Track.RotationTimes, Track.Rotations, ClampedTime, bStepped, Cursor.Rotation));
    }
    if (!Track.ScaleTimes.IsEmpty())
    {
        InOutBone.SetScale3D(SampleVector(Track.ScaleTimes, Track.Scales, ClampedTime, bStepped, Cursor.Scale));
    }
}
