// Character velocity: acceleration toward the input, the top speed, braking and air control.
#include "Core/MathUtility.h"
#include "Movement/CharacterMovementComponent.h"

// Updates Velocity in place for one time step from the current Acceleration. Without input or
// above the top speed it brakes through ApplyVelocityBraking, otherwise it turns the velocity
// toward the input; acceleration is added last, under a speed limit. Falling swaps in
// GetFallingLateralAcceleration before the call.
void UCharacterMovementComponent::CalcVelocity(float DeltaTime, float Friction, bool bFluid, float BrakingDeceleration)
{
    if (!(DeltaTime > 0.0f))
    {
        return;
    }
    Friction = FMath::Max(0.0f, Friction);
    const double MaxSpeed = static_cast<double>(GetMaxSpeed()) * AnalogInputModifier;
    const bool bZeroAcceleration = Acceleration.IsZero();
    const bool bOverMaxSpeed = Velocity.SizeSquared() > FMath::Square(MaxSpeed);

    if (bZeroAcceleration || bOverMaxSpeed)
    {
        const FVector OldVelocity = Velocity;
        ApplyVelocityBraking(DeltaTime, Friction * BrakingFrictionFactor, FMath::Max(0.0f, BrakingDeceleration));
        if (bOverMaxSpeed && !bZeroAcceleration && Velocity.SizeSquared() < FMath::Square(MaxSpeed) &&
            (Acceleration | OldVelocity) > 0.0)
        {
            // Braking must not undershoot the top speed while the input still pushes forward: at a
            // limit of 600, a drop from 610 to 590 is set to 600.
            Velocity = OldVelocity.GetSafeNormal() * MaxSpeed;
        }
    }
    else
    {
        const double Speed = Velocity.Size();
        // Capped at 1 so a long step cannot turn past the input direction.
        const double TurnShare = FMath::Min(static_cast<double>(DeltaTime) * Friction, 1.0);
        Velocity -= (Velocity - Acceleration.GetSafeNormal() * Speed) * TurnShare;
    }

    if (bFluid)
    {
        Velocity *= 1.0 - FMath::Min(static_cast<double>(Friction) * DeltaTime, 1.0);
    }

    if (!bZeroAcceleration)
    {
        // Excess speed is left to braking: at 800 over a limit of 600, acceleration can steer but
        // not add speed.
        const double SpeedLimit = FMath::Max(MaxSpeed, Velocity.Size());
        Velocity = (Velocity + Acceleration * DeltaTime).GetClampedToMaxSize(SpeedLimit);
    }
}

void UCharacterMovementComponent::ApplyVelocityBraking(float DeltaTime, float Friction, float BrakingDeceleration)
{
    if (Velocity.IsZero() || (Friction <= 0.0f && BrakingDeceleration <= 0.0f))
    {
        return;
    }
    const FVector OldVelocity = Velocity;
    const FVector ReverseAcceleration = -OldVelocity.GetSafeNormal() * BrakingDeceleration;
    Velocity += (-OldVelocity * Friction + ReverseAcceleration) * DeltaTime;
    // Braking that would reverse the motion stops it instead.
    if ((Velocity | OldVelocity) <= 0.0)
    {
        Velocity = FVector::ZeroVector;
    }
}

FVector UCharacterMovementComponent::GetFallingLateralAcceleration() const
{
    return FVector(Acceleration.X, Acceleration.Y, 0.0) * AirControl;
}
