// Scene components: relative and world transforms, moves, attachment to components and sockets.
#include "World/SceneComponent.h"

#include "World/Actor.h"
#include "World/WorldLog.h"

// Relative location, rotation and scale are what is stored here; the world transform is worked out
// from them and the chain of parents. Setters of location and rotation turn the request into a
// world delta and a world rotation for MoveComponent, which checks them and passes them to the
// virtual MoveComponentImpl; the base version writes the relative values back and refreshes the
// children. Scale, attachment and detachment write the relative values directly and refresh the
// same way. Attaching and detaching read the old world transform before the links change, since a
// new parent alters what the relative values mean.
FTransform USceneComponent::GetParentTransform() const
{
    const USceneComponent* Parent = AttachParent.Get();
    return Parent != nullptr ? Parent->GetSocketTransform(AttachSocketName, RTS_World) : FTransform::Identity;
}

void USceneComponent::ResolveComponentToWorld() const
{
    // The relative transform stands on the left, so it applies first. With no turn or scale,
    // relative (10, 0, 0) under a parent at (100, 0, 0) gives (110, 0, 0). Asking for the parent's
    // transform also resolves a parent that is out of date.
    ComponentToWorld =
        FTransform(RememberRotator(RelativeRotation), RelativeLocation, RelativeScale3D) * GetParentTransform();
    bComponentToWorldOutOfDate = false;
}

// The order matters: OnUpdateTransform and the children both read the transform resolved in the
// first step.
void USceneComponent::UpdateComponentToWorld()
{
    ResolveComponentToWorld();
    OnUpdateTransform();
    UpdateChildTransforms();
}

void USceneComponent::UpdateChildTransforms()
{
    for (const TObjectPtr<USceneComponent>& Child : AttachChildren)
    {
        if (USceneComponent* ChildComponent = Child.Get())
        {
            ChildComponent->OnParentTransformChanged();
        }
    }
}

void USceneComponent::OnParentTransformChanged()
{
    // Working a transform out works its parents' out first, so below a component that is out of date everything
    // is out of date too, and what depends on them has been told.
    if (bComponentToWorldOutOfDate)
    {
        return;
    }
    if (!CanDeferComponentToWorld())
    {
        UpdateComponentToWorld();
        return;
    }
    // Marked before the hook and the children run, so that whoever reads this transform from there
    // gets a fresh one and not the old cached value.
    bComponentToWorldOutOfDate = true;
    OnUpdateTransform();
    // A child that cannot defer follows at once, working this transform out on the way.
    UpdateChildTransforms();
}

void USceneComponent::SetVisibility(bool bNewVisibility, bool bPropagateToChildren)
{
    bVisible = bNewVisibility;
    if (!bPropagateToChildren)
    {
        return;
    }
    for (const TObjectPtr<USceneComponent>& Child : AttachChildren)
    {
        if (USceneComponent* ChildComponent = Child.Get())
        {
            // Passing true again carries the flag down the whole tree, overwriting what each
            // descendant had.
            ChildComponent->SetVisibility(bNewVisibility, true);
        }
    }
}

// One rotation has several rotators, such as yaw 270 and yaw -90, so converting back from the
// quaternion may not give the one that was set. The cache holds a single pair, and both halves are
// written together so that they describe the same rotation.
FRotator USceneComponent::ToRotator(const FQuat& Rotation) const
{
    if (Rotation == RotatorCacheQuat)
    {
        return RotatorCacheRotator;
    }
    RotatorCacheQuat = Rotation;
    RotatorCacheRotator = Rotation.Rotator();
    return RotatorCacheRotator;
}

// The other direction of the same cache: it leaves the pair in place for a later ToRotator to
// find.
FQuat USceneComponent::RememberRotator(const FRotator& Rotation) const
{
    if (Rotation != RotatorCacheRotator)
    {
        RotatorCacheRotator = Rotation;
        RotatorCacheQuat = Rotation.Quaternion();
    }
    return RotatorCacheQuat;
}

void USceneComponent::SetWorldLocationAndRotationNoCollision(const FVector& NewLocation, const FQuat& NewRotation)
{
    if (AttachParent.Get() == nullptr)
    {
        // Without a parent, relative and world are the same, so the values are stored without
        // passing through a transform, and a remembered rotator comes back exact.
        RelativeLocation = NewLocation;
        RelativeRotation = ToRotator(NewRotation);
    }
    else
    {
        // The current world scale only completes the transform; the relative scale that comes out
        // is not used, so a move leaves RelativeScale3D as it was.
        const FTransform World(NewRotation, NewLocation, GetComponentScale());
        const FTransform Relative = World.GetRelativeTransform(GetParentTransform());
        RelativeLocation = Relative.GetLocation();
        RelativeRotation = ToRotator(Relative.GetRotation());
    }
    UpdateComponentToWorld();
}

