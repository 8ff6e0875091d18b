// Actors: placement through the root component, the view from an actor, and attachment to other actors.
#include "World/Actor.h"

#include "World/CameraComponent.h"
#include "World/CameraTypes.h"
#include "World/WorldLog.h"

// ---- Placement

FVector AActor::GetActorLocation() const
{
    // The root component holds the actor's place, so an actor without one reports the world
    // origin. The getters below fall back in the same way to a neutral value: no rotation, unit
    // scale, the identity transform or the world axes.
    const USceneComponent* Root = RootComponent.Get();
    return Root != nullptr ? Root->GetComponentLocation() : FVector::ZeroVector;
}

FRotator AActor::GetActorRotation() const
{
    const USceneComponent* Root = RootComponent.Get();
    return Root != nullptr ? Root->GetComponentRotation() : FRotator::ZeroRotator;
}

FQuat AActor::GetActorQuat() const
{
    const USceneComponent* Root = RootComponent.Get();
    return Root != nullptr ? Root->GetComponentQuat() : FQuat::Identity;
}

FVector AActor::GetActorScale3D() const
{
    const USceneComponent* Root = RootComponent.Get();
    return Root != nullptr ? Root->GetComponentScale() : FVector::OneVector;
}

FTransform AActor::GetActorTransform() const
{
    const USceneComponent* Root = RootComponent.Get();
    return Root != nullptr ? Root->GetComponentTransform() : FTransform::Identity;
}

FVector AActor::GetActorForwardVector() const
{
    const USceneComponent* Root = RootComponent.Get();
    return Root != nullptr ? Root->GetForwardVector() : FVector::ForwardVector;
}

FVector AActor::GetActorRightVector() const
{
    const USceneComponent* Root = RootComponent.Get();
    return Root != nullptr ? Root->GetRightVector() : FVector::RightVector;
}

FVector AActor::GetActorUpVector() const
{
    const USceneComponent* Root = RootComponent.Get();
    return Root != nullptr ? Root->GetUpVector() : FVector::UpVector;
}

FVector AActor::GetVelocity() const
{
    // Velocity is read from the root as well, so an actor without a root counts as standing still.
    const USceneComponent* Root = RootComponent.Get();
    return Root != nullptr ? Root->GetComponentVelocity() : FVector::ZeroVector;
}

bool AActor::SetActorLocation(const FVector& NewLocation, bool bSweep, FHitResult* OutSweepHitResult,
                              ETeleportType Teleport)
{
    USceneComponent* Root = RootComponent.Get();
    // MoveComponent takes an offset and not a target, hence the subtraction: an actor at (100, 0,
    // 0) sent to (150, 0, 0) moves by (50, 0, 0). Passing the current quaternion keeps the
    // rotation. Without a root the && stops before the call and the result is false.
    return Root != nullptr &&
           Root->MoveComponent(NewLocation - GetActorLocation(), GetActorQuat(), bSweep, OutSweepHitResult, Teleport);
}

bool AActor::SetActorRotation(const FRotator& NewRotation, ETeleportType Teleport)
{
    USceneComponent* Root = RootComponent.Get();
    // A zero offset turns the root in place; no sweep is asked for, so there is no hit to report.
    return Root != nullptr && Root->MoveComponent(FVector::ZeroVector, NewRotation, false, nullptr, Teleport);
}

bool AActor::SetActorRotation(const FQuat& NewRotation, ETeleportType Teleport)
{
    USceneComponent* Root = RootComponent.Get();
    return Root != nullptr && Root->MoveComponent(FVector::ZeroVector, NewRotation, false, nullptr, Teleport);
}

bool AActor::SetActorLocationAndRotation(const FVector& NewLocation, const FRotator& NewRotation, bool bSweep,
                                         FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
    USceneComponent* Root = RootComponent.Get();
    // Offset and rotation go into one MoveComponent call, so a sweep covers them as a single move
    // and there is one result for both.
    return Root != nullptr &&
           Root->MoveComponent(NewLocation - GetActorLocation(), NewRotation, bSweep, OutSweepHitResult, Teleport);
}

