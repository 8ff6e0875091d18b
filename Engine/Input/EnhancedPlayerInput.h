// UEnhancedPlayerInput: a controller's key state, turned each frame into input action events by mapping contexts.
#pragma once

#include "Core/Array.h"
#include "Input/EnhancedInputComponent.h"
#include "Input/InputActionValue.h"
#include "Input/InputTriggers.h"
#include "Input/Keys.h"
#include "Object/ObjectPtr.h"
#include "World/PlayerInput.h"

class UEnhancedInputLocalPlayerSubsystem;
struct FEnhancedActionKeyMapping;

// Each frame (ProcessInputStack) reads the applied contexts of the controller's local player, highest priority
// first. A key read by a context is consumed: contexts of lower priority do not see it that frame. A mapping's
// value is its key's value (1 for a button held or pressed this frame, the frame's movement for an axis, MouseX
// and MouseY together for Mouse2D) through its modifiers, and its triggers give its state (without triggers: an
// actuated value triggers). An action's value combines its mappings per axis (the largest magnitude wins, the
// first mapping on a tie) and goes through the action's modifiers; its state is the strongest of its mappings'
// states, or, when the action has triggers of its own, theirs on the combined value alone. The change of state
// gives its events, which run the bound handlers of the input stack's enhanced components, the last component
// first, stopping below one that blocks input. A button pressed and released inside one frame starts, triggers
// and completes its action in that frame.
class UEnhancedPlayerInput : public UPlayerInput
{
    GENERATED_BODY(UEnhancedPlayerInput, UPlayerInput)

public:
    // Unknown keys are refused with a warning; an axis event on a button, or a press of an axis, is refused too,
    // as is an amount that is not finite.
    bool InputKey(const FKey& Key, EInputEvent Event, float Amount, bool bGamepad) override;
    void ProcessInputStack(const TArray<UInputComponent*>& InputStack, float DeltaTime) override;
    // Every held key is released: the next frame completes what they held.
    void FlushPressedKeys() override;

    bool IsKeyDown(const FKey& Key) const;

private:
    struct FKeyState
    {
        FKey Key;
        bool bDown = false;
        // Went down at some point this frame (it may be up again).
        bool bPressedThisFrame = false;
        // The frame's movement of an axis key.
        float AxisDelta = 0.0f;
    };
    // What an action did last frame.
    struct FActionState
    {
        TWeakObjectPtr<const UInputAction> Action;
        ETriggerState TriggerState = ETriggerState::None;
    };
    struct FTriggerMemoryEntry
    {
        TWeakObjectPtr<const UInputTrigger> Trigger;
        FInputTriggerMemory Memory;
    };
    // An action's evaluation in one frame.
    struct FActionFrame
    {
        const UInputAction* Action = nullptr;
        FInputActionValue Value;
        // The value with the keys as they are at the end of the frame (taps already released).
        FInputActionValue ValueAfterTaps;
        ETriggerState MappingState = ETriggerState::None;
        ETriggerState MappingStateAfterTaps = ETriggerState::None;
        bool bHasTappedKey = false;
    };

    UEnhancedInputLocalPlayerSubsystem* GetSubsystem() const;
    const FKeyState* FindKeyState(const FKey& Key) const;
    FKeyState& FindOrAddKeyState(const FKey& Key);
    FActionState& FindOrAddActionState(const UInputAction* Action);
    FVector ReadKey(const FKey& Key, bool bCountTaps) const;
    void EvaluateMappings(float DeltaTime, TArray<FActionFrame>& OutFrames);
    void EvaluateMapping(const FEnhancedActionKeyMapping& Mapping, float DeltaTime, FActionFrame& Frame);
    FInputActionValue Modify(const TArray<TObjectPtr<UInputModifier>>& Modifiers, FInputActionValue Value,
                             float DeltaTime) const;
    ETriggerState EvaluateTriggers(const TArray<TObjectPtr<UInputTrigger>>& Triggers, const FInputActionValue& Value,
                                   float DeltaTime);
    void FinishAction(const FActionFrame& Frame, float DeltaTime, const TArray<UInputComponent*>& InputStack);
    void RunEvents(const UInputAction* Action, ETriggerState From, ETriggerState To, const FInputActionValue& Value,
                   const TArray<UInputComponent*>& InputStack) const;
    void EndFrame();

    TArray<FKeyState> KeyStates;
    TArray<FActionState> ActionStates;
    TArray<FTriggerMemoryEntry> TriggerMemories;
};
