// Skeletal mesh components: single-clip playback, the sampled pose, and sockets in every space.
#include "Render/SkeletalMeshComponent.h"

#include "Render/AnimSequence.h"
#include "Render/MaterialInterface.h"
#include "Render/SkeletalMesh.h"
#include "World/Actor.h"

#include <cmath>

// Plays one clip by moving Position forward and turns it into bone transforms in two stages:
// sampling fills LocalPose, and composing fills ComponentSpacePose, from which the socket queries
// answer. Setting a mesh, starting a clip and ticking all end in RefreshPose. That first has
// BindPose compare the mesh, the clip and their revisions with BoundSource, and then does the work
// only when the binding or Position has changed. A change of AnimationMode by itself shows at the
// next refresh.
USkeletalMeshComponent::USkeletalMeshComponent()
{
    PrimaryComponentTick.bCanEverTick = true;
}

void USkeletalMeshComponent::SetSkeletalMesh(USkeletalMesh* NewMesh, bool bReinitPose)
{
    SkeletalMesh = NewMesh;
    UpdateRenderBounds();
    if (bReinitPose)
    {
        // Only the position goes back; the clip and its playing and looping flags stay, so a
        // running clip starts over on the new mesh.
        Position = 0.0f;
    }
    RefreshPose();
}

void USkeletalMeshComponent::PlayAnimation(UAnimSequence* NewAnimToPlay, bool bInLooping)
{
    AnimationMode = EAnimationMode::AnimationSingleNode;
    Animation = NewAnimToPlay;
    bLooping = bInLooping;
    bPlaying = NewAnimToPlay != nullptr;
    Position = 0.0f;
    RefreshPose();
}

void USkeletalMeshComponent::TickPose(float DeltaSeconds)
{
    const UAnimSequence* Clip = Animation.Get();
    // A NaN or infinite step would stay in Position for good, so it is dropped here together with
    // zero and negative steps.
    if (bPlaying && Clip != nullptr && std::isfinite(DeltaSeconds) && DeltaSeconds > 0.0f)
    {
        const float Length = Clip->GetPlayLength();
        Position += DeltaSeconds;
        if (Length <= 0.0f)
        {
            Position = 0.0f;
        }
        else if (bLooping)
        {
            // The remainder keeps the overshoot, so the loop does not drift: at 1.9 of a 2.0
            // second clip, a step of 0.3 gives 2.2 and wraps to 0.2. A step longer than several
            // loops wraps just as well.
            Position = std::fmod(Position, Length);
        }
        else if (Position >= Length)
        {
            // Stopping exactly at the end holds the last pose, and the unchanged position lets
            // later refreshes return early.
            Position = Length;
            bPlaying = false;
        }
    }
    // Runs even when the clip did not advance, since the mesh's skeleton or the clip may have a
    // new revision.
    RefreshPose();
}

void USkeletalMeshComponent::TickComponent(float DeltaTime, ELevelTick TickType,
                                           FActorComponentTickFunction* ThisTickFunction)
{
    Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
    TickPose(DeltaTime);
}

void USkeletalMeshComponent::RefreshPose()
{
    const USkeletalMesh* Mesh = SkeletalMesh.Get();
    if (Mesh == nullptr)
    {
        ComponentSpacePose.Reset();
        // The pose is now empty, so the old binding must be forgotten; otherwise setting the same
        // mesh again would match it and leave the pose empty.
        BoundSource = FPoseSource();
        return;
    }
    const UAnimSequence* Clip = AnimationMode == EAnimationMode::AnimationSingleNode ? Animation.Get() : nullptr;
    const bool bBoundAnew = BindPose(*Mesh, Clip);
    // A held or stopped clip, and the bind pose, change nothing (and tell no child) until their source changes.
    if (!bBoundAnew && (Clip == nullptr || Position == PosedPosition))
    {
        return;
    }
    PosedPosition = Position;
    if (Clip != nullptr)
    {
        Clip->GetClip().SampleBoundTracks(Binding, Position, LocalPose);
    }
    // Bones outside MovedBones are not composed here and keep what BindPose put there, so the
    // binding has to come first.
    Mesh->GetRefSkeleton().ToComponentSpace(LocalPose, Binding.MovedBones, ComponentSpacePose);
    // Must follow the composing, as attached things take their place from the sockets of the new
    // pose.
    UpdateChildTransforms();
}

