// USkeletalMeshComponent: a component that plays one animation clip on a skeletal mesh and answers its sockets.
#pragma once

#include "Core/Array.h"
#include "Core/Transform.h"
#include "Object/ObjectPtr.h"
#include "Render/AnimClipBinding.h"
#include "Render/MeshComponent.h"

class UAnimSequence;
class USkeletalMesh;

namespace EAnimationMode
{
enum Type : uint8
{
    AnimationBlueprint,
    AnimationSingleNode,
};
}

// Whether the pose advances while nobody sees the component. Every world ticks poses (sockets need them headless
// too), so each option is kept as set.
enum class EVisibilityBasedAnimTickOption : uint8
{
    AlwaysTickPoseAndRefreshBones,
    AlwaysTickPose,
    OnlyTickPoseWhenRendered,
    OnlyTickMontagesWhenNotRendered,
};

// In single-node mode the component plays one clip: from its start, looping or holding its last pose. The pose
// is sampled on the CPU each tick, in every world; a mesh without a clip stands in its bind pose. Sockets are the
// skeleton's sockets and its bones; things attached to one follow it as the pose plays. It never collides.
class USkeletalMeshComponent : public UMeshComponent
{
    GENERATED_BODY(USkeletalMeshComponent, UMeshComponent)

public:
    USkeletalMeshComponent();

    EVisibilityBasedAnimTickOption VisibilityBasedAnimTickOption =
        EVisibilityBasedAnimTickOption::AlwaysTickPoseAndRefreshBones;

    // Puts the mesh in its bind pose (bReinitPose) or keeps the clip where it was; null takes the mesh away.
    void SetSkeletalMesh(USkeletalMesh* NewMesh, bool bReinitPose = true);
    USkeletalMesh* GetSkeletalMeshAsset() const { return SkeletalMesh.Get(); }

    void SetAnimationMode(EAnimationMode::Type InAnimationMode) { AnimationMode = InAnimationMode; }
    EAnimationMode::Type GetAnimationMode() const { return AnimationMode; }
    // Single-node mode: plays NewAnimToPlay from its start (null stops and returns to the bind pose).
    void PlayAnimation(UAnimSequence* NewAnimToPlay, bool bLooping);
    UAnimSequence* GetPlayingAnimation() const { return Animation.Get(); }
    bool IsPlaying() const { return bPlaying; }
    bool IsLooping() const { return bLooping; }
    float GetPosition() const { return Position; }
    // Advances the clip by DeltaSeconds and refreshes the pose (what the tick does).
    void TickPose(float DeltaSeconds);

    // Component-space bone transforms of the current pose, one per bone of the mesh's skeleton.
    const TArray<FTransform>& GetComponentSpaceTransforms() const { return ComponentSpacePose; }

    bool DoesSocketExist(FName SocketName) const override;
    FTransform GetSocketTransform(FName SocketName,
                                  ERelativeTransformSpace TransformSpace = RTS_World) const override;

    int32 GetNumMaterials() const override;
    void TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction) override;

protected:
    UMaterialInterface* GetMeshMaterial(int32 ElementIndex) const override;
    // The mesh's bind-pose box with room for the pose to reach out of it.
    FBox GetLocalDrawBounds() const override;

private:
    // What the pose is worked out from; any change of it binds the clip to the skeleton again.
    struct FPoseSource
    {
        const USkeletalMesh* Mesh = nullptr;
        uint32 SkeletonRevision = 0;
        const UAnimSequence* Clip = nullptr;
        uint32 ClipRevision = 0;

        bool operator==(const FPoseSource& Other) const
        {
            return Mesh == Other.Mesh && SkeletonRevision == Other.SkeletonRevision && Clip == Other.Clip &&
                   ClipRevision == Other.ClipRevision;
        }
    };

    // Samples and composes the pose unless it is the one already there: the same binding at the same position.
    void RefreshPose();
    // Binds Clip (or nothing) to the mesh's skeleton unless that is what is bound, and then starts both poses
    // from the bind pose; true when it bound anew.
    bool BindPose(const USkeletalMesh& Mesh, const UAnimSequence* Clip);
    // The socket's (or bone's) transform in component space; false when the mesh has neither.
    bool FindSocketInComponentSpace(FName SocketName, FTransform& OutTransform) const;

    TObjectPtr<USkeletalMesh> SkeletalMesh;
    TObjectPtr<UAnimSequence> Animation;
    EAnimationMode::Type AnimationMode = EAnimationMode::AnimationBlueprint;
    float Position = 0.0f;
    bool bPlaying = false;
    bool bLooping = false;
    TArray<FTransform> ComponentSpacePose;
    // The sampled local pose: bones the clip does not move keep their bind pose here and in ComponentSpacePose.
    TArray<FTransform> LocalPose;
    FPoseSource BoundSource;
    FAnimClipBinding Binding;
    // The clip position the pose was last sampled at.
    float PosedPosition = 0.0f;
};
