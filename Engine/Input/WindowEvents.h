// The window's SDL events as the game takes them: key events for the player controller, focus loss, quitting.
#pragma once

#include "Core/Array.h"
#include "Input/Keys.h"
#include "World/InputEvent.h"
#include "World/InputMode.h"

#include <SDL2/SDL_events.h>

// One key event for APlayerController::InputKey.
struct FWindowKeyEvent
{
    FKey Key;
    EInputEvent Event = IE_Pressed;
    // 1 for presses and releases, the movement for axis events.
    float Amount = 1.0f;
};

// What one SDL event asks of the game.
struct FWindowEventEffect
{
    TArray<FWindowKeyEvent> KeyEvents;
    // Every held key is to be released.
    bool bFocusLost = false;
    // The window was closed or the system asked the program to quit.
    bool bQuitRequested = false;
};

// Keys by their place on the keyboard (so that W is W on every layout); mouse buttons; the wheel as
// MouseWheelAxis plus a press and release of MouseScrollUp or MouseScrollDown; relative motion as MouseX and
// MouseY (up is positive). Keys without a name of ours give nothing.
FWindowEventEffect TranslateWindowEvent(const SDL_Event& Event);

// What the window does with the mouse under an input mode.
struct FWindowMouseMode
{
    // The mouse is captured: relative motion, the pointer held inside the window.
    bool bRelativeMouse = false;
    bool bShowCursor = true;
    // Key events reach the player controller (the user interface hears them in every mode).
    bool bGameHearsInput = true;
};

// Game only captures the mouse and hides the cursor; UI only frees it and shows the cursor, and the game hears
// nothing; game and UI follow the controller's bShowMouseCursor (a hidden cursor means a captured mouse).
FWindowMouseMode GetWindowMouseMode(EInputModeKind Mode, bool bShowMouseCursor);
