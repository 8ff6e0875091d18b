// Skeletal mesh components in a world: a clip played once or looping, the pose it samples (nothing left of the
// clip before), and a weapon on the "hand_r" socket following it, without anything drawn.
#include "GlbTestFile.h"
#include "ScratchFolder.h"
#include "WorldTestFixture.h"

#include "Object/Casts.h"
#include "Render/AnimSequence.h"
#include "Render/AssetRegistry.h"
#include "Render/SkeletalMesh.h"
#include "Render/SkeletalMeshComponent.h"
#include "Render/StaticMeshComponent.h"
#include "World/Actor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
class ASkeletalTestActor : public AActor
{
    GENERATED_BODY(ASkeletalTestActor, AActor)

public:
    ASkeletalTestActor()
    {
        Body = CreateDefaultSubobject<USkeletalMeshComponent>(FName("Body"));
        SetRootComponent(Body.Get());
        Weapon = CreateDefaultSubobject<UStaticMeshComponent>(FName("Weapon"));
        // The weapon is attached by socket name before the body has a mesh, so the name cannot be
        // resolved yet. It has to be looked up later, once a mesh with that socket is set.
        Weapon->SetupAttachment(Body.Get(), FName("hand_r"));
    }
    TObjectPtr<USkeletalMeshComponent> Body;
    TObjectPtr<UStaticMeshComponent> Weapon;
};


class RenderSkeletalMesh : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Folder.IsValid());
        Folder.Write("Arm.glb", MakeTurningArmFile().Bytes());
        // The registry maps /Game to the scratch folder, so /Game/Arm is the file written just
        // above. The write therefore has to come first.
        Mesh = Cast<USkeletalMesh>(Registry.LoadAsset("/Game/Arm"));
        ASSERT_NE(Mesh, nullptr);
        // The file's turn of the lower arm, 0° to 90° over two seconds, as a clip asset of its own.
        Clip = NewObject<UAnimSequence>();
        FAnimClipData Data;
        Data.Name = FName("Turn");
        Data.Length = 2.0f;
        FBoneTrack Track;
        // Only the lower arm has a track; the root keeps its bind pose at height 100.
        Track.BoneName = FName("lowerarm_r");
        Track.RotationTimes = {0.0f, 2.0f};
        // The angle is in radians about the vertical axis, so half of pi is the quarter turn at
        // two seconds.
        Track.Rotations = {FQuat::Identity, FQuat(FVector(0, 0, 1), UE_DOUBLE_PI / 2)};
        Data.Tracks.Add(Track);
        Clip->SetClip(Data);
    }

    // Where the hand is in the actor's space for a lower arm turned by Degrees.
    static FVector HandAt(double Degrees)
    {
        const double Radians = Degrees * UE_DOUBLE_PI / 180.0;
        // The lower arm's joint is at (50, 0, 100) and the hand 10 away from it. At 45 degrees
        // this gives about (57.07, 7.07, 100).
        return FVector(50.0 + 10.0 * std::cos(Radians), 10.0 * std::sin(Radians), 100.0);
    }

    FScratchFolder Folder;
    // Built from the folder's path, so it has to be declared after Folder: members are initialised
    // in the order of their declaration.
    FAssetRegistry Registry{Folder.GetPath()};
    USkeletalMesh* Mesh = nullptr;
    UAnimSequence* Clip = nullptr;
};
}