bool USceneComponent::MoveComponentImpl(const FVector& Delta, const FQuat& NewRotation, bool bSweep, FHitResult* OutHit,
                                        ETeleportType Teleport)
{
    (void)bSweep;
    (void)OutHit;
    (void)Teleport;
    SetWorldLocationAndRotationNoCollision(GetComponentLocation() + Delta, NewRotation);
    return true;
}

// Refuses bad input before anything is written, so a failed move leaves the component where it
// was.
bool USceneComponent::MoveComponent(const FVector& Delta, const FQuat& NewRotation, bool bSweep, FHitResult* OutHit,
                                    ETeleportType Teleport)
{
    if (Delta.ContainsNaN() || NewRotation.ContainsNaN())
    {
        UE_LOG(LogWorld, Warning, "%s refused a move that is not finite (delta %s)", *GetPathName(), *Delta.ToString());
        return false;
    }
    // A rotation that is already normalized goes on untouched: normalizing it again could change
    // its last bits, and ToRotator would then miss the remembered rotator.
    const FQuat Rotation = NewRotation.IsNormalized() ? NewRotation : NewRotation.GetNormalized();
    return MoveComponentImpl(Delta, Rotation, bSweep, OutHit, Teleport);
}

bool USceneComponent::MoveComponent(const FVector& Delta, const FRotator& NewRotation, bool bSweep, FHitResult* OutHit,
                                    ETeleportType Teleport)
{
    return MoveComponent(Delta, RememberRotator(NewRotation), bSweep, OutHit, Teleport);
}

// The request is turned into a world move so that a subclass can sweep it. With an unrotated,
// unscaled parent at (100, 0, 0), a new relative (10, 0, 0) means world (110, 0, 0); from (105, 0,
// 0) the delta is (5, 0, 0). If an override stops the move early, the relative location is not the
// one asked for.
void USceneComponent::SetRelativeLocationAndRotation(const FVector& NewLocation, const FRotator& NewRotation,
                                                     bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
    const FTransform Target =
        FTransform(RememberRotator(NewRotation), NewLocation, RelativeScale3D) * GetParentTransform();
    MoveComponent(Target.GetLocation() - GetComponentLocation(), Target.GetRotation(), bSweep, OutSweepHitResult,
                  Teleport);
}

void USceneComponent::SetRelativeLocation(const FVector& NewLocation, bool bSweep, FHitResult* OutSweepHitResult,
                                          ETeleportType Teleport)
{
    SetRelativeLocationAndRotation(NewLocation, RelativeRotation, bSweep, OutSweepHitResult, Teleport);
}

void USceneComponent::SetRelativeRotation(const FRotator& NewRotation, bool bSweep, FHitResult* OutSweepHitResult,
                                          ETeleportType Teleport)
{
    SetRelativeLocationAndRotation(RelativeLocation, NewRotation, bSweep, OutSweepHitResult, Teleport);
}

void USceneComponent::SetRelativeTransform(const FTransform& NewTransform, bool bSweep, FHitResult* OutSweepHitResult,
                                           ETeleportType Teleport)
{
    // A refused scale does not stop the location and rotation that follow.
    SetRelativeScale3D(NewTransform.GetScale3D());
    SetRelativeLocationAndRotation(NewTransform.GetLocation(), NewTransform.Rotator(), bSweep, OutSweepHitResult,
                                   Teleport);
}

// Scale does not go through MoveComponent, so it is never swept; the children are refreshed, since
// their places depend on it.
void USceneComponent::SetRelativeScale3D(const FVector& NewScale3D)
{
    if (NewScale3D.ContainsNaN())
    {
        UE_LOG(LogWorld, Warning, "%s refused a scale that is not finite", *GetPathName());
        return;
    }
    RelativeScale3D = NewScale3D;
    UpdateComponentToWorld();
}

// The offset is in the parent's axes, not the component's own.
void USceneComponent::AddRelativeLocation(const FVector& DeltaLocation, bool bSweep, FHitResult* OutSweepHitResult,
                                          ETeleportType Teleport)
{
    SetRelativeLocation(RelativeLocation + DeltaLocation, bSweep, OutSweepHitResult, Teleport);
}

