// Primitive components: collision settings and profiles, the body in the world's scene, and swept moves.
#include "Physics/PrimitiveComponent.h"

#include "Collision/CollisionLog.h"
#include "Collision/HitResult.h"
#include "Physics/CollisionProfile.h"
#include "Physics/WorldCollisionScene.h"
#include "World/Actor.h"
#include "World/World.h"

namespace
{
const FName& MoveComponentTag()
{
    static const FName Tag("MoveComponent");
    return Tag;
}
}

UPrimitiveComponent::UPrimitiveComponent()
{
    // The component has no body yet, so this only fills in the settings; the push to the scene at
    // its end finds nothing to update.
    SetCollisionProfileName(FCollisionProfile::BlockAll_ProfileName());
}

// ---- Collision settings

void UPrimitiveComponent::SetCollisionEnabled(ECollisionEnabled::Type NewType)
{
    CollisionEnabled = NewType;
    OnCustomSetting();
    UpdateBodyFilter();
}

ECollisionEnabled::Type UPrimitiveComponent::GetCollisionEnabled() const
{
    const AActor* OwnerActor = GetOwner();
    // The actor's switch masks the component's setting without overwriting it, so turning the
    // actor's collision back on brings the old setting back.
    return OwnerActor != nullptr && !OwnerActor->GetActorEnableCollision() ? ECollisionEnabled::NoCollision
                                                                            : CollisionEnabled;
}

void UPrimitiveComponent::SetCollisionObjectType(ECollisionChannel Channel)
{
    // Leaving before the first assignment keeps the profile name as well: a refused value does not
    // turn the component into a custom one.
    if (Channel >= ECC_MAX)
    {
        UE_LOG(LogCollision, Warning, "%s refused object type %d: there is no such channel", *GetPathName(),
               static_cast<int32>(Channel));
        return;
    }
    ObjectType = Channel;
    OnCustomSetting();
    UpdateBodyFilter();
}

void UPrimitiveComponent::SetCollisionResponseToChannel(ECollisionChannel Channel, ECollisionResponse NewResponse)
{
    if (Channel >= ECC_MAX || NewResponse >= ECR_MAX)
    {
        UE_LOG(LogCollision, Warning, "%s refused response %d to channel %d: there is no such channel or response",
               *GetPathName(), static_cast<int32>(NewResponse), static_cast<int32>(Channel));
        return;
    }
    Responses.SetResponse(Channel, NewResponse);
    OnCustomSetting();
    UpdateBodyFilter();
}

void UPrimitiveComponent::SetCollisionResponseToAllChannels(ECollisionResponse NewResponse)
{
    if (NewResponse >= ECR_MAX)
    {
        UE_LOG(LogCollision, Warning, "%s refused response %d: there is no such response", *GetPathName(),
               static_cast<int32>(NewResponse));
        return;
    }
    Responses.SetAllChannels(NewResponse);
    OnCustomSetting();
    UpdateBodyFilter();
}

ECollisionResponse UPrimitiveComponent::GetCollisionResponseToChannel(ECollisionChannel Channel) const
{
    return Responses.GetResponse(Channel);
}

void UPrimitiveComponent::SetCollisionProfileName(FName InCollisionProfileName)
{
    const FCollisionResponseTemplate* Profile = FCollisionProfile::Find(InCollisionProfileName);
    if (Profile == nullptr)
    {
        UE_LOG(LogCollision, Warning, "%s keeps its collision: \"%s\" is not a collision profile", *GetPathName(),
               *InCollisionProfileName.ToString());
        return;
    }
    // The fields are written directly because each public setter would replace the profile name
    // with the custom one. It also means that the scene is updated once, after they agree with
    // each other.
    CollisionProfileName = Profile->Name;
    CollisionEnabled = Profile->CollisionEnabled;
    ObjectType = Profile->ObjectType;
    Responses = Profile->ResponseToChannels;
    UpdateBodyFilter();
}

void UPrimitiveComponent::OnCustomSetting()
{
    CollisionProfileName = FCollisionProfile::CustomCollisionProfileName();
}

FCollisionShape UPrimitiveComponent::GetCollisionShape() const
{
    // A default shape is a line, which stands for no volume, so a component that keeps this answer
    // gets no body when it registers.
    return FCollisionShape();
}

// ---- The body

FCollisionBodyDesc UPrimitiveComponent::MakeBodyDesc()
{
    FCollisionBodyDesc Desc;
    Desc.Shape = GetCollisionShape();
    Desc.Location = GetComponentLocation();
    Desc.Rotation = GetComponentQuat();
    // This is the effective state, with the actor's switch applied, not the stored field.
    Desc.CollisionEnabled = GetCollisionEnabled();
    Desc.ObjectType = ObjectType;
    Desc.Responses = Responses;
    Desc.Owner = GetOwner();
    Desc.Component = this;
    return Desc;
}

