// Mapping contexts of a local player: priorities, keys consumed by the higher context, contexts added while a key
// is held, removal, focus loss releasing every held key, and the pawn's input component.
#include "InputTestFixture.h"

#include <gtest/gtest.h>

namespace
{
using FEvents = std::vector<std::string>;

// Two contexts: High maps E to Interact and LeftShift to Sprint, Low maps E to Emote and W to Walk.
struct FTwoContextWorld : FInputTestWorld
{
    UInputMappingContext* High = nullptr;
    UInputMappingContext* Low = nullptr;
    // Filled in the order Interact, Sprint, Emote, Walk. The tests use these positions, so index 2
    // is Emote and index 3 is Walk.
    std::vector<UInputEventRecorder*> Recorders;

    // Builds the contexts without applying them, because order and priority are what the tests
    // vary.
    FTwoContextWorld()
    {
        High = MakeContext("High");
        Low = MakeContext("Low");
        UInputAction* Interact = MakeAction("Interact");
        UInputAction* Sprint = MakeAction("Sprint");
        UInputAction* Emote = MakeAction("Emote");
        UInputAction* Walk = MakeAction("Walk");
        High->MapKey(Interact, EKeys::E);
        High->MapKey(Sprint, EKeys::LeftShift);
        Low->MapKey(Emote, EKeys::E);
        Low->MapKey(Walk, EKeys::W);
        for (const UInputAction* Action : {Interact, Sprint, Emote, Walk})
        {
            Recorders.push_back(Record(Action));
        }
    }
    // Empties every recorder and returns the Started events in recorder order, not in order of
    // time. Other events are discarded, so a later Take sees just what happened after this call.
    FEvents TakeStarted()
    {
        FEvents Started;
        for (UInputEventRecorder* Recorder : Recorders)
        {
            for (const std::string& Event : Recorder->Take())
            {
                if (Event.ends_with(":Started"))
                {
                    Started.push_back(Event);
                }
            }
        }
        return Started;
    }
};

// E is mapped in both contexts, and only one of them may receive it. LeftShift and W are mapped
// once each and must start their actions whichever context wins.
TEST(InputContexts, TheHigherPriorityContextConsumesASharedKeyAndOtherKeysChord)
{
    struct FCase
    {
        const char* Name;
        int32 HighPriority;
        int32 LowPriority;
        bool bAddLowFirst;
        FEvents Expected;
    };
    // Expected lists follow the recorder order, so Sprint comes before Emote although E is pressed
    // first. In the last case the priorities tie and Low was added first, so E goes to Emote.
    const std::vector<FCase> Cases = {
        {"higher priority wins the shared key", 1, 0, false, {"Interact:Started", "Sprint:Started", "Walk:Started"}},
        {"priority, not the order of adding", 1, 0, true, {"Interact:Started", "Sprint:Started", "Walk:Started"}},
        {"reversed priorities", 0, 1, false, {"Sprint:Started", "Emote:Started", "Walk:Started"}},
        {"equal priority: the first added", 0, 0, true, {"Sprint:Started", "Emote:Started", "Walk:Started"}},
    };
    for (const FCase& Case : Cases)
    {
        // A new world per case, so that no context or held key carries over.
        FTwoContextWorld Test;
        if (Case.bAddLowFirst)
        {
            Test.Subsystem->AddMappingContext(Test.Low, Case.LowPriority);
        }
        Test.Subsystem->AddMappingContext(Test.High, Case.HighPriority);
        if (!Case.bAddLowFirst)
        {
            Test.Subsystem->AddMappingContext(Test.Low, Case.LowPriority);
        }
        Test.Press(EKeys::E);
        Test.Press(EKeys::LeftShift);
        Test.Press(EKeys::W);
        Test.Step();
        EXPECT_EQ(Test.TakeStarted(), Case.Expected) << Case.Name;
    }
}

TEST(InputContexts, AddingAgainKeepsOneEntryWithTheNewPriorityAndRemovalReleases)
{
    FTwoContextWorld Test;
    Test.Subsystem->AddMappingContext(Test.High, 1);
    Test.Subsystem->AddMappingContext(Test.Low, 0);
    // The third call names a context already applied: its priority drops from 1 to -1 and the
    // count stays at 2.
    Test.Subsystem->AddMappingContext(Test.High, -1);
    // Starts at a value that differs from the expected -1, which proves that the call wrote it.
    int32 Priority = 0;
    ASSERT_TRUE(Test.Subsystem->HasMappingContext(Test.High, &Priority));
    EXPECT_EQ(Priority, -1);
    EXPECT_EQ(Test.Subsystem->GetAppliedContexts().Num(), 2);

    Test.Press(EKeys::E);
    Test.Step();
    EXPECT_EQ(Test.TakeStarted(), (FEvents{"Emote:Started"})) << "Low now outranks High";

    Test.Subsystem->RemoveMappingContext(Test.Low);
    EXPECT_FALSE(Test.Subsystem->HasMappingContext(Test.Low));
    Test.Step();
    // The Started and Triggered events of Emote were discarded by TakeStarted above, which leaves
    // the completion alone.
    EXPECT_EQ(Test.Recorders[2]->Take(), (FEvents{"Emote:Completed"})) << "an action whose context went completes";
    // E has been down all along, so Interact starts without a new press.
    EXPECT_EQ(Test.Recorders[0]->Take(), (FEvents{"Interact:Started", "Interact:Triggered"}))
        << "removing a context leaves nothing ignored: the held key reaches the context below";
}

// W goes down before its context exists. With the option set, that press has no effect until the
// key is released; without it, the held key starts Walk as soon as the context applies.
TEST(InputContexts, KeysHeldWhenAContextIsAddedWaitForTheirReleaseWhenAsked)
{
    for (const bool bIgnore : {true, false})
    {
        FTwoContextWorld Test;
        Test.Press(EKeys::W);
        // Steps once before the context is added, so W counts as already held and not as a press
        // of the same frame.
        Test.Step();
        FModifyContextOptions Options;
        Options.bIgnoreAllPressedKeysUntilRelease = bIgnore;
        Test.Subsystem->AddMappingContext(Test.Low, 0, Options);
        // Two steps, to show that the key stays ignored beyond the first frame.
        Test.Step(2);
        EXPECT_EQ(Test.TakeStarted(), bIgnore ? FEvents{} : FEvents{"Walk:Started"}) << bIgnore;
        Test.Release(EKeys::W);
        Test.Step();
        Test.Press(EKeys::W);
        Test.Step();
        EXPECT_EQ(Test.TakeStarted(), (FEvents{"Walk:Started"})) << "a new press goes through: " << bIgnore;
    }
}

TEST(InputContexts, FocusLossReleasesEveryHeldKey)
{
    FTwoContextWorld Test;
    Test.Subsystem->AddMappingContext(Test.Low, 0);
    Test.Press(EKeys::W);
    Test.Step(2);
    // Throws away the events of the press, so that the next Take shows what the flush caused.
    Test.Recorders[3]->Take();
    // No release is sent for W: the flush alone must bring the key up, and the action completes on
    // the following step.
    Test.Controller->FlushPressedKeys();
    Test.Step();
    EXPECT_EQ(Test.Recorders[3]->Take(), (FEvents{"Walk:Completed"}));
    Test.Step();
    // Completion is reported once and does not repeat on later steps.
    EXPECT_EQ(Test.Recorders[3]->Take(), FEvents{});
    EXPECT_FALSE(Cast<UEnhancedPlayerInput>(Test.Controller->PlayerInput.Get())->IsKeyDown(EKeys::W));
}

TEST(InputContexts, ALocalPlayerControllerGivesThePawnOneInputComponentOfItsClass)
{
    FInputTestWorld Test;
    UInputComponent* Component = Test.Pawn->InputComponent.Get();
    ASSERT_NE(Component, nullptr);
    EXPECT_EQ(Component->GetClass(), UEnhancedInputComponent::StaticClass());
    EXPECT_TRUE(Component->IsRegistered());
    // Restarting a pawn that already has its component must not create a second one, which would
    // replace the pointer compared below.
    Test.Pawn->PawnClientRestart();
    EXPECT_EQ(Test.Pawn->InputComponent.Get(), Component) << "a second restart keeps the component";
    TArray<UInputComponent*> Stack;
    Test.Controller->BuildInputStack(Stack);
    // The pawn's component is the sole entry in the stack of this controller.
    EXPECT_EQ(Stack, (TArray<UInputComponent*>{Component}));

    Test.Controller->UnPossess();
    EXPECT_EQ(Test.Pawn->InputComponent.Get(), nullptr) << "the component goes with the possession";

    // A player controller without a local player (a remote player's, on the server) gives none.
    APlayerController* Remote = Test.Spawn<APlayerController>();
    // The pawn was released above and has no component, so one found after this call could come
    // only from the remote controller.
    Remote->Possess(Test.Pawn);
    EXPECT_EQ(Test.Pawn->InputComponent.Get(), nullptr);
    EXPECT_EQ(Remote->PlayerInput.Get(), nullptr);
}
}
