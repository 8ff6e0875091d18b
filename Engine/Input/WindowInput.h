// FWindowInput: once per frame, in the engine's Input phase, the window's events become the local player's keys.
#pragma once

#include "Core/Delegate.h"

struct FWorldContext;

// Reads SDL's events only where SDL's video is initialised (the window exists); headless, it does nothing and
// the controller's InputKey alone feeds input. The events go to the controller of the context's first local
// player: keys (unless its input mode is UI only), focus loss (every held key released), and closing the
// window or quitting (an exit request). The controller's input mode then sets the mouse capture and cursor.
class FWindowInput
{
public:
    explicit FWindowInput(FWorldContext& InContext);
    ~FWindowInput();
    FWindowInput(const FWindowInput&) = delete;
    FWindowInput& operator=(const FWindowInput&) = delete;

    void PumpEvents(float DeltaSeconds);

    // Whether the game has a window (SDL's video is initialised), so that an input mode can capture the mouse.
    static bool HasWindow();

private:
    FWorldContext& Context;
    FDelegateHandle PhaseHandle;
    // What the window was last told, so that it is told again only on a change.
    int32 AppliedRelativeMouse = -1;
    int32 AppliedShowCursor = -1;
};
