// FWindowInput: once per frame, in the engine's Input phase, the window's events become the local player's keys.
#pragma once

#include "Core/Delegate.h"

union SDL_Event;
struct FWorldContext;

// Reads SDL's events only where SDL's video is initialised (the window exists); headless, it does nothing and
// the controller's InputKey alone feeds input. The events go to the controller of the context's first local
// player: keys (unless its input mode is UI only), focus loss (every held key released), and closing the
// window or quitting (an exit request). The controller's input mode then sets the mouse capture and cursor.
// Where the mode captures the mouse, Escape or focus loss lets it go (the cursor shows and the mouse moves,
// clicks and scrolls nothing in the game) until a click in the window takes it back.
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

    // The player let the captured mouse go (Escape or focus loss) and has not clicked it back yet.
    bool IsMouseReleased() const { return bMouseReleased; }

private:
    FWorldContext& Context;
    bool bMouseReleased = false;
    // Escape lets the captured mouse go and a click takes it back; both, and the mouse's events while it is let
    // go, are kept from the game (true).
    bool TakesReleasedMouseEvent(const SDL_Event& Event);
    FDelegateHandle PhaseHandle;
    // What the window was last told, so that it is told again only on a change.
    int32 AppliedRelativeMouse = -1;
    int32 AppliedShowCursor = -1;
};
