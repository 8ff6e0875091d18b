// The window's event pump under SDL's dummy video driver: queued events reach the local player's controller in
// the frame's input phase, focus loss releases held keys, UI-only mode keeps keys from the game, and closing the
// window requests the exit.
#include "InputTestFixture.h"

#include "Console/GameConsole.h"
#include "Core/PlatformMisc.h"
#include "Input/WindowInput.h"

#include <SDL2/SDL.h>

#include <gtest/gtest.h>

#include <cstdio>

namespace
{
using FEvents = std::vector<std::string>;

// SDL's video on its dummy driver (no display needed) for one test, and a Jump action on SpaceBar.
struct FWindowTestWorld : FInputTestWorld
{
    // Whether this fixture's own SDL start succeeded. Tests assert it first, and the destructor
    // shuts down only what was started here.
    bool bVideo = false;
    UInputEventRecorder* Recorder = nullptr;
    // Held by pointer so that the destructor can drop it ahead of SDL's video, and a test can
    // replace it with one that has a console.
    TUniquePtr<FWindowInput> Window;

    FWindowTestWorld()
    {
        // Must come before the video start, because SDL picks its driver at that moment.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        // Failure is only noted here: GoogleTest's fatal asserts cannot be used in a constructor,
        // so each test checks the flag itself.
        bVideo = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        UInputAction* Jump = MakeAction("Jump");
        UInputMappingContext* Context = MakeContext("Context");
        Context->MapKey(Jump, EKeys::SpaceBar);
        Subsystem->AddMappingContext(Context, 0);
        Recorder = Record(Jump);
        // Made last, once the video and the local player exist.
        Window = MakeUnique<FWindowInput>(*GEngine->GetWorldContextFromWorld(World));
    }
    ~FWindowTestWorld()
    {
        // The window goes before the video subsystem it was built on.
        Window.reset();
        if (bVideo)
        {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
        // The exit request is global to the program, so a test that closes the window would
        // otherwise leave it set for the tests after it.
        ResetEngineExitRequest();
    }

    // Queues one event with little more than its type filled in; the zeroed rest means, for
    // example, that a key press is not marked as a repeat.
    void Push(Uint32 Type, SDL_Scancode Scancode = SDL_SCANCODE_UNKNOWN, Uint8 WindowEvent = 0)
    {
        SDL_Event Event{};
        Event.type = Type;
        // SDL_Event is a union, so this write overlaps the window event's fields. Window events
        // pass the unknown scancode, which is 0, and so leave those fields zero.
        Event.key.keysym.scancode = Scancode;
        if (Type == SDL_WINDOWEVENT)
        {
            Event.window.event = WindowEvent;
        }
        SDL_PushEvent(&Event);
    }
    // One engine frame's worth: the input phase, then the world.
    void Frame()
    {
        // Comes before the step so that queued SDL events reach the controller in time for this
        // frame; the other way round they would be heard one frame late.
        GEngine->OnFramePhase(EEngineFramePhase::Input).Broadcast(1.0f / 60.0f);
        Step();
    }
};

TEST(InputWindowPump, QueuedEventsReachTheControllerInTheInputPhase)
{
    FWindowTestWorld Test;
    ASSERT_TRUE(Test.bVideo) << SDL_GetError();
    Test.Push(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
    Test.Frame();
    EXPECT_EQ(Test.Recorder->Take(), (FEvents{"Jump:Started", "Jump:Triggered"}));

    // No key-up was queued for Space, so the Completed below can only come from the loss of focus.
    Test.Push(SDL_WINDOWEVENT, SDL_SCANCODE_UNKNOWN, SDL_WINDOWEVENT_FOCUS_LOST);
    Test.Frame();
    EXPECT_EQ(Test.Recorder->Take(), (FEvents{"Jump:Completed"})) << "focus loss releases the held key";

    Test.Controller->SetInputMode(FInputModeUIOnly());
    Test.Push(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
    Test.Frame();
    EXPECT_EQ(Test.Recorder->Take(), FEvents{}) << "in UI-only mode the game hears no keys";

    Test.Controller->SetInputMode(FInputModeGameOnly());
    // Checked before the close event, so that the true below is known to come from closing the
    // window.
    EXPECT_FALSE(IsEngineExitRequested());
    Test.Push(SDL_WINDOWEVENT, SDL_SCANCODE_UNKNOWN, SDL_WINDOWEVENT_CLOSE);
    Test.Frame();
    EXPECT_TRUE(IsEngineExitRequested()) << "closing the window asks the program to end";
}

TEST(InputWindowPump, EscapeOrFocusLossLetsTheMouseGoAndAClickTakesItBackWithoutFiring)
{
    FWindowTestWorld Test;
    ASSERT_TRUE(Test.bVideo) << SDL_GetError();
    UInputAction* Fire = Test.MakeAction("Fire");
    UInputMappingContext* Mouse = Test.MakeContext("Mouse");
    Mouse->MapKey(Fire, EKeys::LeftMouseButton);
    // Added beside the Jump context at a higher priority. The two map different keys, so both
    // actions stay usable, which the loop below needs.
    Test.Subsystem->AddMappingContext(Mouse, 1);
    UInputEventRecorder* Shots = Test.Record(Fire);
    Test.Controller->SetInputMode(FInputModeGameOnly());
    // Queues button down and up ahead of one frame, so a click that fires gives Started, Triggered
    // and Completed together. The same event is pushed twice with only its type changed, as SDL
    // copies it into the queue.
    const auto Click = [&Test] {
        SDL_Event Event{};
        Event.type = SDL_MOUSEBUTTONDOWN;
        Event.button.button = SDL_BUTTON_LEFT;
        SDL_PushEvent(&Event);
        Event.type = SDL_MOUSEBUTTONUP;
        SDL_PushEvent(&Event);
        Test.Frame();
    };

    // The mouse starts out captured in game-only mode, so the first click fires.
    Click();
    EXPECT_EQ(Shots->Take(), (FEvents{"Fire:Started", "Fire:Triggered", "Fire:Completed"}));
    EXPECT_FALSE(Test.Window->IsMouseReleased());

    // The second pass relies on the first having taken the mouse back, so the order of checks in
    // the body matters.
    for (const char* LetGo : {"Escape", "focus loss"})
    {
        if (std::string(LetGo) == "Escape")
        {
            Test.Push(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
        }
        else
        {
            Test.Push(SDL_WINDOWEVENT, SDL_SCANCODE_UNKNOWN, SDL_WINDOWEVENT_FOCUS_LOST);
        }
        Test.Frame();
        EXPECT_TRUE(Test.Window->IsMouseReleased()) << LetGo;
        Test.Push(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
        // The key-up gives the Completed expected below and leaves Space free to be pressed again
        // in the next pass.
        Test.Push(SDL_KEYUP, SDL_SCANCODE_SPACE);
        Test.Frame();
        EXPECT_EQ(Test.Recorder->Take(), (FEvents{"Jump:Started", "Jump:Triggered", "Jump:Completed"}))
            << "the keyboard still plays after " << LetGo;
        // Neither half of this click may reach the game: a lone button-up getting through would be
        // as wrong as a shot. The click after it fires as usual.
        Click();
        EXPECT_EQ(Shots->Take(), FEvents{}) << "the click after " << LetGo << " takes the mouse back";
        EXPECT_FALSE(Test.Window->IsMouseReleased()) << LetGo;
        Click();
        EXPECT_EQ(Shots->Take(), (FEvents{"Fire:Started", "Fire:Triggered", "Fire:Completed"})) << LetGo;
    }

    // Where the mode does not capture the mouse, Escape lets nothing go.
    Test.Controller->SetInputMode(FInputModeGameAndUI());
    Test.Controller->bShowMouseCursor = true;
    Test.Push(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
    Test.Frame();
    EXPECT_FALSE(Test.Window->IsMouseReleased());
}

TEST(InputWindowPump, TheConsoleKeyOpensAConsoleThatTakesTheKeyboardFromTheGame)
{
    FWindowTestWorld Test;
    ASSERT_TRUE(Test.bVideo) << SDL_GetError();
    FGameConsole Console;
    // Replaces the fixture's window, which has no console, so that only this one is left to handle
    // the queue.
    Test.Window = MakeUnique<FWindowInput>(*GEngine->GetWorldContextFromWorld(Test.World), &Console);
    Test.Controller->SetInputMode(FInputModeGameOnly());
    // SDL reports typed characters as events of their own, apart from key presses, so the test has
    // to send both. snprintf cuts the text to the event's fixed buffer and ends it with a null.
    const auto TypeText = [](const char* Text) {
        SDL_Event Event{};
        Event.type = SDL_TEXTINPUT;
        std::snprintf(Event.text.text, sizeof(Event.text.text), "%s", Text);
        SDL_PushEvent(&Event);
    };

    // Space held when the console opens is let go; typed keys then reach the console alone.
    Test.Push(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
    Test.Frame();
    Test.Push(SDL_KEYDOWN, SDL_SCANCODE_GRAVE);
    // The console key also types its own character. It must not end up in the line, and the text
    // compared further down has no backquote.
    TypeText("`");
    Test.Frame();
    EXPECT_TRUE(Console.IsOpen());
    // Covers two frames: Started and Triggered come from the press, Completed from the console
    // opening while Space was still down.
    EXPECT_EQ(Test.Recorder->Take(), (FEvents{"Jump:Started", "Jump:Triggered", "Jump:Completed"}));
    // A key press alone adds no character. The line grows from text events: "input.Test" loses its
    // last letter to Backspace, then "t 2" makes it "input.Test 2".
    Test.Push(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
    TypeText("input.Test");
    Test.Push(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE);
    TypeText("t 2");
    Test.Frame();
    EXPECT_EQ(Test.Recorder->Take(), FEvents{}) << "the game hears nothing while the console is open";
    EXPECT_EQ(Console.GetLine(), FString("input.Test 2"));

    // Return empties the line and puts it among the shown lines behind a "> " mark.
    Test.Push(SDL_KEYDOWN, SDL_SCANCODE_RETURN);
    Test.Frame();
    EXPECT_TRUE(Console.GetLine().IsEmpty());
    ASSERT_FALSE(Console.GetShownLines().IsEmpty());
    EXPECT_EQ(Console.GetShownLines()[0], FString("> input.Test 2"));

    Test.Push(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
    Test.Frame();
    EXPECT_FALSE(Console.IsOpen());
    EXPECT_FALSE(Test.Window->IsMouseReleased()) << "Escape closed the console and let nothing else go";
    // No key-up for Space was ever queued. It still counts as a new press, because the game's hold
    // on the key ended when the console opened.
    Test.Push(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
    Test.Frame();
    EXPECT_EQ(Test.Recorder->Take(), (FEvents{"Jump:Started", "Jump:Triggered"})) << "the game plays again";
    // Both presses fall in one frame: the first opens the console and the second closes it, so
    // events have to be handled one by one and in order.
    Test.Push(SDL_KEYDOWN, SDL_SCANCODE_GRAVE);
    Test.Push(SDL_KEYDOWN, SDL_SCANCODE_GRAVE);
    Test.Frame();
    EXPECT_FALSE(Console.IsOpen()) << "the console key closes the console too";
}

// Uses the fixture that does not start SDL, so the window object has no events to bring and must
// not disturb keys given straight to the controller.
TEST(InputWindowPump, WithoutVideoTheControllersOwnKeysAloneFeedInput)
{
    FInputTestWorld Test;
    UInputAction* Jump = Test.MakeAction("Jump");
    UInputMappingContext* Context = Test.MakeContext("Context");
    Context->MapKey(Jump, EKeys::SpaceBar);
    Test.Subsystem->AddMappingContext(Context, 0);
    UInputEventRecorder* Recorder = Test.Record(Jump);
    // Makes sure no earlier test left the video running, which would defeat the purpose of this
    // one.
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    // Never used by name, but it has to be alive while the input phase is broadcast below.
    const FWindowInput Window(*GEngine->GetWorldContextFromWorld(Test.World));
    Test.Press(EKeys::SpaceBar);
    GEngine->OnFramePhase(EEngineFramePhase::Input).Broadcast(1.0f / 60.0f);
    Test.Step();
    EXPECT_EQ(Recorder->Take(), (FEvents{"Jump:Started", "Jump:Triggered"}));
}
}
