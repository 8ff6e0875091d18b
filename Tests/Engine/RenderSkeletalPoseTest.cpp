// Pose refreshes: the component's pose against sampling and composing every bone, through changes of the clip's
// data, the mesh's skeleton and the animation mode that each need the clip bound to the skeleton again (even at
// the same clip position, where an unchanged pose is kept), a held last pose; a component on a bone read right
// after a pose change or a move.
#include "Object/Object.h"
#include "Render/AnimClipBinding.h"
#include "Render/AnimSequence.h"
#include "Render/ReferenceSkeleton.h"
#include "Render/SkeletalMesh.h"
#include "Render/SkeletalMeshComponent.h"
#include "World/SceneComponent.h"

#include <gtest/gtest.h>

namespace
{
FMeshBone Bone(const char* Name, int32 Parent, const FVector& Offset, double YawDegrees)
{
    return FMeshBone{FName(Name), Parent, FTransform(FRotator(0.0, YawDegrees, 0.0), Offset)};
}

// root, spine below it with arm below that, and a leg on the root beside the spine.
FReferenceSkeleton MakeSkeleton()
{
    FReferenceSkeleton Skeleton;
    // Parents stand before their children, and a parent is given by its place in this list. The
    // tests rely on the order: 2 is the arm and 3 is the leg.
    Skeleton.Bones = {Bone("root", INDEX_NONE, FVector(0, 0, 10), 15.0), Bone("spine", 0, FVector(0, 0, 40), -20.0),
                      Bone("arm", 1, FVector(20, 0, 30), 35.0), Bone("leg", 0, FVector(0, 10, -40), 5.0)};
    return Skeleton;
}

// Makes a track that turns about Z up to one second and then towards a turn about X, so the axis
// changes as well as the angle. Positions have keys only at 0 and 2 seconds, so at a given time
// the two kinds of key have different spans around them.
FBoneTrack TurningTrack(const char* BoneName, double Degrees)
{
    FBoneTrack Track;
    Track.BoneName = FName(BoneName);
    Track.RotationTimes = {0.0f, 1.0f, 2.0f};
    Track.Rotations = {FQuat::Identity, FQuat(FVector(0, 0, 1), Degrees * UE_DOUBLE_PI / 180.0),
                       FQuat(FVector(1, 0, 0), Degrees * UE_DOUBLE_PI / 180.0)};
    Track.PositionTimes = {0.0f, 2.0f};
    Track.Positions = {FVector(0, 0, 40), FVector(5, -3, 42)};
    return Track;
}

FAnimClipData MakeClip(std::initializer_list<FBoneTrack> Tracks)
{
    FAnimClipData Clip;
    Clip.Name = FName("Test");
    Clip.Length = 2.0f;
    for (const FBoneTrack& Track : Tracks)
    {
        Clip.Tracks.Add(Track);
    }
    return Clip;
}

// Every bone sampled and composed from scratch, as the pose must come out.
TArray<FTransform> FullPose(const FReferenceSkeleton& Skeleton, const FAnimClipData* Clip, float Time)
{
    // With no clip the local pose is the bind pose, so the same helper gives the expected result
    // for a component that plays nothing.
    return Skeleton.ToComponentSpace(Clip != nullptr ? Clip->SampleLocalPose(Skeleton, Time)
                                                     : Skeleton.GetLocalBindPose());
}

// The comparison is exact, with no tolerance: a refresh that skips work has to give the very same
// numbers as the full computation.
void ExpectSamePose(const TArray<FTransform>& Actual, const TArray<FTransform>& Expected, const char* When)
{
    // A failed assertion leaves only this helper, before the loop could index past a shorter
    // array; the calling test goes on.
    ASSERT_EQ(Actual.Num(), Expected.Num()) << When;
    for (int32 Index = 0; Index < Expected.Num(); ++Index)
    {
        EXPECT_EQ(Actual[Index].GetRotation(), Expected[Index].GetRotation()) << When << ", bone " << Index;
        EXPECT_EQ(Actual[Index].GetTranslation(), Expected[Index].GetTranslation()) << When << ", bone " << Index;
        EXPECT_EQ(Actual[Index].GetScale3D(), Expected[Index].GetScale3D()) << When << ", bone " << Index;
    }
}

class RenderSkeletalPose : public testing::Test
{
protected:
    void SetUp() override
    {
        Mesh = NewObject<USkeletalMesh>();
        Mesh->SetSkeleton(MakeSkeleton());
        Clip = NewObject<UAnimSequence>();
        // No bone is called "missing", so binding the clip has to pass over that track without
        // shifting the one for the spine.
        Clip->SetClip(MakeClip({TurningTrack("spine", 60.0), TurningTrack("missing", 30.0)}));
        Body = NewObject<USkeletalMeshComponent>();
        Body->SetSkeletalMesh(Mesh);
        Body->PlayAnimation(Clip, true);
    }

