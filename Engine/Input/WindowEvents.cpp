// Translating SDL's keyboard, mouse and window events into the game's key events.
#include "Input/WindowEvents.h"

namespace
{
// Turns one SDL event into a plain FWindowEventEffect and touches no game state, so the caller
// decides who receives the result. TranslateWindowEvent finds the key through one of the two
// lookup functions, then passes it to AddKeyEvent, which drops invalid keys; an unmapped key thus
// ends as an empty list and not as an error. GetWindowMouseMode stands apart from that path: it
// maps an input mode to mouse capture, cursor and whether the game hears keys. Nothing is
// remembered between calls.
FKey KeyForScancode(SDL_Scancode Scancode)
{
    // SDL numbers the letter scancodes in one run from A to Z, so the distance from A picks the
    // letter: SDL_SCANCODE_D lies 3 past A, and 'A' + 3 is 'D'.
    if (Scancode >= SDL_SCANCODE_A && Scancode <= SDL_SCANCODE_Z)
    {
        const char Name[2] = {static_cast<char>('A' + (Scancode - SDL_SCANCODE_A)), '\0'};
        return EKeys::FindKey(Name);
    }
    if (Scancode >= SDL_SCANCODE_F1 && Scancode <= SDL_SCANCODE_F12)
    {
        // The offset counts from 0 and the names from 1, hence the added 1: SDL_SCANCODE_F5 lies 4
        // past F1 and gives "F5".
        return EKeys::FindKey(FString::Printf("F%d", 1 + (Scancode - SDL_SCANCODE_F1)));
    }
    // The order follows SDL's scancodes, where 0 comes after 9: SDL_SCANCODE_0 has offset 9 and
    // must find Zero in the last place.
    static const FKey* const Digits[] = {&EKeys::One, &EKeys::Two,   &EKeys::Three, &EKeys::Four, &EKeys::Five,
                                         &EKeys::Six, &EKeys::Seven, &EKeys::Eight, &EKeys::Nine, &EKeys::Zero};
    if (Scancode >= SDL_SCANCODE_1 && Scancode <= SDL_SCANCODE_0)
    {
        return *Digits[Scancode - SDL_SCANCODE_1];
    }
    switch (Scancode)
    {
    case SDL_SCANCODE_RETURN:
    // Both Enter keys give the same key, so a mapping cannot tell the keypad's from the main one.
    case SDL_SCANCODE_KP_ENTER:
        return EKeys::Enter;
    case SDL_SCANCODE_ESCAPE:
        return EKeys::Escape;
    case SDL_SCANCODE_BACKSPACE:
        return EKeys::BackSpace;
    case SDL_SCANCODE_TAB:
        return EKeys::Tab;
    case SDL_SCANCODE_SPACE:
        return EKeys::SpaceBar;
    case SDL_SCANCODE_GRAVE:
        return EKeys::Tilde;
    case SDL_SCANCODE_CAPSLOCK:
        return EKeys::CapsLock;
    case SDL_SCANCODE_PAUSE:
        return EKeys::Pause;
    case SDL_SCANCODE_INSERT:
        return EKeys::Insert;
    case SDL_SCANCODE_HOME:
        return EKeys::Home;
    case SDL_SCANCODE_PAGEUP:
        return EKeys::PageUp;
    case SDL_SCANCODE_DELETE:
        return EKeys::Delete;
    case SDL_SCANCODE_END:
        return EKeys::End;
    case SDL_SCANCODE_PAGEDOWN:
        return EKeys::PageDown;
    case SDL_SCANCODE_RIGHT:
        return EKeys::Right;
    case SDL_SCANCODE_LEFT:
        return EKeys::Left;
    case SDL_SCANCODE_DOWN:
        return EKeys::Down;
    case SDL_SCANCODE_UP:
        return EKeys::Up;
    case SDL_SCANCODE_LCTRL:
        return EKeys::LeftControl;
    case SDL_SCANCODE_LSHIFT:
        return EKeys::LeftShift;
    case SDL_SCANCODE_LALT:
        return EKeys::LeftAlt;
    case SDL_SCANCODE_RCTRL:
        return EKeys::RightControl;
    case SDL_SCANCODE_RSHIFT:
        return EKeys::RightShift;
    case SDL_SCANCODE_RALT:
        return EKeys::RightAlt;
    // The default key is invalid, which AddKeyEvent relies on to drop the event.
    default:
        return FKey();
    }
}

FKey KeyForMouseButton(Uint8 Button)
{
    switch (Button)
    {
    case SDL_BUTTON_LEFT:
        return EKeys::LeftMouseButton;
    case SDL_BUTTON_RIGHT:
        return EKeys::RightMouseButton;
    case SDL_BUTTON_MIDDLE:
        return EKeys::MiddleMouseButton;
    case SDL_BUTTON_X1:
        return EKeys::ThumbMouseButton;
    case SDL_BUTTON_X2:
        return EKeys::ThumbMouseButton2;
    default:
        return FKey();
    }
}

// The one gate into KeyEvents: whatever a lookup returns, only valid keys get into the list.
// Presses and releases leave Amount at 1, axis events pass their movement.
void AddKeyEvent(FWindowEventEffect& Effect, const FKey& Key, EInputEvent Event, float Amount = 1.0f)
{
    if (Key.IsValid())
    {
        Effect.KeyEvents.Add(FWindowKeyEvent{Key, Event, Amount});
    }
}
}

