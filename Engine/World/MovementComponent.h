// UMovementComponent: the base of components that move a scene component (the updated component) each tick.
#pragma once

#include "Core/Quat.h"
#include "Core/Vector.h"
#include "Object/ObjectPtr.h"
#include "World/ActorComponent.h"
#include "World/EngineTypes.h"

class USceneComponent;
struct FHitResult;

// Ticks in the PrePhysics group. When it registers without an updated component, it takes its actor's root.
class UMovementComponent : public UActorComponent
{
    GENERATED_BODY(UMovementComponent, UActorComponent)

public:
    UMovementComponent();

    // The velocity of the updated component, in cm/s.
    FVector Velocity = FVector::ZeroVector;

    USceneComponent* GetUpdatedComponent() const { return UpdatedComponent.Get(); }
    virtual void SetUpdatedComponent(USceneComponent* NewUpdatedComponent);
    virtual void StopMovementImmediately();
    // Copies Velocity to the updated component, which is what its actor reports as its velocity.
    void UpdateComponentVelocity();
    // Moves the updated component (MoveComponent: sweeping where it has collision). False without one.
    bool MoveUpdatedComponent(const FVector& Delta, const FQuat& NewRotation, bool bSweep, FHitResult* OutHit = nullptr,
                              ETeleportType Teleport = ETeleportType::None);

protected:
    void OnRegister() override;

    TObjectPtr<USceneComponent> UpdatedComponent;
};
