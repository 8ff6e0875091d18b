// The capsule's own collision queries: sweeps, overlap tests and line traces on its channel, ignoring its actor.
#include "Core/Quat.h"
#include "Movement/Character.h"
#include "Movement/CharacterMovementComponent.h"
#include "Physics/CapsuleComponent.h"
#include "World/World.h"

// Puts the capsule's collision questions to the world, using the capsule's own object type,
// responses and query parameters so that sweeps, overlaps and traces agree on what blocks. The
// shape is an argument, which lets UnCrouch test the standing size before resizing. Only
// IsCollisionEnabled checks for valid data; the others use UpdatedCapsule directly, so callers
// must have made sure of it.
bool UCharacterMovementComponent::IsCollisionEnabled() const
{
    return HasValidData() && CharacterOwner->GetActorEnableCollision() &&
           CollisionEnabledHasQuery(UpdatedCapsule->GetCollisionEnabled());
}

FCollisionShape UCharacterMovementComponent::GetCapsuleShape() const
{
    return UpdatedCapsule->GetCollisionShape();
}

bool UCharacterMovementComponent::SweepCapsule(FHitResult& OutHit, const FVector& Start, const FVector& End,
                                               const FCollisionShape& Shape) const
{
    const UWorld* World = GetWorld();
    // Reset first, because callers such as ResolvePenetration pass in a hit they have already
    // used, and without a world nothing else would fill it.
    OutHit = FHitResult(Start, End);
    return World != nullptr &&
           World->SweepSingleByChannel(OutHit, Start, End, FQuat::Identity, UpdatedCapsule->GetCollisionObjectType(),
                                       Shape, GetQueryParams(),
                                       FCollisionResponseParams(UpdatedCapsule->GetCollisionResponseToChannels()));
}

bool UCharacterMovementComponent::IsCapsuleBlockedAt(const FVector& Location, const FCollisionShape& Shape) const
{
    const UWorld* World = GetWorld();
    // Without a world the spot counts as free. The identity rotation tests the capsule upright,
    // whatever way the component is turned.
    return World != nullptr &&
           World->OverlapBlockingTestByChannel(
               Location, FQuat::Identity, UpdatedCapsule->GetCollisionObjectType(), Shape, GetQueryParams(),
               FCollisionResponseParams(UpdatedCapsule->GetCollisionResponseToChannels()));
}

bool UCharacterMovementComponent::LineTrace(FHitResult& OutHit, const FVector& Start, const FVector& End) const
{
    const UWorld* World = GetWorld();
    OutHit = FHitResult(Start, End);
    return World != nullptr &&
           World->LineTraceSingleByChannel(OutHit, Start, End, UpdatedCapsule->GetCollisionObjectType(),
                                           GetQueryParams(),
                                           FCollisionResponseParams(UpdatedCapsule->GetCollisionResponseToChannels()));
}