FWindowEventEffect TranslateWindowEvent(const SDL_Event& Event)
{
    FWindowEventEffect Effect;
    switch (Event.type)
    {
    case SDL_KEYDOWN:
        // SDL keeps sending key-down events while a key is held and marks them as repeats, so one
        // hold gives a single IE_Pressed followed by IE_Repeat events.
        AddKeyEvent(Effect, KeyForScancode(Event.key.keysym.scancode),
                    Event.key.repeat != 0 ? IE_Repeat : IE_Pressed);
        break;
    case SDL_KEYUP:
        AddKeyEvent(Effect, KeyForScancode(Event.key.keysym.scancode), IE_Released);
        break;
    case SDL_MOUSEBUTTONDOWN:
        // A double click replaces the second press and is not added to it: the game gets pressed,
        // released, double click, released. A third quick click has a count of 3 and is a plain
        // press again.
        AddKeyEvent(Effect, KeyForMouseButton(Event.button.button),
                    Event.button.clicks == 2 ? IE_DoubleClick : IE_Pressed);
        break;
    case SDL_MOUSEBUTTONUP:
        AddKeyEvent(Effect, KeyForMouseButton(Event.button.button), IE_Released);
        break;
    case SDL_MOUSEMOTION:
        // An axis that did not move sends nothing, so purely sideways motion gives one event and
        // not two.
        if (Event.motion.xrel != 0)
        {
            AddKeyEvent(Effect, EKeys::MouseX, IE_Axis, static_cast<float>(Event.motion.xrel));
        }
        if (Event.motion.yrel != 0)
        {
            // SDL's y grows downwards, so the sign is turned: moving up by 4 arrives as yrel -4
            // and leaves as MouseY 4.
            AddKeyEvent(Effect, EKeys::MouseY, IE_Axis, static_cast<float>(-Event.motion.yrel));
        }
        break;
    case SDL_MOUSEWHEEL:
    {
        // A flipped wheel reports its values with the opposite sign; negating them gives both
        // kinds the same direction. A flipped y of -2 becomes 2 steps up.
        const int32 Steps = Event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -Event.wheel.y : Event.wheel.y;
        if (Steps != 0)
        {
            AddKeyEvent(Effect, EKeys::MouseWheelAxis, IE_Axis, static_cast<float>(Steps));
            const FKey& Step = Steps > 0 ? EKeys::MouseScrollUp : EKeys::MouseScrollDown;
            // The wheel has no held state, so the release follows at once. There is one pair per
            // event however far the wheel turned: 3 steps give an axis amount of 3 but a single
            // press and release.
            AddKeyEvent(Effect, Step, IE_Pressed);
            AddKeyEvent(Effect, Step, IE_Released);
        }
        break;
    }
    case SDL_WINDOWEVENT:
        // Other window events, such as a resize, leave both flags false.
        Effect.bFocusLost = Event.window.event == SDL_WINDOWEVENT_FOCUS_LOST;
        Effect.bQuitRequested = Event.window.event == SDL_WINDOWEVENT_CLOSE;
        break;
    case SDL_QUIT:
        Effect.bQuitRequested = true;
        break;
    default:
        break;
    }
    return Effect;
}

FWindowMouseMode GetWindowMouseMode(EInputModeKind Mode, bool bShowMouseCursor)
{
    switch (Mode)
    {
    case EInputModeKind::GameOnly:
        return FWindowMouseMode{true, false, true};
    case EInputModeKind::UIOnly:
        return FWindowMouseMode{false, true, false};
    case EInputModeKind::GameAndUI:
        // The one mode that depends on bShowMouseCursor; the two above ignore it.
        break;
    }
    return FWindowMouseMode{!bShowMouseCursor, bShowMouseCursor, true};
}