void USceneComponent::AddLocalRotation(const FRotator& DeltaRotation, bool bSweep, FHitResult* OutSweepHitResult,
                                       ETeleportType Teleport)
{
    // The delta stands on the right so that it turns about the component's own axes; on the left
    // it would turn about the world's.
    const FQuat NewRotation = GetComponentQuat() * DeltaRotation.Quaternion();
    MoveComponent(FVector::ZeroVector, NewRotation, bSweep, OutSweepHitResult, Teleport);
}

void USceneComponent::SetWorldLocation(const FVector& NewLocation, bool bSweep, FHitResult* OutSweepHitResult,
                                       ETeleportType Teleport)
{
    MoveComponent(NewLocation - GetComponentLocation(), GetComponentQuat(), bSweep, OutSweepHitResult, Teleport);
}

void USceneComponent::SetWorldRotation(const FRotator& NewRotation, bool bSweep, FHitResult* OutSweepHitResult,
                                       ETeleportType Teleport)
{
    // Picks the rotator overload, which remembers NewRotation before the move.
    MoveComponent(FVector::ZeroVector, NewRotation, bSweep, OutSweepHitResult, Teleport);
}

void USceneComponent::SetWorldRotation(const FQuat& NewRotation, bool bSweep, FHitResult* OutSweepHitResult,
                                       ETeleportType Teleport)
{
    MoveComponent(FVector::ZeroVector, NewRotation, bSweep, OutSweepHitResult, Teleport);
}

void USceneComponent::SetWorldLocationAndRotation(const FVector& NewLocation, const FQuat& NewRotation, bool bSweep,
                                                  FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
    MoveComponent(NewLocation - GetComponentLocation(), NewRotation, bSweep, OutSweepHitResult, Teleport);
}

void USceneComponent::SetWorldScale3D(const FVector& NewScale3D)
{
    const FVector ParentScale = AttachParent.Get() != nullptr ? GetParentTransform().GetScale3D() : FVector::OneVector;
    // Each axis is divided on its own: world scale 6 under a parent scale of 2 gives 3. Under a
    // parent scale of 0 no relative scale could give the wanted size, so 0 is stored instead of
    // dividing by zero.
    auto Divide = [](double Scale, double Parent) { return Parent != 0.0 ? Scale / Parent : 0.0; };
    SetRelativeScale3D(FVector(Divide(NewScale3D.X, ParentScale.X), Divide(NewScale3D.Y, ParentScale.Y),
                               Divide(NewScale3D.Z, ParentScale.Z)));
}

void USceneComponent::SetWorldTransform(const FTransform& NewTransform, bool bSweep, FHitResult* OutSweepHitResult,
                                        ETeleportType Teleport)
{
    // Checked as a whole first; otherwise a bad location would be refused only after the new scale
    // had been applied.
    if (NewTransform.ContainsNaN())
    {
        UE_LOG(LogWorld, Warning, "%s refused a transform that is not finite", *GetPathName());
        return;
    }
    SetWorldScale3D(NewTransform.GetScale3D());
    SetWorldLocationAndRotation(NewTransform.GetLocation(), NewTransform.GetRotation(), bSweep, OutSweepHitResult,
                                Teleport);
}

void USceneComponent::AddWorldOffset(const FVector& DeltaLocation, bool bSweep, FHitResult* OutSweepHitResult,
                                     ETeleportType Teleport)
{
    MoveComponent(DeltaLocation, GetComponentQuat(), bSweep, OutSweepHitResult, Teleport);
}

// Walks up the parents, starting above this component, so it is false for the component itself and
// for null. The walk ends only because attachments form no loop.
bool USceneComponent::IsAttachedTo(const USceneComponent* Component) const
{
    for (const USceneComponent* Parent = AttachParent.Get(); Parent != nullptr; Parent = Parent->GetAttachParent())
    {
        if (Parent == Component)
        {
            return true;
        }
    }
    return false;
}

void USceneComponent::SetupAttachment(USceneComponent* Parent, FName SocketName)
{
    // The result is dropped: a refused attachment shows only in the log.
    AttachToComponent(Parent, FAttachmentTransformRules::KeepRelativeTransform, SocketName);
}

