// Input triggers: when a mapping's or an action's value counts as firing (down, pressed, released, hold).
#pragma once

#include "Input/InputActionValue.h"
#include "Object/Object.h"

// A trigger's verdict for one frame.
enum class ETriggerState : uint8
{
    None,
    // Working toward firing (a hold not yet long enough, a released trigger's key still down).
    Ongoing,
    Triggered,
};

// What a trigger remembers between frames, kept by the player input for each trigger it evaluates.
struct FInputTriggerMemory
{
    // Last frame's value was at or above the trigger's actuation threshold.
    bool bWasActuated = false;
    // Seconds the value has been actuated without a break.
    float HeldSeconds = 0.0f;
    // A one-shot hold has fired during this actuation.
    bool bFired = false;
};

// Without triggers on its mapping and its action, an action fires every frame its value is actuated (the same as
// one UInputTriggerDown). With triggers, it fires when one of them fires, and is ongoing while one is ongoing.
class UInputTrigger : public UObject
{
    GENERATED_BODY(UInputTrigger, UObject)

public:
    // A value counts as actuated at this length or more.
    float ActuationThreshold = 0.5f;

    bool IsActuated(const FInputActionValue& Value) const;
    // This frame's state for Value, updating Memory for the next frame.
    ETriggerState UpdateState(const FInputActionValue& Value, float DeltaTime, FInputTriggerMemory& Memory) const;

protected:
    // The base fires while actuated.
    virtual ETriggerState GetState(bool bActuated, float DeltaTime, FInputTriggerMemory& Memory) const;
};

// Fires every frame the value is actuated.
class UInputTriggerDown : public UInputTrigger
{
    GENERATED_BODY(UInputTriggerDown, UInputTrigger)
};

// Fires once, on the frame the value becomes actuated.
class UInputTriggerPressed : public UInputTrigger
{
    GENERATED_BODY(UInputTriggerPressed, UInputTrigger)

protected:
    ETriggerState GetState(bool bActuated, float DeltaTime, FInputTriggerMemory& Memory) const override;
};

// Ongoing while actuated; fires once, on the frame the value stops being actuated.
class UInputTriggerReleased : public UInputTrigger
{
    GENERATED_BODY(UInputTriggerReleased, UInputTrigger)

protected:
    ETriggerState GetState(bool bActuated, float DeltaTime, FInputTriggerMemory& Memory) const override;
};

// Ongoing while actuated for less than HoldTimeThreshold seconds, then fires: every frame after that, or only
// once per actuation when bIsOneShot.
class UInputTriggerHold : public UInputTrigger
{
    GENERATED_BODY(UInputTriggerHold, UInputTrigger)

public:
    float HoldTimeThreshold = 1.0f;
    bool bIsOneShot = false;

protected:
    ETriggerState GetState(bool bActuated, float DeltaTime, FInputTriggerMemory& Memory) const override;
};
