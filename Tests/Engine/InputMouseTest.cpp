// The mouse through the input path: Mouse2D combines a frame's MouseX and MouseY, look input turns the view by
// the look scales, and key events that cannot be taken are refused with a warning.
#include "InputTestFixture.h"

#include <cmath>

#include <gtest/gtest.h>

namespace
{
using FEvents = std::vector<std::string>;

// Turns the view as the game's look handler does: yaw by X, pitch by -Y.
class ULookHandler : public UObject
{
    GENERATED_BODY(ULookHandler, UObject)

public:
    // Set by the test after creation; Look uses it without a check, so it must be set before the
    // action first fires.
    TObjectPtr<APawn> Pawn;
    // Adds to the controller's turn through the pawn instead of setting a rotation, so successive
    // looks build on each other.
    void Look(const FInputActionValue& Value)
    {
        const FVector2D Axes = Value.Get<FVector2D>();
        Pawn->AddControllerYawInput(static_cast<float>(Axes.X));
        Pawn->AddControllerPitchInput(static_cast<float>(-Axes.Y));
    }
};

TEST(InputMouse, Mouse2DCombinesTheFramesMouseXAndYAndTheLookScalesTurnTheView)
{
    FInputTestWorld Test;
    UInputAction* Look = Test.MakeAction("Look", EInputActionValueType::Axis2D);
    UInputMappingContext* Context = Test.MakeContext("Context");
    Context->MapKey(Look, EKeys::Mouse2D);
    Test.Subsystem->AddMappingContext(Context, 0);
    UInputEventRecorder* Recorder = Test.Record(Look, true);
    ULookHandler* Handler = NewObject<ULookHandler>(Test.Pawn);
    Handler->Pawn = Test.Pawn;
    // Only Triggered is bound, so the Completed event with its zero value never reaches the
    // handler.
    Test.GetInputComponent()->BindAction(Look, ETriggerEvent::Triggered, Handler, &ULookHandler::Look);

    // Moves of one axis within a frame add up, 3 + 1 = 4, and the last one does not replace the
    // first.
    Test.Move(EKeys::MouseX, 3.0f);
    Test.Move(EKeys::MouseX, 1.0f);
    Test.Move(EKeys::MouseY, 4.0f);
    // One step both sends the events and applies the turn, which is why the rotation can be
    // checked right after it.
    Test.Step();
    EXPECT_EQ(Recorder->Take(), (FEvents{"Look:Started(4,4)", "Look:Triggered(4,4)"}));
    // Yaw 4 x 2.5 = 10 degrees; pitch input -4 x -1.75 = 7 degrees up.
    EXPECT_NEAR(Test.Controller->GetControlRotation().Yaw, 10.0, 1e-4);
    // The handler's minus sign and the negative pitch scale cancel out, so a positive MouseY looks
    // up.
    EXPECT_NEAR(Test.Controller->GetControlRotation().Pitch, 7.0, 1e-4);

    // No movement is sent before this step, so the earlier amounts must not be counted again: the
    // value falls to zero and the yaw stays at 10.
    Test.Step();
    EXPECT_EQ(Recorder->Take(), (FEvents{"Look:Completed(0,0)"})) << "a still mouse ends the look";
    EXPECT_NEAR(Test.Controller->GetControlRotation().Yaw, 10.0, 1e-4);

    Test.Move(EKeys::MouseY, -2.0f);
    Test.Step();
    EXPECT_EQ(Recorder->Take(), (FEvents{"Look:Started(0,-2)", "Look:Triggered(0,-2)"}));
    // MouseY -2 becomes pitch input 2, and 2 x -1.75 = -3.5, which takes the pitch from 7 down to
    // 3.5.
    EXPECT_NEAR(Test.Controller->GetControlRotation().Pitch, 3.5, 1e-4);
}

// The wheel sends an amount like a mouse axis, and the button is pressed like a keyboard key. The
// recorder prints two axes whatever the type, so the one-axis wheel value reads (-1,0).
TEST(InputMouse, TheWheelAndMouseButtonsAreKeysLikeAnyOther)
{
    FInputTestWorld Test;
    UInputAction* Zoom = Test.MakeAction("Zoom", EInputActionValueType::Axis1D);
    UInputAction* Fire = Test.MakeAction("Fire");
    UInputMappingContext* Context = Test.MakeContext("Context");
    Context->MapKey(Zoom, EKeys::MouseWheelAxis);
    Context->MapKey(Fire, EKeys::LeftMouseButton);
    Test.Subsystem->AddMappingContext(Context, 0);
    UInputEventRecorder* ZoomRecorder = Test.Record(Zoom, true);
    UInputEventRecorder* FireRecorder = Test.Record(Fire);

    Test.Move(EKeys::MouseWheelAxis, -1.0f);
    Test.Press(EKeys::LeftMouseButton);
    Test.Step();
    EXPECT_EQ(ZoomRecorder->Take(), (FEvents{"Zoom:Started(-1,0)", "Zoom:Triggered(-1,0)"}));
    EXPECT_EQ(FireRecorder->Take(), (FEvents{"Fire:Started", "Fire:Triggered"}));
}

TEST(InputMouse, KeyEventsThatCannotBeTakenAreRefusedWithAWarning)
{
    struct FCase
    {
        const char* Name;
        FKey Key;
        EInputEvent Event;
        float Amount;
        // A piece of the expected warning text, so rewording that warning in the input code means
        // changing the row here too.
        const char* Mention;
    };
    // The rows cover unknown names, events of the wrong kind for the key, and amounts that are not
    // finite. A NaN or infinity added to a running sum would stay in it, whatever came after.
    const std::vector<FCase> Cases = {
        {"an unknown key name", FKey("Jetpack"), IE_Pressed, 1.0f, "Jetpack"},
        {"no key at all", FKey(), IE_Pressed, 1.0f, "no key has that name"},
        {"a press of an axis", EKeys::MouseX, IE_Pressed, 1.0f, "an axis takes axis events"},
        {"axis movement of a button", EKeys::W, IE_Axis, 2.0f, "a button takes presses"},
        {"Mouse2D itself", EKeys::Mouse2D, IE_Axis, 2.0f, "read from MouseX and MouseY"},
        {"an amount that is not a number", EKeys::MouseX, IE_Axis, std::nanf(""), "not a finite number"},
        {"an infinite amount", EKeys::MouseY, IE_Axis, INFINITY, "not a finite number"},
    };
    for (const FCase& Case : Cases)
    {
        FInputTestWorld Test;
        // Created after the world, so warnings from building the world are not collected; those
        // from the mapping below would be, and the count of one rules them out.
        FInputWarnings Warnings;
        UInputAction* Look = Test.MakeAction("Look", EInputActionValueType::Axis2D);
        UInputMappingContext* Context = Test.MakeContext("Context");
        // Mouse2D is mapped so that a mouse amount which got through in spite of the refusal would
        // show up as a Look event.
        Context->MapKey(Look, EKeys::Mouse2D);
        Test.Subsystem->AddMappingContext(Context, 0);
        UInputEventRecorder* Recorder = Test.Record(Look);

        EXPECT_FALSE(Test.Controller->InputKey(Case.Key, Case.Event, Case.Amount, false)) << Case.Name;
        // Stops the test on any other count, because the next line reads the first entry.
        ASSERT_EQ(Warnings.Lines.size(), 1u) << Case.Name;
        EXPECT_NE(Warnings.Lines[0].find(Case.Mention), std::string::npos) << Warnings.Lines[0];
        Test.Step();
        EXPECT_EQ(Recorder->Take(), FEvents{}) << Case.Name;
        EXPECT_TRUE(Test.Controller->GetControlRotation().Equals(FRotator::ZeroRotator)) << Case.Name;
    }
}

TEST(InputMouse, AControllerWithoutTheEnhancedPlayerInputTakesNoKeys)
{
    // Uses the plain world fixture, because FInputTestWorld would already choose the enhanced
    // player input class.
    FWorldTestWorld Test;
    APlayerController* Controller = Test.Spawn<APlayerController>();
    EXPECT_FALSE(Controller->InputKey(EKeys::W, IE_Pressed, 1.0f, false)) << "no player input yet";
    Controller->SetPlayer(Test.AddLocalPlayer());
    // An assert, since the next line goes through the pointer.
    ASSERT_NE(Controller->PlayerInput.Get(), nullptr) << "a local player brings the input system";
    // Compares the exact class: with no override set the controller gets the base UPlayerInput,
    // which refuses the key below just as having no player input did above.
    EXPECT_EQ(Controller->PlayerInput->GetClass(), UPlayerInput::StaticClass());
    EXPECT_FALSE(Controller->InputKey(EKeys::W, IE_Pressed, 1.0f, false));
}
}