    void ExpectFullPose(const char* When) const
    {
        // The expected pose is taken at the component's own position. This checks the pose against
        // that position, not whether the position itself is right.
        ExpectSamePose(Body->GetComponentSpaceTransforms(),
                       FullPose(Mesh->GetRefSkeleton(), &Clip->GetClip(), Body->GetPosition()), When);
    }

    USkeletalMesh* Mesh = nullptr;
    UAnimSequence* Clip = nullptr;
    USkeletalMeshComponent* Body = nullptr;
};
}

TEST_F(RenderSkeletalPose, EveryRefreshEqualsTheWholeSkeletonSampledAndComposed)
{
    // The steps add up to 0, 0.3, 0.75, 1.65 and 3.35 seconds. The last one runs past the clip's
    // two seconds, so the loop wraps to about 1.35.
    for (const float Step : {0.0f, 0.3f, 0.45f, 0.9f, 1.7f})
    {
        Body->TickPose(Step);
        ExpectFullPose("while the clip plays");
    }
    const TArray<FTransform>& Pose = Body->GetComponentSpaceTransforms();
    const TArray<FTransform> Bind = FullPose(Mesh->GetRefSkeleton(), nullptr, 0.0f);
    // The arm has no track of its own, so a difference here can only come from its parent, the
    // spine.
    EXPECT_FALSE(Pose[2].Equals(Bind[2])) << "the arm below the turning spine moves with it";
    EXPECT_EQ(Pose[3].GetTranslation(), Bind[3].GetTranslation()) << "the leg beside it keeps its bind pose";
}

TEST_F(RenderSkeletalPose, ABoundClipSampledInAnyOrderGivesWhatAFreshSampleGives)
{
    FBoneTrack Doubled = TurningTrack("arm", -70.0);
    // Two keys at the same time make a span of no length, where the rotation jumps. Sampling
    // exactly at 1.0 has to choose the same side of the jump in both ways of sampling.
    Doubled.RotationTimes = {0.0f, 1.0f, 1.0f, 2.0f};
    Doubled.Rotations = {FQuat::Identity, FQuat(FVector(0, 0, 1), 1.0), FQuat(FVector(0, 1, 0), -0.5),
                         FQuat(FVector(0, 0, -1), 0.999999)};
    const FReferenceSkeleton& Skeleton = Mesh->GetRefSkeleton();
    for (const bool bStepped : {false, true})
    {
        FAnimClipData Data = MakeClip({TurningTrack("spine", 170.0), Doubled});
        Data.bStepped = bStepped;
        // One binding serves the whole run of times, so whatever it keeps from one sample is
        // carried into the next. An outdated key position would show as soon as the time goes
        // back.
        FAnimClipBinding Binding = FAnimClipBinding::Make(Skeleton, &Data);
        // The same array goes into each sample, with no bind pose put back in between, so the
        // values of an earlier time must not show through in a later one.
        TArray<FTransform> Pose = Skeleton.GetLocalBindPose();
        // Forward within a span and across keys, back, onto keys, to both ends and past them.
        for (const float Time : {0.1f, 0.2f, 0.99f, 1.0f, 1.5f, 0.3f, 2.0f, 1.0f, 0.0f, 1.9999f, -1.0f, 5.0f, 0.5f})
        {
            Data.SampleBoundTracks(Binding, Time, Pose);
            ExpectSamePose(Pose, Data.SampleLocalPose(Skeleton, Time), bStepped ? "stepped" : "blended");
        }
    }
}

