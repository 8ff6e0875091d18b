// FWindowInput: once per frame, in the engine's Input phase, the window's events become the local player's keys.
#pragma once

#include "Core/Delegate.h"

class FGameConsole;
union SDL_Event;
class APlayerController;
struct FWorldContext;

// Reads SDL's events only where SDL's video is initialised (the window exists); headless, it does nothing and
// the controller's InputKey alone feeds input. The events go to the controller of the context's first local
// player: keys (unless its input mode is UI only), focus loss (every held key released), and closing the
// window or quitting (an exit request). The controller's input mode then sets the mouse capture and cursor.
// Where the mode captures the mouse, Escape or focus loss lets it go (the cursor shows and the mouse moves,
// clicks and scrolls nothing in the game) until a click in the window takes it back. With a console, the ~ key
// opens and closes it; while it is open the keyboard types into it (Enter runs the line, Escape closes it), the
// mouse is free, and the game hears neither.
class FWindowInput
{
public:
    explicit FWindowInput(FWorldContext& InContext, FGameConsole* InConsole = nullptr);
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
    FGameConsole* Console;
    bool bMouseReleased = false;
    // The console key, and every key, text and mouse event while the console is open, go to the console (true).
    bool TakesConsoleEvent(const SDL_Event& Event, APlayerController* Controller);
    // Escape lets the captured mouse go and a click takes it back; both, and the mouse's events while it is let
    // go, are kept from the game (true).
    bool TakesReleasedMouseEvent(const SDL_Event& Event);
    FDelegateHandle PhaseHandle;
    // What the window was last told, so that it is told again only on a change.
    int32 AppliedRelativeMouse = -1;
    int32 AppliedShowCursor = -1;
};
