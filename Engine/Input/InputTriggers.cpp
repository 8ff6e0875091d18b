// The triggers' states from the actuation of a value over the frames.
#include "Input/InputTriggers.h"

// Turns a value into a trigger state: UpdateState tests actuation, lets the virtual GetState
// decide, then records the actuation. What lasts between frames is in the caller's Memory; the
// trigger itself is not changed.
bool UInputTrigger::IsActuated(const FInputActionValue& Value) const
{
    const double Threshold = ActuationThreshold;
    // The second test keeps a zero value from counting as actuated when the threshold is 0.
    return Value.GetMagnitudeSq() >= Threshold * Threshold && Value.IsNonZero();
}

ETriggerState UInputTrigger::UpdateState(const FInputActionValue& Value, float DeltaTime,
                                         FInputTriggerMemory& Memory) const
{
    const bool bActuated = IsActuated(Value);
    const ETriggerState State = GetState(bActuated, DeltaTime, Memory);
    // Must follow GetState, which compares with last frame; stored earlier, Pressed and Released
    // could not see a change.
    Memory.bWasActuated = bActuated;
    return State;
}

ETriggerState UInputTrigger::GetState(bool bActuated, float, FInputTriggerMemory&) const
{
    return bActuated ? ETriggerState::Triggered : ETriggerState::None;
}

ETriggerState UInputTriggerPressed::GetState(bool bActuated, float, FInputTriggerMemory& Memory) const
{
    return bActuated && !Memory.bWasActuated ? ETriggerState::Triggered : ETriggerState::None;
}

ETriggerState UInputTriggerReleased::GetState(bool bActuated, float, FInputTriggerMemory& Memory) const
{
    if (bActuated)
    {
        return ETriggerState::Ongoing;
    }
    return Memory.bWasActuated ? ETriggerState::Triggered : ETriggerState::None;
}

ETriggerState UInputTriggerHold::GetState(bool bActuated, float DeltaTime, FInputTriggerMemory& Memory) const
{
    if (!bActuated)
    {
        Memory.HeldSeconds = 0.0f;
        Memory.bFired = false;
        return ETriggerState::None;
    }
    // Added before the test, so the first frame counts: at 0.25 seconds a frame, a threshold of 1
    // fires on the fourth.
    Memory.HeldSeconds += DeltaTime;
    if (Memory.HeldSeconds < HoldTimeThreshold)
    {
        return ETriggerState::Ongoing;
    }
    // After its one firing the hold reports None until a frame without actuation clears bFired.
    if (bIsOneShot && Memory.bFired)
    {
        return ETriggerState::None;
    }
    Memory.bFired = true;
    return ETriggerState::Triggered;
}