TEST_F(RenderSkeletalPose, NewClipDataOnThePlayingSequenceIsFollowed)
{
    Body->TickPose(0.5f);
    Clip->SetClip(MakeClip({TurningTrack("leg", -45.0)}));
    // A step of zero leaves the clip's position as it was, so the change of data alone has to
    // bring about the new pose.
    Body->TickPose(0.0f);
    ExpectFullPose("after the clip's data changed");
    const TArray<FTransform> Bind = FullPose(Mesh->GetRefSkeleton(), nullptr, 0.0f);
    // The new data moves only the leg. The arm was carried along by the spine before, and has to
    // return although no track mentions it.
    EXPECT_EQ(Body->GetComponentSpaceTransforms()[2].GetTranslation(), Bind[2].GetTranslation())
        << "the arm the old data moved is back in its bind pose";
}

TEST_F(RenderSkeletalPose, ANewSkeletonOnTheMeshIsFollowed)
{
    Body->TickPose(0.5f);
    FReferenceSkeleton Longer = MakeSkeleton();
    // The new bone has index 4 and hangs on the arm. The pose has to grow from four transforms to
    // five, which the count in the comparison checks.
    Longer.Bones.Add(Bone("hand", 2, FVector(15, 0, 0), 10.0));
    Longer.Bones[1].LocalBindPose.SetTranslation(FVector(0, 0, 55));
    Mesh->SetSkeleton(Longer);
    // Again no time passes, so a refresh that looks only at the clip's position would miss the new
    // skeleton.
    Body->TickPose(0.0f);
    ExpectFullPose("after the mesh's skeleton changed");
}

TEST_F(RenderSkeletalPose, LeavingSingleNodeModeReturnsToTheBindPoseAndComingBackPlaysAgain)
{
    Body->TickPose(0.5f);
    // In this mode the single clip no longer drives the pose, though the component still has it
    // for the way back.
    Body->SetAnimationMode(EAnimationMode::AnimationBlueprint);
    Body->TickPose(0.0f);
    ExpectSamePose(Body->GetComponentSpaceTransforms(), FullPose(Mesh->GetRefSkeleton(), nullptr, 0.0f),
                   "without a single clip");
    Body->SetAnimationMode(EAnimationMode::AnimationSingleNode);
    Body->TickPose(0.0f);
    ExpectFullPose("with the clip again");
}

TEST_F(RenderSkeletalPose, AClipPlayedOnceHoldsItsLastPose)
{
    Body->PlayAnimation(Clip, false);
    // The first step ends at 1.5 seconds and the second would reach 2.5, so the position stops at
    // 2.0. The last two steps show that the pose stays put from then on.
    for (const float Step : {1.5f, 1.0f, 0.5f, 0.0f})
    {
        Body->TickPose(Step);
        ExpectFullPose("at and after the end");
    }
    EXPECT_FALSE(Body->IsPlaying());
    Body->PlayAnimation(Clip, false);
    // There is no tick between playing and checking, so PlayAnimation itself has to bring the pose
    // back to the start.
    ExpectFullPose("played again from its start");
    EXPECT_EQ(Body->GetPosition(), 0.0f);
}

TEST_F(RenderSkeletalPose, AComponentOnABoneIsCurrentRightAfterAPoseChangeOrAMove)
{
    USceneComponent* Gun = NewObject<USceneComponent>();
    Gun->AttachToComponent(Body, FAttachmentTransformRules::KeepRelativeTransform, FName("arm"));
    // An offset from the bone makes the gun's location depend on the arm's rotation and not just
    // on where the arm is.
    Gun->SetRelativeLocation(FVector(12, 0, 0));
    // Works the location out afresh at each call from the present pose: the gun's offset, then the
    // arm, bone 2, then the body's place in the world.
    const auto Expected = [this, Gun] {
        return (Gun->GetRelativeTransform() * Body->GetComponentSpaceTransforms()[2] * Body->GetComponentTransform())
            .GetLocation();
    };
    for (const float Step : {0.4f, 0.4f, 0.7f})
    {
        // Reading the location before the tick matters: if the gun keeps a computed transform, it
        // is filled here and would be out of date after the pose change.
        ASSERT_TRUE(Gun->GetComponentLocation().Equals(Expected(), 1e-9));
        Body->TickPose(Step);
        EXPECT_TRUE(Gun->GetComponentLocation().Equals(Expected(), 1e-9)) << "after the pose changed";
        // Moves the body without touching the pose, so the gun has to notice a change of its
        // parent's transform by itself. The moves add up from one round to the next.
        Body->SetWorldLocation(Body->GetComponentLocation() + FVector(30, -10, 5));
        EXPECT_TRUE(Gun->GetComponentLocation().Equals(Expected(), 1e-9)) << "after the body moved";
    }
}