FCollisionScene* UPrimitiveComponent::GetBodyScene() const
{
    if (!Body.IsSet())
    {
        return nullptr;
    }
    // Through the outers, which stay in memory until this component is freed (its owner may already be marked).
    const UWorld* World = GetTypedOuter<UWorld>();
    // This only looks a scene up and never makes one, so asking about a body has no effect on a
    // world that has no scene.
    return World != nullptr ? FindCollisionBodies(*World) : nullptr;
}

void UPrimitiveComponent::OnRegister()
{
    Super::OnRegister();
    UWorld* World = GetWorld();
    // The handle check keeps a component from adding a second body and losing track of the first.
    if (World != nullptr && !Body.IsSet() && !GetCollisionShape().IsLine())
    {
        Body = FindOrAddCollisionBodies(*World).AddBody(MakeBodyDesc());
    }
}

void UPrimitiveComponent::OnUnregister()
{
    DestroyBody();
    Super::OnUnregister();
}

void UPrimitiveComponent::BeginDestroy()
{
    // Covers a component that is destroyed while it still has a body. After OnUnregister the
    // handle is already cleared, and this call does nothing.
    DestroyBody();
    Super::BeginDestroy();
}

void UPrimitiveComponent::DestroyBody()
{
    if (FCollisionScene* Scene = GetBodyScene())
    {
        Scene->RemoveBody(Body);
    }
    // Cleared even when no scene was found, because OnRegister adds a body only while the handle
    // is unset.
    Body = FCollisionBodyHandle();
}

void UPrimitiveComponent::UpdateCollisionShape()
{
    const FCollisionShape Shape = GetCollisionShape();
    FCollisionScene* Scene = GetBodyScene();
    UWorld* World = GetWorld();
    // A new shape can end the body, reshape it or call for the first one. A body that becomes a
    // line is removed, one that keeps a volume keeps its handle, and a registered component that
    // had no volume before gets its body now.
    if (Scene != nullptr && Shape.IsLine())
    {
        DestroyBody();
    }
    else if (Scene != nullptr)
    {
        Scene->SetBodyShape(Body, Shape);
    }
    else if (IsRegistered() && World != nullptr && !Shape.IsLine())
    {
        Body = FindOrAddCollisionBodies(*World).AddBody(MakeBodyDesc());
    }
}

void UPrimitiveComponent::UpdateBodyFilter()
{
    if (FCollisionScene* Scene = GetBodyScene())
    {
        // OnUpdateTransform leaves the body behind while queries are off, so it must catch up
        // before it is switched on. If the component moved from X 0 to X 500 in the meantime,
        // enabling first would put the body into the tree at 0.
        if (CollisionEnabledHasQuery(GetCollisionEnabled()))
        {
            PlaceBodyAtComponent(*Scene);
        }
        Scene->SetBodyCollisionEnabled(Body, GetCollisionEnabled());
        Scene->SetBodyObjectType(Body, ObjectType);
        Scene->SetBodyResponses(Body, Responses);
    }
}

void UPrimitiveComponent::OnActorEnableCollisionChanged()
{
    if (FCollisionScene* Scene = GetBodyScene())
    {
        if (CollisionEnabledHasQuery(GetCollisionEnabled()))
        {
            PlaceBodyAtComponent(*Scene);
        }
        // The actor's switch changes neither object type nor responses, so unlike UpdateBodyFilter
        // this sends only the enabled state.
        Scene->SetBodyCollisionEnabled(Body, GetCollisionEnabled());
    }
}

void UPrimitiveComponent::OnUpdateTransform()
{
    // A body that no query can meet need not follow each move; it is placed again when its
    // collision is switched on.
    if (!Body.IsSet() || !CollisionEnabledHasQuery(GetCollisionEnabled()))
    {
        return;
    }
    if (FCollisionScene* Scene = GetBodyScene())
    {
        PlaceBodyAtComponent(*Scene);
    }
}

bool UPrimitiveComponent::CanDeferComponentToWorld() const
{
    // The opposite of the condition under which OnUpdateTransform moves the body, and the two must
    // stay in step: a body that queries can meet has to follow its component at once.
    return !Body.IsSet() || !CollisionEnabledHasQuery(GetCollisionEnabled());
}