TEST_F(RenderSkeletalMesh, SocketsFollowTheClipOnceOrLooping)
{
    struct FCase
    {
        bool bLoop;
        int32 Frames; // at 60 per second
        double Degrees;
        bool bStillPlaying;
    };
    // The arm turns 45 degrees a second. 150 frames are 2.5 seconds: played once, the clip stops
    // at 90 degrees, while looping it is half a second into its second round, at 22.5. 180 frames
    // looping are one second into that round, at 45.
    const FCase Cases[] = {
        {false, 0, 0.0, true},    {false, 60, 45.0, true},  {false, 90, 67.5, true},
        {false, 150, 90.0, false}, {true, 150, 22.5, true}, {true, 180, 45.0, true},
    };
    for (const FCase& Case : Cases)
    {
        FWorldTestWorld World;
        // The actor stands away from the origin, so a socket location given in component space
        // would miss by 1000.
        ASkeletalTestActor* Actor = World.Spawn<ASkeletalTestActor>(FVector(1000, 0, 0));
        Actor->Body->SetSkeletalMesh(Mesh);
        Actor->Body->SetAnimationMode(EAnimationMode::AnimationSingleNode);
        Actor->Body->PlayAnimation(Clip, Case.bLoop);
        World.Step(Case.Frames);
        const FVector Hand = Actor->Body->GetSocketLocation(FName("hand_r"));
        const FVector Expected = HandAt(Case.Degrees) + FVector(1000, 0, 0);
        // The tolerance leaves room for the rounding of up to 180 frame times added together.
        EXPECT_NEAR(FVector::Dist(Hand, Expected), 0.0, 0.05) << Case.Frames << (Case.bLoop ? " looping" : "");
        EXPECT_NEAR(FVector::Dist(Actor->Weapon->GetComponentLocation(), Expected), 0.0, 0.05)
            << "the weapon on the socket follows the pose";
        EXPECT_EQ(Actor->Body->IsPlaying(), Case.bStillPlaying) << Case.Frames;
    }
}

TEST_F(RenderSkeletalMesh, SpacesBonesAndMissingSockets)
{
    FWorldTestWorld World;
    ASkeletalTestActor* Actor = World.Spawn<ASkeletalTestActor>(FVector(0, 0, 0), FRotator(0, 90, 0));
    Actor->Body->SetSkeletalMesh(Mesh);
    EXPECT_TRUE(Actor->Body->DoesSocketExist(FName("hand_r")));
    EXPECT_TRUE(Actor->Body->DoesSocketExist(FName("lowerarm_r"))) << "a bone is a socket too";
    EXPECT_FALSE(Actor->Body->DoesSocketExist(FName("hand_l")));
    const FVector InComponent = Actor->Body->GetSocketTransform(FName("hand_r"), RTS_Component).GetLocation();
    EXPECT_NEAR(FVector::Dist(InComponent, HandAt(90.0)), 0.0, 1e-3) << "the bind pose has the arm turned 90°";
    const FVector InWorld = Actor->Body->GetSocketLocation(FName("hand_r"));
    // A yaw of 90 degrees takes (x, y) to (-y, x), so the hand at (50, 10) in the component is at
    // (-10, 50) in the world.
    EXPECT_NEAR(FVector::Dist(InWorld, FVector(-10.0, 50.0, 100.0)), 0.0, 1e-3) << "the actor's yaw turns it";
    // A socket that does not exist falls back to the component's own location instead of failing.
    EXPECT_EQ(Actor->Body->GetSocketLocation(FName("hand_l")), Actor->Body->GetComponentLocation());
    Actor->Body->SetSkeletalMesh(nullptr);
    EXPECT_FALSE(Actor->Body->DoesSocketExist(FName("hand_r")));
}

TEST_F(RenderSkeletalMesh, AClipWithoutTheBonesTrackPutsItBackInItsBindPose)
{
    FWorldTestWorld World;
    ASkeletalTestActor* Actor = World.Spawn<ASkeletalTestActor>(FVector(0, 0, 0));
    Actor->Body->SetSkeletalMesh(Mesh);
    Actor->Body->SetAnimationMode(EAnimationMode::AnimationSingleNode);
    Actor->Body->PlayAnimation(Clip, true);
    // Half a second brings the arm to 22.5 degrees, well away from the 90 of the bind pose, so a
    // leftover would be seen.
    World.Step(30);
    ASSERT_NEAR(FVector::Dist(Actor->Body->GetSocketLocation(FName("hand_r")), HandAt(22.5)), 0.0, 0.05);

    // This clip has a name and a length but no tracks, so it says nothing about any bone.
    UAnimSequence* Still = NewObject<UAnimSequence>();
    FAnimClipData Data;
    Data.Name = FName("Still");
    Data.Length = 1.0f;
    Still->SetClip(Data);
    Actor->Body->PlayAnimation(Still, true);
    // The steps give the new clip time to be sampled. Without tracks its pose is the same at any
    // time, so their number does not alter the result.
    World.Step(2);
    EXPECT_NEAR(FVector::Dist(Actor->Body->GetSocketLocation(FName("hand_r")), HandAt(90.0)), 0.0, 1e-3)
        << "nothing of the last clip's pose is left over";
}
