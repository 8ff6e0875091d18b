// The window's event pump and its mouse mode.
#include "Input/WindowInput.h"

#include "Console/GameConsole.h"
#include "Core/PlatformMisc.h"
#include "Input/InputLog.h"
#include "Input/WindowEvents.h"
#include "World/Engine.h"
#include "World/GameplayStatics.h"
#include "World/PlayerController.h"
#include "World/World.h"

#include <SDL2/SDL.h>

// Drains SDL's event queue once per frame and feeds the local player's controller. The constructor
// binds PumpEvents to the engine's Input phase and the destructor unbinds it, so GEngine must
// exist for this object's whole life. Each event is translated and then offered in a fixed order:
// the exit request, the console, focus loss, the mouse-release filter and last the controller.
// When the queue is empty, the mouse capture and cursor are brought in line with the state those
// events left. bMouseReleased carries over from frame to frame.
FWindowInput::FWindowInput(FWorldContext& InContext, FGameConsole* InConsole) : Context(InContext), Console(InConsole)
{
    PhaseHandle = GEngine->OnFramePhase(EEngineFramePhase::Input).AddRaw(this, &FWindowInput::PumpEvents);
}

FWindowInput::~FWindowInput()
{
    // The binding holds a bare pointer to this object, so it has to go before the object does.
    GEngine->OnFramePhase(EEngineFramePhase::Input).Remove(PhaseHandle);
}

bool FWindowInput::HasWindow()
{
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

void FWindowInput::PumpEvents(float)
{
    if (!HasWindow())
    {
        return;
    }
    APlayerController* Controller = UGameplayStatics::GetPlayerController(Context.World(), 0);
    // The mode is read once, before the queue is drained: a key that changes the input mode acts
    // on the mouse from the next frame. Without a controller the defaults apply, a free mouse and
    // a visible cursor.
    const FWindowMouseMode Mode = Controller != nullptr
                                      ? GetWindowMouseMode(Controller->GetInputMode(), Controller->bShowMouseCursor)
                                      : FWindowMouseMode();
    SDL_Event Event;
    while (SDL_PollEvent(&Event) != 0)
    {
        const FWindowEventEffect Effect = TranslateWindowEvent(Event);
        // Handled before anything can skip the event, so closing the window works with the console
        // open or no controller.
        if (Effect.bQuitRequested)
        {
            FPlatformMisc::RequestExit(false);
        }
        // Comes before the controller check, so the console also works while there is no player.
        if (TakesConsoleEvent(Event, Controller))
        {
            continue;
        }
        if (Controller == nullptr)
        {
            continue;
        }
        // Stands ahead of the input mode test, so held keys are released even in a mode where the
        // game hears nothing.
        if (Effect.bFocusLost)
        {
            Controller->FlushPressedKeys();
            bMouseReleased = true;
        }
        // TakesReleasedMouseEvent changes state, and the order of the tests keeps it from running
        // unless the mode captures the mouse. In the other modes that send input to the game,
        // Escape stays an ordinary key.
        if (!Mode.bGameHearsInput || (Mode.bRelativeMouse && TakesReleasedMouseEvent(Event)))
        {
            continue;
        }
        for (const FWindowKeyEvent& KeyEvent : Effect.KeyEvents)
        {
            Controller->InputKey(KeyEvent.Key, KeyEvent.Event, KeyEvent.Amount, false);
        }
    }
    // Worked out after the queue is drained, so an Escape, a click or a console toggle takes
    // effect in the same frame.
    const bool bConsoleOpen = Console != nullptr && Console->IsOpen();
    const bool bRelativeMouse = Mode.bRelativeMouse && !bMouseReleased && !bConsoleOpen;
    // The cursor may hide only while the mouse is really captured: in game-only mode after Escape,
    // bRelativeMouse is false and the cursor shows.
    const bool bShowCursor = Mode.bShowCursor || !bRelativeMouse;
    if (AppliedRelativeMouse != static_cast<int32>(bRelativeMouse))
    {
        // Stored before the call, so a failure is logged once per change and not tried again every
        // frame. The starting value -1 equals neither 0 nor 1, which makes the first pump set the
        // state.
        AppliedRelativeMouse = bRelativeMouse;
        if (SDL_SetRelativeMouseMode(bRelativeMouse ? SDL_TRUE : SDL_FALSE) != 0)
        {
            UE_LOG(LogInput, Warning, "The window cannot %s the mouse: %hs", bRelativeMouse ? "capture" : "free",
                   SDL_GetError());
        }
    }
    if (AppliedShowCursor != static_cast<int32>(bShowCursor))
    {
        AppliedShowCursor = bShowCursor;
        SDL_ShowCursor(bShowCursor ? SDL_ENABLE : SDL_DISABLE);
    }
}

bool FWindowInput::TakesConsoleEvent(const SDL_Event& Event, APlayerController* Controller)
{
    if (Console == nullptr)
    {
        return false;
    }
    if (Event.type == SDL_KEYDOWN && Event.key.keysym.scancode == SDL_SCANCODE_GRAVE)
    {
        Console->SetOpen(!Console->IsOpen());
        if (Console->IsOpen() && Controller != nullptr)
        {
            // What the player held stops, instead of running on while they type.
            Controller->FlushPressedKeys();
        }
        // Taken whether the console opened or closed, so this press does not also reach the game
        // as Tilde.
        return true;
    }
    if (!Console->IsOpen())
    {
        return false;
    }
    switch (Event.type)
    {
    case SDL_KEYDOWN:
        switch (Event.key.keysym.scancode)
        {
        case SDL_SCANCODE_ESCAPE:
            Console->SetOpen(false);
            break;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            Console->Submit(Context.World());
            break;
        case SDL_SCANCODE_BACKSPACE:
            Console->Backspace();
            break;
        default:
            break;
        }
        return true;
    // Characters come from SDL's text events, which already carry layout and Shift; the key-down
    // case above handles only the editing keys.
    case SDL_TEXTINPUT:
        Console->Type(FString(Event.text.text));
        return true;
    case SDL_KEYUP:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL:
        return true;
    // Window events pass through, so losing focus still releases the held keys while the console
    // is open.
    default:
        return false;
    }
}

bool FWindowInput::TakesReleasedMouseEvent(const SDL_Event& Event)
{
    // Taken even when the mouse is already free, so a mode that captures the mouse never passes an
    // Escape press to the game.
    if (Event.type == SDL_KEYDOWN && Event.key.keysym.scancode == SDL_SCANCODE_ESCAPE)
    {
        bMouseReleased = true;
        return true;
    }
    if (!bMouseReleased)
    {
        return false;
    }
    switch (Event.type)
    {
    case SDL_MOUSEBUTTONDOWN:
        // The click that takes the mouse back is not a shot.
        bMouseReleased = false;
        return true;
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL:
        return true;
    // Keyboard events still reach the game while the mouse is let go.
    default:
        return false;
    }
}
