// UPlayerInput: the key state and input processing of a player controller (the seam the Input module fills).
#pragma once

#include "Core/Array.h"
#include "Object/Object.h"
#include "World/InputEvent.h"

struct FKey;
class UInputComponent;

// A player controller owns one, made by InitInputSystem from OverridePlayerInputClass. This base reads no keys;
// the Input module's UEnhancedPlayerInput is the player input the game uses.
class UPlayerInput : public UObject
{
    GENERATED_BODY(UPlayerInput, UObject)

public:
    // One key event from a device or a test. False when the key was not taken (an unknown key).
    virtual bool InputKey(const FKey& Key, EInputEvent Event, float Amount, bool bGamepad);
    // Once per frame before the controller turns its view: turns the frame's key events into the actions of the
    // components on InputStack (the last one hears first).
    virtual void ProcessInputStack(const TArray<UInputComponent*>& InputStack, float DeltaTime);
    // Releases every held key (the window lost focus).
    virtual void FlushPressedKeys();
};