bool AActor::SetActorTransform(const FTransform& NewTransform, bool bSweep, FHitResult* OutSweepHitResult,
                               ETeleportType Teleport)
{
    USceneComponent* Root = RootComponent.Get();
    if (Root == nullptr)
    {
        return false;
    }
    // This check comes before the scale is touched, so a refused transform leaves the actor
    // exactly as it was.
    if (NewTransform.ContainsNaN())
    {
        UE_LOG(LogWorld, Warning, "%s refused a transform that is not finite", *GetPathName());
        return false;
    }
    // MoveComponent carries only an offset and a rotation, so the scale has to be set separately.
    // It is set first and is not rolled back: the new scale stays even when the move then returns
    // false.
    Root->SetWorldScale3D(NewTransform.GetScale3D());
    return Root->MoveComponent(NewTransform.GetLocation() - GetActorLocation(), NewTransform.GetRotation(), bSweep,
                               OutSweepHitResult, Teleport);
}

void AActor::SetActorScale3D(const FVector& NewScale3D)
{
    // Without a root there is nothing to scale, and the call does nothing without a warning.
    if (USceneComponent* Root = RootComponent.Get())
    {
        Root->SetWorldScale3D(NewScale3D);
    }
}

void AActor::GetActorEyesViewPoint(FVector& OutLocation, FRotator& OutRotation) const
{
    // The base view is simply the actor's own place and rotation; CalcCamera uses it when no
    // camera component supplies the view.
    OutLocation = GetActorLocation();
    OutRotation = GetActorRotation();
}

void AActor::CalcCamera(float DeltaTime, FMinimalViewInfo& OutResult)
{
    if (bFindCameraComponentWhenViewTarget)
    {
        // A camera component, when found, fills the whole view including its field of view, and
        // the fallback below is skipped.
        if (UCameraComponent* Camera = FindComponentByClass<UCameraComponent>())
        {
            Camera->GetCameraView(DeltaTime, OutResult);
            return;
        }
    }
    // Only location and rotation are written here, so OutResult.FOV keeps whatever value the
    // caller passed in.
    GetActorEyesViewPoint(OutResult.Location, OutResult.Rotation);
}

// ---- Attachment

bool AActor::AttachToActor(AActor* ParentActor, const FAttachmentTransformRules& AttachmentRules, FName SocketName)
{
    // A null parent and a parent without a root both end up as a null ParentRoot, so one check
    // handles both; the log then tells them apart by printing "nothing" or the parent's path.
    USceneComponent* ParentRoot = ParentActor != nullptr ? ParentActor->GetRootComponent() : nullptr;
    if (ParentRoot == nullptr)
    {
        UE_LOG(LogWorld, Error, "%s cannot attach to %s: it has no root component", *GetPathName(),
               ParentActor != nullptr ? *ParentActor->GetPathName() : "nothing");
        return false;
    }
    return AttachToComponent(ParentRoot, AttachmentRules, SocketName);
}

bool AActor::AttachToComponent(USceneComponent* Parent, const FAttachmentTransformRules& AttachmentRules,
                               FName SocketName)
{
    // Attaching an actor means attaching its root component, so an actor without a root cannot be
    // attached to anything.
    USceneComponent* Root = RootComponent.Get();
    if (Root == nullptr)
    {
        UE_LOG(LogWorld, Error, "%s cannot attach: it has no root component", *GetPathName());
        return false;
    }
    return Root->AttachToComponent(Parent, AttachmentRules, SocketName);
}

void AActor::DetachFromActor(const FDetachmentTransformRules& DetachmentRules)
{
    if (USceneComponent* Root = RootComponent.Get())
    {
        Root->DetachFromComponent(DetachmentRules);
    }
}

AActor* AActor::GetAttachParentActor() const
{
    // The link is stored between components, so the parent actor is found as the owner of the
    // component the root hangs on. The result is null when the root or its parent is missing.
    const USceneComponent* Root = RootComponent.Get();
    const USceneComponent* Parent = Root != nullptr ? Root->GetAttachParent() : nullptr;
    return Parent != nullptr ? Parent->GetOwner() : nullptr;
}
