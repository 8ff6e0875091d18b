// A local player's controller and pawn with enhanced input, and a recorder of the action events it hears.
#pragma once

#include "Core/Log.h"
#include "Input/EnhancedInputComponent.h"
#include "Input/EnhancedInputSubsystem.h"
#include "Input/EnhancedPlayerInput.h"
#include "Input/InputMappingContext.h"
#include "World/Pawn.h"
#include "World/PlayerController.h"
#include "WorldTestFixture.h"

#include <cstring>
#include <string>
#include <vector>

// Gives the input tests a ready player and a way to read back what happened. FInputTestWorld joins
// pawn, controller and player, and its helpers make actions and contexts and send key events to
// the controller. Key events are sent first, a world step turns them into action events, and the
// recorder keeps those as strings until Take is called. A separate log listener collects input
// warnings for tests that expect a refusal. Create the recorder before the step whose events it
// should hear.
class AInputTestPawn : public APawn
{
    GENERATED_BODY(AInputTestPawn, APawn)

public:
    // Set in the constructor so that the choice is in place before the controller possesses the
    // pawn; GetInputComponent casts to this class.
    AInputTestPawn() { OverrideInputComponentClass = UEnhancedInputComponent::StaticClass(); }
};

// Records each event of the actions it is bound to as "Name:Event" (with the value's axes for "Name:Event(x,y)"
// when bWithValues), in the order they arrive.
class UInputEventRecorder : public UObject
{
    GENERATED_BODY(UInputEventRecorder, UObject)

public:
    std::vector<std::string> Events;
    bool bWithValues = false;

    // Binds all five event kinds, so an event a test did not expect appears in its comparison
    // instead of passing unnoticed.
    void Bind(UEnhancedInputComponent* Component, const UInputAction* Action)
    {
        Component->BindAction(Action, ETriggerEvent::Started, this, &UInputEventRecorder::OnStarted);
        Component->BindAction(Action, ETriggerEvent::Triggered, this, &UInputEventRecorder::OnTriggered);
        Component->BindAction(Action, ETriggerEvent::Ongoing, this, &UInputEventRecorder::OnOngoing);
        Component->BindAction(Action, ETriggerEvent::Canceled, this, &UInputEventRecorder::OnCanceled);
        Component->BindAction(Action, ETriggerEvent::Completed, this, &UInputEventRecorder::OnCompleted);
    }
    // Returns the events gathered since the last call and leaves the list empty, so each check
    // covers just the steps since the one before.
    std::vector<std::string> Take() { return std::exchange(Events, {}); }

private:
    void Record(const char* Event, const FInputActionValue& Value)
    {
        // The prefix is the recorder's own object name, which FInputTestWorld::Record sets to the
        // action's name.
        std::string Line = std::string(*GetName()) + ":" + Event;
        if (bWithValues)
        {
            const FVector& Axes = Value.GetAxes();
            // %g drops trailing zeros, so 1.0 prints as 1 and expected strings can say (0,1). Z is
            // left out.
            Line += *FString::Printf("(%g,%g)", Axes.X, Axes.Y);
        }
        Events.push_back(Line);
    }
    void OnStarted(const FInputActionValue& Value) { Record("Started", Value); }
    void OnTriggered(const FInputActionValue& Value) { Record("Triggered", Value); }
    void OnOngoing(const FInputActionValue& Value) { Record("Ongoing", Value); }
    void OnCanceled(const FInputActionValue& Value) { Record("Canceled", Value); }
    void OnCompleted(const FInputActionValue& Value) { Record("Completed", Value); }
};

// Input warnings while it lives.
class FInputWarnings : public FOutputDevice
{
public:
    FInputWarnings() { FLogRouter::Get().AddOutputDevice(this); }
    ~FInputWarnings() override { FLogRouter::Get().RemoveOutputDevice(this); }
    // The log router holds this object's address, so a copy would be unregistered and yet try to
    // remove itself when destroyed.
    FInputWarnings(const FInputWarnings&) = delete;
    FInputWarnings& operator=(const FInputWarnings&) = delete;

    void Serialize(const char* Text, ELogVerbosity::Type Verbosity, const char* Category) override
    {
        // Takes exactly the Warning level in this one category; errors and other verbosities are
        // left out.
        if (Verbosity == ELogVerbosity::Warning && std::strcmp(Category, "LogInput") == 0)
        {
            Lines.push_back(Text);
        }
    }
    std::vector<std::string> Lines;
};

// A world with a local player whose controller (enhanced player input) possesses an AInputTestPawn.
struct FInputTestWorld : FWorldTestWorld
{
    APlayerController* Controller = nullptr;
    AInputTestPawn* Pawn = nullptr;
    UEnhancedInputLocalPlayerSubsystem* Subsystem = nullptr;

    // The order matters: the player input class must be chosen before SetPlayer, which creates the
    // player input, and the subsystem can be read only once the local player exists.
    FInputTestWorld()
    {
        Pawn = Spawn<AInputTestPawn>(FVector(0, 0, 90));
        Controller = Spawn<APlayerController>();
        Controller->OverridePlayerInputClass = UEnhancedPlayerInput::StaticClass();
        Controller->SetPlayer(AddLocalPlayer());
        Controller->Possess(Pawn);
        Subsystem = LocalPlayer->GetSubsystem<UEnhancedInputLocalPlayerSubsystem>();
    }

    // Gives null when the pawn has no input component or one of another class.
    UEnhancedInputComponent* GetInputComponent() const
    {
        return Cast<UEnhancedInputComponent>(Pawn->InputComponent.Get());
    }
    UInputAction* MakeAction(const char* Name, EInputActionValueType Type = EInputActionValueType::Boolean)
    {
        UInputAction* Action = NewObject<UInputAction>(Pawn, FName(Name));
        Action->ValueType = Type;
        return Action;
    }
    UInputMappingContext* MakeContext(const char* Name)
    {
        return NewObject<UInputMappingContext>(Pawn, FName(Name));
    }
    // Naming the recorder after the action is what gives its lines their prefix. Call it after
    // possession, since it binds on the pawn's input component.
    UInputEventRecorder* Record(const UInputAction* Action, bool bWithValues = false)
    {
        UInputEventRecorder* Recorder = NewObject<UInputEventRecorder>(Pawn, Action->GetFName());
        Recorder->bWithValues = bWithValues;
        Recorder->Bind(GetInputComponent(), Action);
        return Recorder;
    }
    // These three drop the result of InputKey, so a refused key shows only as a log warning; tests
    // of refusals call InputKey directly.
    void Press(const FKey& Key) { Controller->InputKey(Key, IE_Pressed, 1.0f, false); }
    void Release(const FKey& Key) { Controller->InputKey(Key, IE_Released, 0.0f, false); }
    // Amount is a movement and not a position: several moves before one step add up.
    void Move(const FKey& Axis, float Amount) { Controller->InputKey(Axis, IE_Axis, Amount, false); }
};
