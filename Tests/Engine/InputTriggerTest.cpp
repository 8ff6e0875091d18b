// Action events over frames through the whole input path: implicit, down, pressed, released and hold triggers,
// held keys and a press and release inside one frame.
#include "InputTestFixture.h"

#include "Input/InputTriggers.h"

#include <functional>

#include <gtest/gtest.h>

namespace
{
using FEvents = std::vector<std::string>;

// What the key does before a frame: nothing, goes down, goes up, or goes down and up again.
enum class EKeyStep
{
    // Changes nothing, so a key pressed in an earlier frame stays held.
    Idle,
    Press,
    Release,
    // Both events arrive before the same step, so the key is already up again when the frame is
    // evaluated.
    Tap,
};

struct FTriggerCase
{
    const char* Name;
    // May return null, which stands for a mapping with no trigger. Outer becomes the owner of the
    // new trigger.
    std::function<UInputTrigger*(UObject* Outer)> MakeTrigger;
    // One step for each frame, paired by index with Expected, so both lists need the same length.
    std::vector<EKeyStep> Steps;
    // The events of each frame.
    std::vector<FEvents> Expected;
};

// Makes a hold trigger that fires once the key has been down for Seconds: every frame from then
// on, or a single time when bOneShot is set.
UInputTrigger* MakeHold(UObject* Outer, float Seconds, bool bOneShot)
{
    UInputTriggerHold* Hold = NewObject<UInputTriggerHold>(Outer);
    Hold->HoldTimeThreshold = Seconds;
    Hold->bIsOneShot = bOneShot;
    return Hold;
}

// The hold rows depend on the frame length and fit 1/60 s. A hold of 0.04 s is not reached after
// two frames (0.033) but is after three (0.05); one of 0.02 s is reached in the second frame. A
// different step length would move these events to other frames.
std::vector<FTriggerCase> GetTriggerCases()
{
    using enum EKeyStep;
    const auto None = [](UObject*) -> UInputTrigger* { return nullptr; };
    // Completed ends an action that had triggered, Canceled one that was still only ongoing.
    // Completed need not match the key going up: a pressed trigger completes in the second frame
    // with the key still down, so the later release gives no event, while a released trigger
    // completes one frame after the release.
    return {
        {"no trigger: a held key starts, triggers each frame, completes on release", None,
         {Press, Idle, Release, Idle},
         {{"Act:Started", "Act:Triggered"}, {"Act:Triggered"}, {"Act:Completed"}, {}}},
        {"no trigger: a tap inside one frame starts, triggers and completes in it", None,
         {Tap, Idle},
         {{"Act:Started", "Act:Triggered", "Act:Completed"}, {}}},
        {"down behaves as no trigger", [](UObject* Outer) { return NewObject<UInputTriggerDown>(Outer); },
         {Press, Idle, Release},
         {{"Act:Started", "Act:Triggered"}, {"Act:Triggered"}, {"Act:Completed"}}},
        {"pressed fires once while the key is held",
         [](UObject* Outer) { return NewObject<UInputTriggerPressed>(Outer); },
         {Press, Idle, Idle, Release, Press},
         {{"Act:Started", "Act:Triggered"}, {"Act:Completed"}, {}, {}, {"Act:Started", "Act:Triggered"}}},
        {"pressed fires on a tap", [](UObject* Outer) { return NewObject<UInputTriggerPressed>(Outer); },
         {Tap, Idle},
         {{"Act:Started", "Act:Triggered", "Act:Completed"}, {}}},
        {"released is ongoing while held and fires on release",
         [](UObject* Outer) { return NewObject<UInputTriggerReleased>(Outer); },
         {Press, Idle, Release, Idle},
         {{"Act:Started", "Act:Ongoing"}, {"Act:Ongoing"}, {"Act:Triggered"}, {"Act:Completed"}}},
        {"released fires on a tap in the same frame",
         [](UObject* Outer) { return NewObject<UInputTriggerReleased>(Outer); },
         {Tap, Idle},
         {{"Act:Started", "Act:Ongoing", "Act:Triggered"}, {"Act:Completed"}}},
        {"hold is ongoing until its time, then fires every frame",
         [](UObject* Outer) { return MakeHold(Outer, 0.04f, false); },
         {Press, Idle, Idle, Idle, Release},
         {{"Act:Started", "Act:Ongoing"}, {"Act:Ongoing"}, {"Act:Triggered"}, {"Act:Triggered"}, {"Act:Completed"}}},
        {"hold let go too early is canceled", [](UObject* Outer) { return MakeHold(Outer, 0.04f, false); },
         {Press, Release, Idle},
         {{"Act:Started", "Act:Ongoing"}, {"Act:Canceled"}, {}}},
        {"a one-shot hold fires once and then rests while held",
         [](UObject* Outer) { return MakeHold(Outer, 0.02f, true); },
         {Press, Idle, Idle, Release},
         {{"Act:Started", "Act:Ongoing"}, {"Act:Triggered"}, {"Act:Completed"}, {}}},
    };
}

void PrintTo(const FTriggerCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class InputTrigger : public testing::TestWithParam<FTriggerCase>
{
};

TEST_P(InputTrigger, EventsFrameByFrame)
{
    const FTriggerCase& Case = GetParam();
    // A new world for each row, so no key or trigger state is left from the row before.
    FInputTestWorld Test;
    UInputAction* Action = Test.MakeAction("Act");
    UInputMappingContext* Context = Test.MakeContext("Context");
    FEnhancedActionKeyMapping& Mapping = Context->MapKey(Action, EKeys::J);
    // Adds the trigger only when the factory made one; the rows without a trigger leave the list
    // empty to test the implicit behavior.
    if (UInputTrigger* Trigger = Case.MakeTrigger(Context))
    {
        Mapping.Triggers.Add(Trigger);
    }
    Test.Subsystem->AddMappingContext(Context, 0);
    UInputEventRecorder* Recorder = Test.Record(Action);

    // Stops on a length mismatch, because the loop below indexes Expected by the step's number.
    ASSERT_EQ(Case.Steps.size(), Case.Expected.size());
    for (size_t Frame = 0; Frame < Case.Steps.size(); ++Frame)
    {
        switch (Case.Steps[Frame])
        {
        case EKeyStep::Idle:
            break;
        case EKeyStep::Press:
            Test.Press(EKeys::J);
            break;
        case EKeyStep::Release:
            Test.Release(EKeys::J);
            break;
        case EKeyStep::Tap:
            // Press and release are sent with no step between them; the rows expect the press
            // still to be noticed.
            Test.Press(EKeys::J);
            Test.Release(EKeys::J);
            break;
        }
        Test.Step();
        // Take empties the recorder each frame, so an event that comes one frame late fails in
        // both frames.
        EXPECT_EQ(Recorder->Take(), Case.Expected[Frame]) << Case.Name << ", frame " << Frame;
    }
}

// Builds the table and makes one test of each row; without it the parameterized test above would
// have no cases to run.
INSTANTIATE_TEST_SUITE_P(Cases, InputTrigger, testing::ValuesIn(GetTriggerCases()));

// The trigger sits on the action and not on its two mappings, so it sees one value made from both
// keys. A trigger on each mapping would see K go down as a press of its own.
TEST(InputAction, TriggersOfTheActionDecideOnTheCombinedValueOfItsKeys)
{
    FInputTestWorld Test;
    UInputAction* Action = Test.MakeAction("Act");
    Action->Triggers.Add(NewObject<UInputTriggerPressed>(Action));
    UInputMappingContext* Context = Test.MakeContext("Context");
    Context->MapKey(Action, EKeys::J);
    Context->MapKey(Action, EKeys::K);
    Test.Subsystem->AddMappingContext(Context, 0);
    UInputEventRecorder* Recorder = Test.Record(Action);

    Test.Press(EKeys::J);
    Test.Step();
    EXPECT_EQ(Recorder->Take(), (FEvents{"Act:Started", "Act:Triggered"}));
    // J is still down, so the combined value was already on. The pressed trigger has had its one
    // firing, and all that is left is the Completed.
    Test.Press(EKeys::K);
    Test.Step();
    EXPECT_EQ(Recorder->Take(), (FEvents{"Act:Completed"})) << "the second key adds no new press of the action";
    // K alone keeps the combined value on, so letting go of J changes nothing the action can see.
    Test.Release(EKeys::J);
    Test.Step();
    EXPECT_EQ(Recorder->Take(), FEvents{}) << "K still holds the action";
}
}
