// The movement component base: the updated component, velocity and moves.
#include "World/MovementComponent.h"

#include "World/Actor.h"
#include "World/SceneComponent.h"

// Holds the component to be moved and a velocity, and passes moves on to that component.
// Registration picks the target, and later calls tolerate having none. Velocity is a separate
// copy, so code that changes it must call UpdateComponentVelocity before the component shows the
// new value.
UMovementComponent::UMovementComponent()
{
    PrimaryComponentTick.bCanEverTick = true;
    PrimaryComponentTick.TickGroup = TG_PrePhysics;
}

void UMovementComponent::OnRegister()
{
    Super::OnRegister();
    // A component set before registration is kept; the actor's root is only the fallback.
    if (UpdatedComponent.Get() == nullptr)
    {
        if (const AActor* Owner = GetOwner())
        {
            SetUpdatedComponent(Owner->GetRootComponent());
        }
    }
}

void UMovementComponent::SetUpdatedComponent(USceneComponent* NewUpdatedComponent)
{
    UpdatedComponent = NewUpdatedComponent;
}

void UMovementComponent::StopMovementImmediately()
{
    Velocity = FVector::ZeroVector;
    // Without this copy the component would keep its old velocity after the stop.
    UpdateComponentVelocity();
}

void UMovementComponent::UpdateComponentVelocity()
{
    if (USceneComponent* Updated = UpdatedComponent.Get())
    {
        Updated->ComponentVelocity = Velocity;
    }
}

bool UMovementComponent::MoveUpdatedComponent(const FVector& Delta, const FQuat& NewRotation, bool bSweep,
                                              FHitResult* OutHit, ETeleportType Teleport)
{
    USceneComponent* Updated = UpdatedComponent.Get();
    return Updated != nullptr && Updated->MoveComponent(Delta, NewRotation, bSweep, OutHit, Teleport);
}