void UPrimitiveComponent::PlaceBodyAtComponent(FCollisionScene& Scene)
{
    // A scale change comes this way too.
    const FCollisionShape Shape = GetCollisionShape();
    // Body must name a body of this scene, as GetBody answers null for any other handle. Comparing
    // first means that a plain move does not also count as a change of shape.
    if (!(Scene.GetBody(Body)->Shape == Shape))
    {
        Scene.SetBodyShape(Body, Shape);
    }
    Scene.SetBodyTransform(Body, GetComponentLocation(), GetComponentQuat());
}

// ---- Moves

bool UPrimitiveComponent::MoveComponentImpl(const FVector& Delta, const FQuat& NewRotation, bool bSweep,
                                            FHitResult* OutHit, ETeleportType Teleport)
{
    (void)Teleport;
    const FVector Start = GetComponentLocation();
    const FVector End = Start + Delta;
    if (OutHit != nullptr)
    {
        *OutHit = FHitResult(Start, End);
    }
    // The scene refuses sweeps below its minimum length and reports no hit for them, so such a
    // tiny step is made directly, as is a move without query collision.
    bool bWantsSweep = bSweep && Body.IsSet() && CollisionEnabledHasQuery(GetCollisionEnabled()) &&
                       Delta.Size() >= CollisionGeometry::MinQueryLength;
    // The scene would refuse a box as well and meet nothing. The move still goes through to its
    // end, with nothing to stop it.
    if (bWantsSweep && GetCollisionShape().IsBox())
    {
        UE_LOG(LogCollision, Warning, "%s moves without a sweep: boxes are not swept, only spheres and capsules",
               *GetPathName());
        bWantsSweep = false;
    }
    FHitResult Block;
    const bool bBlocked = bWantsSweep && SweepMove(Start, End, NewRotation, Block);
    if (bBlocked && OutHit != nullptr)
    {
        *OutHit = Block;
    }
    // A block shortens the translation only. The new rotation is applied in full, and the sweep
    // already used it along the whole path.
    SetWorldLocationAndRotationNoCollision(bBlocked ? Block.Location : End, NewRotation);
    // False means blocked at the very start. A move of 100 cm blocked at time 0.25 still covers
    // about 25 cm and returns true; one blocked at time 0 returns false, even though the rotation
    // was applied.
    return !bBlocked || Block.Time > 0.0;
}

bool UPrimitiveComponent::SweepMove(const FVector& Start, const FVector& End, const FQuat& Rotation,
                                    FHitResult& OutBlock) const
{
    const UWorld* World = GetWorld();
    FCollisionQueryParams Params(MoveComponentTag(), false, GetOwner());
    // The owner is ignored already, which covers its other components; this keeps a component
    // without an owner from hitting its own body.
    Params.AddIgnoredComponent(this);
    const FCollisionResponseParams ResponseParams(Responses);
    const FCollisionShape Shape = GetCollisionShape();
    const FVector Delta = End - Start;
    // Each pass ignores one more body that the component starts inside, so there are never more passes than bodies;
    // should a body come back all the same, the move stops where it starts instead of trying for ever.
    const FCollisionScene* Bodies = FindCollisionBodies(*World);
    const int32 MaxPasses = Bodies != nullptr ? Bodies->GetNumBodies() : 0;
    // Each pass sweeps the whole path again with a longer ignore list, so a wall behind a body
    // that was left out is still found. The loop ends without a block once a sweep meets nothing.
    for (int32 Pass = 0;
         World->SweepSingleByChannel(OutBlock, Start, End, Rotation, ObjectType, Shape, Params, ResponseParams); ++Pass)
    {
        const UPrimitiveComponent* StartedInside = OutBlock.GetComponent();
        // A negative product means the move goes deeper into the body it starts in. With a normal
        // of (0, 0, 1), a delta of (0, 0, -10) gives -10 and is blocked, while (5, 0, 0) gives 0
        // and may slide out. A hit without a component has to block, since there is nothing to add
        // to the ignore list.
        if (!OutBlock.bStartPenetrating || (Delta | OutBlock.Normal) < 0.0 || StartedInside == nullptr)
        {
            return true;
        }
        // With three bodies in the scene, passes 0, 1 and 2 may each ignore one; a further hit of
        // this kind, at pass 3, ends the move.
        if (Pass >= MaxPasses)
        {
            UE_LOG(LogCollision, Error, "%s stays where it is: its move out of %s met that body again after it was "
                   "ignored", *GetPathName(), *StartedInside->GetPathName());
            return true;
        }
        // The list is local to this move, so the next one tests the same body afresh.
        Params.AddIgnoredComponent(StartedInside);
    }
    return false;
}