bool USceneComponent::AttachToComponent(USceneComponent* Parent, const FAttachmentTransformRules& AttachmentRules,
                                        FName SocketName)
{
    // IsAttachedTo does not count the component itself, hence the separate test. A loop would make
    // the walks up and down the tree endless.
    if (Parent == nullptr || Parent == this || Parent->IsAttachedTo(this))
    {
        UE_LOG(LogWorld, Error, "%s cannot attach to %s: %s", *GetPathName(),
               Parent != nullptr ? *Parent->GetPathName() : "nothing",
               Parent == nullptr ? "there is no parent" : "that would attach it to itself");
        return false;
    }
    const FTransform OldWorld = GetComponentTransform();
    if (USceneComponent* OldParent = AttachParent.Get())
    {
        // Removed even when the parent stays the same, so that the child is listed once; it then
        // moves to the end of the list.
        OldParent->AttachChildren.Remove(TObjectPtr<USceneComponent>(this));
    }
    AttachParent = Parent;
    AttachSocketName = SocketName;
    Parent->AttachChildren.Add(TObjectPtr<USceneComponent>(this));

    const FTransform ParentTransform = GetParentTransform();
    // The relative transform that would leave the component where it was, under the new parent or
    // socket. From world (110, 0, 0) to a plain parent at (100, 0, 0), KeepWorld stores (10, 0,
    // 0), KeepRelative leaves the old relative location, and the remaining rule stores zero.
    const FTransform KeptWorld = OldWorld.GetRelativeTransform(ParentTransform);
    auto Pick = [](EAttachmentRule Rule, const auto& Relative, const auto& World, const auto& Snapped) {
        return Rule == EAttachmentRule::KeepRelative ? Relative : Rule == EAttachmentRule::KeepWorld ? World : Snapped;
    };
    RelativeLocation =
        Pick(AttachmentRules.LocationRule, RelativeLocation, KeptWorld.GetLocation(), FVector::ZeroVector);
    RelativeRotation =
        Pick(AttachmentRules.RotationRule, RelativeRotation, ToRotator(KeptWorld.GetRotation()), FRotator::ZeroRotator);
    RelativeScale3D = Pick(AttachmentRules.ScaleRule, RelativeScale3D, KeptWorld.GetScale3D(), FVector::OneVector);
    UpdateComponentToWorld();
    return true;
}

void USceneComponent::DetachFromComponent(const FDetachmentTransformRules& DetachmentRules)
{
    USceneComponent* Parent = AttachParent.Get();
    if (Parent == nullptr)
    {
        return;
    }
    // Worked out while the parent is still there.
    const FTransform OldWorld = GetComponentTransform();
    Parent->AttachChildren.Remove(TObjectPtr<USceneComponent>(this));
    AttachParent = nullptr;
    AttachSocketName = NAME_None;
    // Under any other rule the relative values stay and now count as world values: relative (10,
    // 0, 0) under a plain parent at (100, 0, 0) ends at (10, 0, 0) instead of (110, 0, 0).
    if (DetachmentRules.Rule == EDetachmentRule::KeepWorld)
    {
        RelativeLocation = OldWorld.GetLocation();
        RelativeRotation = ToRotator(OldWorld.GetRotation());
        RelativeScale3D = OldWorld.GetScale3D();
    }
    UpdateComponentToWorld();
}

bool USceneComponent::DoesSocketExist(FName SocketName) const
{
    (void)SocketName;
    return false;
}

FTransform USceneComponent::GetSocketTransform(FName SocketName, ERelativeTransformSpace TransformSpace) const
{
    (void)SocketName;
    switch (TransformSpace)
    {
    case RTS_Actor:
    {
        const AActor* OwnerActor = GetOwner();
        const USceneComponent* Root = OwnerActor != nullptr ? OwnerActor->GetRootComponent() : nullptr;
        // The root component itself gives identity here; without an owner or a root, the world
        // transform is returned.
        return Root != nullptr ? GetComponentTransform().GetRelativeTransform(Root->GetComponentTransform())
                               : GetComponentTransform();
    }
    case RTS_Component:
        // A plain component stands in for its own socket, so relative to itself there is no
        // offset.
        return FTransform::Identity;
    case RTS_World:
    default:
        return GetComponentTransform();
    }
}

void USceneComponent::OnComponentDestroyed()
{
    DetachFromComponent(FDetachmentTransformRules::KeepWorldTransform);
    // Children stay where they are in the world.
    const TArray<TObjectPtr<USceneComponent>> Children = AttachChildren;
    for (const TObjectPtr<USceneComponent>& Child : Children)
    {
        if (USceneComponent* ChildComponent = Child.Get())
        {
            ChildComponent->DetachFromComponent(FDetachmentTransformRules::KeepWorldTransform);
        }
    }
}
