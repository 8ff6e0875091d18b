// Animation clips: finding the keys around a time and blending them into a bone's local transform.
#include "Render/AnimClipData.h"

#include "Core/Transform.h"
#include "Render/AnimClipBinding.h"
#include "Render/ReferenceSkeleton.h"

#include <algorithm>

namespace
{
// The keys around Time: the index of the key at or before it and the blend towards the next one.
void FindKeys(const TArray<float>& Times, float Time, bool bStepped, int32& OutIndex, double& OutAlpha)
{
    const auto Next = std::upper_bound(Times.begin(), Times.end(), Time);
    const int32 After = static_cast<int32>(Next - Times.begin());
    if (After == 0 || After >= Times.Num())
    {
        OutIndex = After == 0 ? 0 : Times.Num() - 1;
        OutAlpha = 0.0;
        return;
    }
    OutIndex = After - 1;
    const double Span = static_cast<double>(Times[After]) - Times[OutIndex];
    OutAlpha = bStepped || Span <= 0.0 ? 0.0 : (Time - Times[OutIndex]) / Span;
}

FVector SampleVector(const TArray<float>& Times, const TArray<FVector>& Values, float Time, bool bStepped)
{
    int32 Index = 0;
    double Alpha = 0.0;
    FindKeys(Times, Time, bStepped, Index, Alpha);
    return Alpha == 0.0 ? Values[Index] : Values[Index] + (Values[Index + 1] - Values[Index]) * Alpha;
}

FQuat SampleRotation(const TArray<float>& Times, const TArray<FQuat>& Values, float Time, bool bStepped)
{
    int32 Index = 0;
    double Alpha = 0.0;
    FindKeys(Times, Time, bStepped, Index, Alpha);
    return Alpha == 0.0 ? Values[Index] : FQuat::Slerp(Values[Index], Values[Index + 1], Alpha);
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
    Skeleton.GetLocalBindPose(Pose);
    const float Clamped = std::clamp(Time, 0.0f, Length);
    for (const FBoneTrack& Track : Tracks)
    {
        const int32 Bone = Skeleton.FindBoneIndex(Track.BoneName);
        if (Bone != INDEX_NONE)
        {
            SampleTrack(Track, Clamped, Pose[Bone]);
        }
    }
}

void FAnimClipData::SampleBoundTracks(const FAnimClipBinding& Binding, float Time, TArray<FTransform>& InOutPose) const
{
    check(Binding.TrackBones.Num() == Tracks.Num());
    const float Clamped = std::clamp(Time, 0.0f, Length);
    for (int32 Index = 0; Index < Tracks.Num(); ++Index)
    {
        const int32 Bone = Binding.TrackBones[Index];
        if (Bone != INDEX_NONE)
        {
            SampleTrack(Tracks[Index], Clamped, InOutPose[Bone]);
        }
    }
}

void FAnimClipData::SampleTrack(const FBoneTrack& Track, float ClampedTime, FTransform& InOutBone) const
{
    if (!Track.PositionTimes.IsEmpty())
    {
        InOutBone.SetTranslation(SampleVector(Track.PositionTimes, Track.Positions, ClampedTime, bStepped));
    }
    if (!Track.RotationTimes.IsEmpty())
    {
        InOutBone.SetRotation(SampleRotation(Track.RotationTimes, Track.Rotations, ClampedTime, bStepped));
    }
    if (!Track.ScaleTimes.IsEmpty())
    {
        InOutBone.SetScale3D(SampleVector(Track.ScaleTimes, Track.Scales, ClampedTime, bStepped));
    }
}
