// UEnhancedInputComponent: an input component whose handlers are bound to the events of input actions.
#pragma once

#include "Core/Array.h"
#include "Core/Delegate.h"
#include "Input/InputAction.h"
#include "Input/InputActionValue.h"
#include "Object/ObjectPtr.h"
#include "World/InputComponent.h"

// What happened to an action this frame, from its trigger state last frame and now:
//   None -> Ongoing: Started, then Ongoing  None -> Triggered: Started, then Triggered
//   Ongoing -> Triggered, Triggered -> Triggered: Triggered
//   Ongoing -> Ongoing, Triggered -> Ongoing: Ongoing
//   Ongoing -> None: Canceled            Triggered -> None: Completed
enum class ETriggerEvent : uint8
{
    None,
    Triggered,
    Started,
    Ongoing,
    Canceled,
    Completed,
};

DECLARE_DELEGATE_OneParam(FEnhancedInputActionHandler, const FInputActionValue&, ActionValue);

// One handler bound to one event of one action.
struct FEnhancedInputActionEventBinding
{
    TObjectPtr<const UInputAction> Action;
    ETriggerEvent TriggerEvent = ETriggerEvent::None;
    FEnhancedInputActionHandler Handler;
};

// Handlers run in the order they were bound; a handler of a destroyed object never runs.
class UEnhancedInputComponent : public UInputComponent
{
    GENERATED_BODY(UEnhancedInputComponent, UInputComponent)

public:
    // Binds Object->Function (taking the action's value, or nothing) to TriggerEvent of Action. No action or the
    // None event binds nothing (a warning) and returns a scratch binding that never runs.
    template <typename UserClass>
    FEnhancedInputActionEventBinding& BindAction(const UInputAction* Action, ETriggerEvent TriggerEvent,
                                                 UserClass* Object,
                                                 void (UserClass::*Function)(const FInputActionValue&))
    {
        FEnhancedInputActionHandler Handler;
        Handler.BindUObject(Object, Function);
        return AddBinding(Action, TriggerEvent, std::move(Handler));
    }
    template <typename UserClass>
    FEnhancedInputActionEventBinding& BindAction(const UInputAction* Action, ETriggerEvent TriggerEvent,
                                                 UserClass* Object, void (UserClass::*Function)())
    {
        FEnhancedInputActionHandler Handler;
        Handler.BindWeakLambda(Object, [Object, Function](const FInputActionValue&) { (Object->*Function)(); });
        return AddBinding(Action, TriggerEvent, std::move(Handler));
    }

    // Runs the handlers bound to Event of Action with Value.
    void RunHandlers(const UInputAction* Action, ETriggerEvent Event, const FInputActionValue& Value) const;

private:
    FEnhancedInputActionEventBinding& AddBinding(const UInputAction* Action, ETriggerEvent TriggerEvent,
                                                 FEnhancedInputActionHandler Handler);

    TArray<FEnhancedInputActionEventBinding> Bindings;
    FEnhancedInputActionEventBinding RefusedBinding;
};