bool USkeletalMeshComponent::BindPose(const USkeletalMesh& Mesh, const UAnimSequence* Clip)
{
    // The pointers alone would miss a skeleton replaced inside the same mesh; the revisions catch
    // that. Without a clip the revision is a plain 0.
    const FPoseSource Source{&Mesh, Mesh.GetSkeletonRevision(), Clip, Clip != nullptr ? Clip->GetClipRevision() : 0};
    if (Source == BoundSource)
    {
        return false;
    }
    BoundSource = Source;
    const FReferenceSkeleton& Skeleton = Mesh.GetRefSkeleton();
    Binding = FAnimClipBinding::Make(Skeleton, Clip != nullptr ? &Clip->GetClip() : nullptr);
    Skeleton.GetLocalBindPose(LocalPose);
    ComponentSpacePose = Mesh.GetComponentSpaceBindPose();
    return true;
}

bool USkeletalMeshComponent::FindSocketInComponentSpace(FName SocketName, FTransform& OutTransform) const
{
    const USkeletalMesh* Mesh = SkeletalMesh.Get();
    if (Mesh == nullptr || SocketName.IsNone())
    {
        return false;
    }
    const FReferenceSkeleton& Skeleton = Mesh->GetRefSkeleton();
    // Sockets are searched before bones, so a socket that shares a bone's name wins.
    if (const FMeshSocket* Socket = Skeleton.FindSocket(SocketName))
    {
        // Transforms apply from left to right: the socket's offset within its bone, then the bone
        // within the component.
        OutTransform = Socket->RelativeTransform * ComponentSpacePose[Socket->BoneIndex];
        return true;
    }
    const int32 Bone = Skeleton.FindBoneIndex(SocketName);
    if (Bone == INDEX_NONE)
    {
        return false;
    }
    OutTransform = ComponentSpacePose[Bone];
    return true;
}

bool USkeletalMeshComponent::DoesSocketExist(FName SocketName) const
{
    FTransform Unused;
    return FindSocketInComponentSpace(SocketName, Unused);
}

FTransform USkeletalMeshComponent::GetSocketTransform(FName SocketName, ERelativeTransformSpace TransformSpace) const
{
    FTransform InComponent;
    if (!FindSocketInComponentSpace(SocketName, InComponent))
    {
        return Super::GetSocketTransform(SocketName, TransformSpace);
    }
    switch (TransformSpace)
    {
    case RTS_Component:
        return InComponent;
    case RTS_Actor:
    {
        const AActor* OwnerActor = GetOwner();
        const USceneComponent* Root = OwnerActor != nullptr ? OwnerActor->GetRootComponent() : nullptr;
        // Goes by way of world space, because this component need not be attached directly to the
        // root. With no owner or no root, the world transform itself is the answer.
        const FTransform World = InComponent * GetComponentTransform();
        return Root != nullptr ? World.GetRelativeTransform(Root->GetComponentTransform()) : World;
    }
    case RTS_World:
    default:
        return InComponent * GetComponentTransform();
    }
}

int32 USkeletalMeshComponent::GetNumMaterials() const
{
    const USkeletalMesh* Mesh = SkeletalMesh.Get();
    return Mesh != nullptr ? Mesh->GetMaterials().Num() : 0;
}

UMaterialInterface* USkeletalMeshComponent::GetMeshMaterial(int32 ElementIndex) const
{
    const USkeletalMesh* Mesh = SkeletalMesh.Get();
    return Mesh != nullptr && Mesh->GetMaterials().IsValidIndex(ElementIndex)
               ? Mesh->GetMaterials()[ElementIndex].MaterialInterface.Get()
               : nullptr;
}

FBox USkeletalMeshComponent::GetLocalDrawBounds() const
{
    const USkeletalMesh* Mesh = SkeletalMesh.Get();
    if (Mesh == nullptr)
    {
        return FBox(ForceInit);
    }
    const FBox Box = Mesh->GetBounds().GetBox();
    // Each side moves out by the largest half size: half sizes of 20, 30 and 90 become 110, 120
    // and 180. A thin mesh thus gets room for limbs that swing sideways.
    return Box.ExpandBy(Box.GetExtent().GetMax());
}
