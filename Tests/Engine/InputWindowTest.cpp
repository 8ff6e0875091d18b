// The window's SDL events as key events, focus loss and quit requests, and what each input mode does to the mouse.
#include "Input/WindowEvents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Fills in the scancode but not keysym.sym, so the key cases below exercise translation by
// physical key, not by the layout's keycode. A nonzero Repeat is how SDL marks auto-repeat.
SDL_Event KeyEvent(Uint32 Type, SDL_Scancode Scancode, Uint8 Repeat = 0)
{
    SDL_Event Event{};
    Event.type = Type;
    Event.key.keysym.scancode = Scancode;
    Event.key.repeat = Repeat;
    return Event;
}

SDL_Event ButtonEvent(Uint32 Type, Uint8 Button, Uint8 Clicks = 1)
{
    SDL_Event Event{};
    Event.type = Type;
    Event.button.button = Button;
    Event.button.clicks = Clicks;
    return Event;
}

// SDL reports the flipped direction when scrolling is inverted by the system, and y must then be
// negated to get the usual sign. That is why WheelEvent(1, SDL_MOUSEWHEEL_FLIPPED) is expected to
// read like WheelEvent(-1).
SDL_Event WheelEvent(Sint32 Y, Uint32 Direction = SDL_MOUSEWHEEL_NORMAL)
{
    SDL_Event Event{};
    Event.type = SDL_MOUSEWHEEL;
    Event.wheel.y = Y;
    Event.wheel.direction = Direction;
    return Event;
}

SDL_Event MotionEvent(Sint32 X, Sint32 Y)
{
    SDL_Event Event{};
    Event.type = SDL_MOUSEMOTION;
    Event.motion.xrel = X;
    Event.motion.yrel = Y;
    return Event;
}

SDL_Event WindowEvent(Uint8 What)
{
    SDL_Event Event{};
    Event.type = SDL_WINDOWEVENT;
    Event.window.event = What;
    return Event;
}

// Turns an effect into one line, so that a single string comparison checks the count, the order
// and the absence of events at once. Each entry ends in "; ", key events come before the two
// flags, and an effect with nothing in it gives an empty string.
std::string Describe(const FWindowEventEffect& Effect)
{
    // Indexed directly by Key.Event, so the names must stay in the order of the IE_ values. A
    // value past the fifth name would read outside the array.
    static const char* const EventNames[] = {"Pressed", "Released", "Repeat", "DoubleClick", "Axis"};
    std::string Text;
    for (const FWindowKeyEvent& Key : Effect.KeyEvents)
    {
        Text += std::string(*Key.Key.ToString()) + " " + EventNames[Key.Event];
        if (Key.Event == IE_Axis)
        {
            // The cast drops any fraction, which suits the whole amounts fed in here: 2.0 prints
            // as "2".
            Text += " " + std::to_string(static_cast<int>(Key.Amount));
        }
        Text += "; ";
    }
    if (Effect.bFocusLost)
    {
        Text += "focus lost; ";
    }
    if (Effect.bQuitRequested)
    {
        Text += "quit; ";
    }
    return Text;
}

TEST(InputWindow, SdlEventsBecomeKeyEvents)
{
    // A quit event needs nothing but its type. It must give the same text as closing the window.
    SDL_Event Quit{};
    Quit.type = SDL_QUIT;
    struct FCase
    {
        SDL_Event Event;
        const char* Expected;
    };
    // Keypad 9, mouse button 9, a wheel step of 0 and a resize must each give an empty string. A
    // motion component of 0 is left out as well: (0, 5) yields a MouseY event alone.
    const std::vector<FCase> Cases = {
        {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_W), "W Pressed; "},
        {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_W, 1), "W Repeat; "},
        {KeyEvent(SDL_KEYUP, SDL_SCANCODE_W), "W Released; "},
        {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_SPACE), "SpaceBar Pressed; "},
        {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_LCTRL), "LeftControl Pressed; "},
        {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE), "BackSpace Pressed; "},
        {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_RETURN), "Enter Pressed; "},
        {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_UP), "Up Pressed; "},
        {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_0), "Zero Pressed; "},
        {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_1), "One Pressed; "},
        {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_F12), "F12 Pressed; "},
        {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_KP_9), ""},
        {ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT), "LeftMouseButton Pressed; "},
        {ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 2), "LeftMouseButton DoubleClick; "},
        {ButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT), "RightMouseButton Released; "},
        {ButtonEvent(SDL_MOUSEBUTTONDOWN, 9), ""},
        {WheelEvent(2), "MouseWheelAxis Axis 2; MouseScrollUp Pressed; MouseScrollUp Released; "},
        {WheelEvent(-1), "MouseWheelAxis Axis -1; MouseScrollDown Pressed; MouseScrollDown Released; "},
        {WheelEvent(1, SDL_MOUSEWHEEL_FLIPPED),
         "MouseWheelAxis Axis -1; MouseScrollDown Pressed; MouseScrollDown Released; "},
        {WheelEvent(0), ""},
        // Screen Y grows downward; MouseY grows upward.
        {MotionEvent(3, -2), "MouseX Axis 3; MouseY Axis 2; "},
        {MotionEvent(0, 5), "MouseY Axis -5; "},
        {WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), "focus lost; "},
        {WindowEvent(SDL_WINDOWEVENT_CLOSE), "quit; "},
        {WindowEvent(SDL_WINDOWEVENT_RESIZED), ""},
        {Quit, "quit; "},
    };
    // Counts by index because the message names the failing row by its number from 0: "case 11" is
    // the keypad 9 row.
    for (size_t Index = 0; Index < Cases.size(); ++Index)
    {
        EXPECT_EQ(Describe(TranslateWindowEvent(Cases[Index].Event)), Cases[Index].Expected) << "case " << Index;
    }
}

TEST(InputWindow, InputModesDecideCaptureCursorAndWhoHearsKeys)
{
    struct FCase
    {
        EInputModeKind Mode;
        bool bShowMouseCursor;
        bool bRelativeMouse;
        bool bShowCursor;
        bool bGameHearsInput;
    };
    // The bShowMouseCursor argument changes the outcome in GameAndUI alone. In each row relative
    // mouse and visible cursor are opposites, and UIOnly is the one mode in which the game hears
    // nothing.
    const std::vector<FCase> Cases = {
        {EInputModeKind::GameOnly, false, true, false, true},
        {EInputModeKind::GameOnly, true, true, false, true},
        {EInputModeKind::UIOnly, false, false, true, false},
        {EInputModeKind::UIOnly, true, false, true, false},
        {EInputModeKind::GameAndUI, false, true, false, true},
        {EInputModeKind::GameAndUI, true, false, true, true},
    };
    for (const FCase& Case : Cases)
    {
        const FWindowMouseMode Mode = GetWindowMouseMode(Case.Mode, Case.bShowMouseCursor);
        const int ModeNumber = static_cast<int>(Case.Mode);
        EXPECT_EQ(Mode.bRelativeMouse, Case.bRelativeMouse) << ModeNumber << " " << Case.bShowMouseCursor;
        EXPECT_EQ(Mode.bShowCursor, Case.bShowCursor) << ModeNumber << " " << Case.bShowMouseCursor;
        EXPECT_EQ(Mode.bGameHearsInput, Case.bGameHearsInput) << ModeNumber << " " << Case.bShowMouseCursor;
    }
}
}
