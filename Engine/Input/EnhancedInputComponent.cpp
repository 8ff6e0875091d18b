// Enhanced input components: their bindings and running them.
#include "Input/EnhancedInputComponent.h"

#include "Input/InputLog.h"

// Stores handlers in one array, in binding order, and runs those whose action and event both
// match. Both BindAction templates wrap their function in a delegate and end in AddBinding, the
// one place that refuses bad requests. RunHandlers is then called with each event and the action's
// value.
FEnhancedInputActionEventBinding& UEnhancedInputComponent::AddBinding(const UInputAction* Action,
                                                                      ETriggerEvent TriggerEvent,
                                                                      FEnhancedInputActionHandler Handler)
{
    if (Action == nullptr || TriggerEvent == ETriggerEvent::None)
    {
        UE_LOG(LogInput, Warning, "%s cannot bind a handler %s", *GetName(),
               Action == nullptr ? "to an action that does not exist" : "to the None event");
        // Reset on each refusal, so nothing written through an earlier refused reference remains.
        // It lies outside Bindings, so RunHandlers does not see it.
        RefusedBinding = FEnhancedInputActionEventBinding();
        return RefusedBinding;
    }
    FEnhancedInputActionEventBinding& Binding = Bindings.AddDefaulted_GetRef();
    Binding.Action = Action;
    Binding.TriggerEvent = TriggerEvent;
    Binding.Handler = std::move(Handler);
    return Binding;
}

void UEnhancedInputComponent::RunHandlers(const UInputAction* Action, ETriggerEvent Event,
                                          const FInputActionValue& Value) const
{
    // A handler may bind more handlers (or clear them): run the ones bound when the event arrived, by index.
    const int32 Count = Bindings.Num();
    for (int32 Index = 0; Index < Count && Index < Bindings.Num(); ++Index)
    {
        const FEnhancedInputActionEventBinding& Binding = Bindings[Index];
        if (Binding.Action.Get() == Action && Binding.TriggerEvent == Event)
        {
            // Copied because the handler may bind more while it runs; growing the array could move
            // or free the delegate being executed.
            const FEnhancedInputActionHandler Handler = Binding.Handler;
            Handler.ExecuteIfBound(Value);
        }
    }
}
