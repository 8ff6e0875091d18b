// Enhanced player input: key events, the frame's mapping evaluation, trigger states and action events.
#include "Input/EnhancedPlayerInput.h"

#include "Input/EnhancedInputSubsystem.h"
#include "Input/InputLog.h"
#include "Input/InputMappingContext.h"
#include "World/LocalPlayer.h"
#include "World/PlayerController.h"

#include <cmath>

namespace
{
// Per axis, the value of larger magnitude; the first on a tie.
FVector CombineAxes(const FVector& Current, const FVector& Next)
{
    // Picks instead of adding, so two keys that both give 1 yield 1, not 2; 0.3 against -1 yields
    // -1.
    const auto Axis = [](double A, double B) { return std::abs(B) > std::abs(A) ? B : A; };
    return FVector(Axis(Current.X, Next.X), Axis(Current.Y, Next.Y), Axis(Current.Z, Next.Z));
}

// Compares the numeric values, so it relies on ETriggerState being declared from weakest to
// strongest.
ETriggerState Strongest(ETriggerState A, ETriggerState B)
{
    return static_cast<uint8>(A) > static_cast<uint8>(B) ? A : B;
}

const char* GetEventName(EInputEvent Event)
{
    switch (Event)
    {
    case IE_Pressed:
        return "press";
    case IE_Released:
        return "release";
    case IE_Repeat:
        return "repeat";
    case IE_DoubleClick:
        return "double click";
    case IE_Axis:
        return "axis movement";
    }
    return "event";
}
}

// Only records the event in the key's state and returns whether it was accepted; handlers run
// later, from ProcessInputStack. The last argument is ignored.
bool UEnhancedPlayerInput::InputKey(const FKey& Key, EInputEvent Event, float Amount, bool)
{
    if (!Key.IsValid())
    {
        UE_LOG(LogInput, Warning, "Ignored a key event for \"%s\": no key has that name", *Key.ToString());
        return false;
    }
    // A NaN added to AxisDelta would swallow every other movement of the frame, since NaN plus
    // anything stays NaN.
    if (!std::isfinite(Amount))
    {
        UE_LOG(LogInput, Warning, "Ignored a %s of %s: its amount is not a finite number", GetEventName(Event),
               *Key.ToString());
        return false;
    }
    const EKeyKind Kind = Key.GetKind();
    const bool bAxisEvent = Event == IE_Axis;
    // Axis events must go with Axis1D keys and the other events with buttons: a press of an axis
    // compares false with true and is refused, as is an axis event on a button. An Axis2D key
    // takes no events at all, because ReadKey builds its value from two other keys.
    if (Kind == EKeyKind::Axis2D || bAxisEvent != (Kind == EKeyKind::Axis1D))
    {
        UE_LOG(LogInput, Warning, "Ignored a %s of %s: %s", GetEventName(Event), *Key.ToString(),
               Kind == EKeyKind::Axis2D ? "it is read from MouseX and MouseY, which take the events"
               : bAxisEvent             ? "a button takes presses and releases"
                                        : "an axis takes axis events");
        return false;
    }
    // Looked up after the checks, so a refused event leaves no entry behind.
    FKeyState& State = FindOrAddKeyState(Key);
    switch (Event)
    {
    case IE_Pressed:
    case IE_DoubleClick:
        State.bDown = true;
        // Outlives a release in the same frame, so a press and release between two evaluations
        // still counts as a tap.
        State.bPressedThisFrame = true;
        break;
    case IE_Released:
        State.bDown = false;
        break;
    case IE_Repeat:
        break;
    case IE_Axis:
        // Summed, as several movements can arrive in one frame: 2 and then 3 read as 5. EndFrame
        // sets it back to zero.
        State.AxisDelta += Amount;
        break;
    }
    return true;
}

// Runs no handlers; the next ProcessInputStack sees the keys as up and works out the events. A key
// pressed since the last frame keeps bPressedThisFrame and so still counts as a tap.
void UEnhancedPlayerInput::FlushPressedKeys()
{
    for (FKeyState& State : KeyStates)
    {
        State.bDown = false;
    }
}

bool UEnhancedPlayerInput::IsKeyDown(const FKey& Key) const
{
    const FKeyState* State = FindKeyState(Key);
    return State != nullptr && State->bDown;
}

// Runs one input frame in a fixed order: forget dead objects, evaluate the mappings into one frame
// per action, add frames for actions that lost their mapping, fire the events, then clear the
// per-frame key data. Handlers run only after all mappings are evaluated, so a context added or
// removed by a handler counts from the next frame.
void UEnhancedPlayerInput::ProcessInputStack(const TArray<UInputComponent*>& InputStack, float DeltaTime)
{
    // Must come before the loop below, which reads ValueType through each remaining action.
    ActionStates.RemoveAll([](const FActionState& Entry) { return Entry.Action.Get() == nullptr; });
    TriggerMemories.RemoveAll([](const FTriggerMemoryEntry& Entry) { return Entry.Trigger.Get() == nullptr; });

    TArray<FActionFrame> Frames;
    EvaluateMappings(DeltaTime, Frames);
    // An action that was active and is no longer mapped (its context went) ends as if released.
    for (const FActionState& State : ActionStates)
    {
        const UInputAction* Action = State.Action.Get();
        const bool bEvaluated =
            Frames.ContainsByPredicate([Action](const FActionFrame& Frame) { return Frame.Action == Action; });
        // Actions already at None are skipped, as they have nothing to end.
        if (!bEvaluated && State.TriggerState != ETriggerState::None)
        {
            FActionFrame& Released = Frames.AddDefaulted_GetRef();
            Released.Action = Action;
            Released.Value = FInputActionValue(Action->ValueType, FVector::ZeroVector);
            Released.ValueAfterTaps = Released.Value;
        }
    }
    for (const FActionFrame& Frame : Frames)
    {
        FinishAction(Frame, DeltaTime, InputStack);
    }
    // Last, because the taps and axis sums must survive until the mappings have been read.
    EndFrame();
}

// Goes from the owning controller to its local player to the subsystem; a missing link gives null.
// EvaluateMappings then yields no frames, so actions still active are ended by ProcessInputStack.
UEnhancedInputLocalPlayerSubsystem* UEnhancedPlayerInput::GetSubsystem() const
{
    const APlayerController* Controller = Cast<APlayerController>(GetOuter());
    ULocalPlayer* Player = Controller != nullptr ? Controller->GetLocalPlayer() : nullptr;
    return Player != nullptr ? Player->GetSubsystem<UEnhancedInputLocalPlayerSubsystem>() : nullptr;
}

const UEnhancedPlayerInput::FKeyState* UEnhancedPlayerInput::FindKeyState(const FKey& Key) const
{
    return KeyStates.FindByPredicate([&Key](const FKeyState& State) { return State.Key == Key; });
}

// The reference points into KeyStates, so it should not be kept across another add or across
// EndFrame's removal.
UEnhancedPlayerInput::FKeyState& UEnhancedPlayerInput::FindOrAddKeyState(const FKey& Key)
{
    if (FKeyState* Found = KeyStates.FindByPredicate([&Key](const FKeyState& State) { return State.Key == Key; }))
    {
        return *Found;
    }
    FKeyState& Added = KeyStates.AddDefaulted_GetRef();
    Added.Key = Key;
    return Added;
}

UEnhancedPlayerInput::FActionState& UEnhancedPlayerInput::FindOrAddActionState(const UInputAction* Action)
{
    if (FActionState* Found =
            ActionStates.FindByPredicate([Action](const FActionState& State) { return State.Action.Get() == Action; }))
    {
        return *Found;
    }
    FActionState& Added = ActionStates.AddDefaulted_GetRef();
    Added.Action = Action;
    return Added;
}

// Turns recorded state into raw axes, with unused axes at zero. A key with no entry reads as zero.
// bCountTaps matters only for buttons.
FVector UEnhancedPlayerInput::ReadKey(const FKey& Key, bool bCountTaps) const
{
    const auto AxisDelta = [this](const FKey& Axis)
    {
        const FKeyState* State = FindKeyState(Axis);
        return State != nullptr ? static_cast<double>(State->AxisDelta) : 0.0;
    };
    switch (Key.GetKind())
    {
    case EKeyKind::Axis2D:
        // A MouseX sum of 3 and a MouseY sum of -2 read as (3, -2, 0).
        return FVector(AxisDelta(EKeys::MouseX), AxisDelta(EKeys::MouseY), 0.0);
    case EKeyKind::Axis1D:
        return FVector(AxisDelta(Key), 0.0, 0.0);
    case EKeyKind::Button:
        break;
    }
    const FKeyState* State = FindKeyState(Key);
    // For a button pressed and released within the frame, this is true with bCountTaps and false
    // without, which gives EvaluateMapping its "during" and "after" readings.
    const bool bActuated = State != nullptr && (State->bDown || (bCountTaps && State->bPressedThisFrame));
    return FVector(bActuated ? 1.0 : 0.0, 0.0, 0.0);
}

// Walks the contexts from highest priority down. A key read by one context is hidden from those
// below it, while several contexts can still feed the same action through different keys.
void UEnhancedPlayerInput::EvaluateMappings(float DeltaTime, TArray<FActionFrame>& OutFrames)
{
    UEnhancedInputLocalPlayerSubsystem* Subsystem = GetSubsystem();
    if (Subsystem == nullptr)
    {
        return;
    }
    TArray<FKey> ConsumedKeys;
    for (FAppliedInputContext& Applied : Subsystem->GetAppliedContexts())
    {
        // Pruned before the mappings are read, so a key that has been let go works again on its
        // next press.
        Applied.KeysIgnoredUntilRelease.RemoveAll([this](const FKey& Key) { return !IsKeyDown(Key); });
        // Kept apart from ConsumedKeys until the context is done, so one context can map the same
        // key to several actions.
        TArray<FKey> KeysReadHere;
        for (const FEnhancedActionKeyMapping& Mapping : Applied.Context->GetMappings())
        {
            const UInputAction* Action = Mapping.Action.Get();
            if (Action == nullptr || ConsumedKeys.Contains(Mapping.Key))
            {
                continue;
            }
            // Recorded before the ignore test: a key ignored here is still consumed and does not
            // leak to lower contexts.
            KeysReadHere.AddUnique(Mapping.Key);
            if (Applied.KeysIgnoredUntilRelease.Contains(Mapping.Key))
            {
                continue;
            }
            // All mappings of an action share one frame, so their values and states are combined
            // before any event fires.
            FActionFrame* Frame =
                OutFrames.FindByPredicate([Action](const FActionFrame& Entry) { return Entry.Action == Action; });
            if (Frame == nullptr)
            {
                Frame = &OutFrames.AddDefaulted_GetRef();
                Frame->Action = Action;
                Frame->Value = FInputActionValue(Action->ValueType, FVector::ZeroVector);
                Frame->ValueAfterTaps = Frame->Value;
            }
            EvaluateMapping(Mapping, DeltaTime, *Frame);
        }
        ConsumedKeys.Append(KeysReadHere);
    }
}

// Merges one mapping into its action's frame, keeping two results: one with taps counted as held
// and one with them released. FinishAction plays these in sequence, so a quick tap gives both its
// start and its end.
void UEnhancedPlayerInput::EvaluateMapping(const FEnhancedActionKeyMapping& Mapping, float DeltaTime,
                                           FActionFrame& Frame)
{
    const EInputActionValueType Type = Frame.Action->ValueType;
    const auto Evaluate = [&](bool bCountTaps, float StepSeconds, FInputActionValue& OutValue)
    {
        OutValue = Modify(Mapping.Modifiers, FInputActionValue(Type, ReadKey(Mapping.Key, bCountTaps)), StepSeconds);
        if (Mapping.Triggers.IsEmpty())
        {
            // With no triggers, any non-zero value counts as Triggered, in each frame it lasts.
            return OutValue.IsNonZero() ? ETriggerState::Triggered : ETriggerState::None;
        }
        return EvaluateTriggers(Mapping.Triggers, OutValue, StepSeconds);
    };

    FInputActionValue Value;
    const ETriggerState State = Evaluate(true, DeltaTime, Value);
    Frame.Value = FInputActionValue(Type, CombineAxes(Frame.Value.GetAxes(), Value.GetAxes()));
    Frame.MappingState = Strongest(Frame.MappingState, State);

    const FKeyState* KeyState = FindKeyState(Mapping.Key);
    const bool bTapped = KeyState != nullptr && KeyState->bPressedThisFrame && !KeyState->bDown;
    // A key that was not tapped gives the same result to both readings, so a held key keeps the
    // action going when another key of that action is only tapped.
    FInputActionValue ValueAfterTaps = Value;
    ETriggerState StateAfterTaps = State;
    if (bTapped)
    {
        Frame.bHasTappedKey = true;
        // Zero seconds, because the first pass has already spent the frame's time; trigger
        // memories would otherwise advance twice.
        StateAfterTaps = Evaluate(false, 0.0f, ValueAfterTaps);
    }
    Frame.ValueAfterTaps =
        FInputActionValue(Type, CombineAxes(Frame.ValueAfterTaps.GetAxes(), ValueAfterTaps.GetAxes()));
    Frame.MappingStateAfterTaps = Strongest(Frame.MappingStateAfterTaps, StateAfterTaps);
}

// Each modifier receives the previous one's output, so their order in the array matters. Modifiers
// that have gone are skipped.
FInputActionValue UEnhancedPlayerInput::Modify(const TArray<TObjectPtr<UInputModifier>>& Modifiers,
                                               FInputActionValue Value, float DeltaTime) const
{
    for (const TObjectPtr<UInputModifier>& Modifier : Modifiers)
    {
        if (const UInputModifier* Live = Modifier.Get())
        {
            Value = Live->ModifyRaw(Value, DeltaTime);
        }
    }
    return Value;
}

// The strongest state wins, so one satisfied trigger is enough. If every trigger in the list has
// gone, the result is None.
ETriggerState UEnhancedPlayerInput::EvaluateTriggers(const TArray<TObjectPtr<UInputTrigger>>& Triggers,
                                                     const FInputActionValue& Value, float DeltaTime)
{
    ETriggerState State = ETriggerState::None;
    for (const TObjectPtr<UInputTrigger>& Trigger : Triggers)
    {
        const UInputTrigger* Live = Trigger.Get();
        if (Live == nullptr)
        {
            continue;
        }
        // Memory is kept per trigger object and lasts between frames, which lets a trigger build
        // on earlier updates.
        FTriggerMemoryEntry* Entry = TriggerMemories.FindByPredicate(
            [Live](const FTriggerMemoryEntry& Candidate) { return Candidate.Trigger.Get() == Live; });
        if (Entry == nullptr)
        {
            Entry = &TriggerMemories.AddDefaulted_GetRef();
            Entry->Trigger = Live;
        }
        // Evaluated for every live trigger, even after one has reached Triggered, so that each
        // one's memory stays up to date.
        State = Strongest(State, Live->UpdateState(Value, DeltaTime, Entry->Memory));
    }
    return State;
}

// Applies the action's own modifiers and triggers to the merged value, then fires the events for
// the change of state since last frame.
void UEnhancedPlayerInput::FinishAction(const FActionFrame& Frame, float DeltaTime,
                                        const TArray<UInputComponent*>& InputStack)
{
    const UInputAction* Action = Frame.Action;
    const bool bOwnTriggers = !Action->Triggers.IsEmpty();
    const auto Settle = [&](const FInputActionValue& MappedValue, ETriggerState MappingState, float StepSeconds,
                            FInputActionValue& OutValue)
    {
        OutValue = Modify(Action->Modifiers, MappedValue, StepSeconds);
        // The action's own triggers replace the state found by the mappings; they are not combined
        // with it.
        return bOwnTriggers ? EvaluateTriggers(Action->Triggers, OutValue, StepSeconds) : MappingState;
    };

    const ETriggerState Previous = FindOrAddActionState(Action).TriggerState;
    FInputActionValue Value;
    ETriggerState State = Settle(Frame.Value, Frame.MappingState, DeltaTime, Value);
    RunEvents(Action, Previous, State, Value, InputStack);
    if (Frame.bHasTappedKey)
    {
        const ETriggerState Tapped = State;
        // The second step starts from the first step's state. For a tapped button with no triggers
        // or modifiers, None to Triggered fires Started and Triggered, then Triggered to None
        // fires Completed, all in one frame.
        State = Settle(Frame.ValueAfterTaps, Frame.MappingStateAfterTaps, 0.0f, Value);
        RunEvents(Action, Tapped, State, Value, InputStack);
    }
    // A handler may have made more actions known; find the entry again.
    FindOrAddActionState(Action).TriggerState = State;
}

// Derives the events from the two states and offers each to the component stack. None to None
// gives no events, so idle actions cost no handler calls.
void UEnhancedPlayerInput::RunEvents(const UInputAction* Action, ETriggerState From, ETriggerState To,
                                     const FInputActionValue& Value, const TArray<UInputComponent*>& InputStack) const
{
    TArray<ETriggerEvent> Events;
    if (From == ETriggerState::None && To != ETriggerState::None)
    {
        Events.Add(ETriggerEvent::Started);
    }
    if (To == ETriggerState::Triggered)
    {
        Events.Add(ETriggerEvent::Triggered);
    }
    else if (To == ETriggerState::Ongoing)
    {
        Events.Add(ETriggerEvent::Ongoing);
    }
    else if (From == ETriggerState::Triggered)
    {
        Events.Add(ETriggerEvent::Completed);
    }
    else if (From == ETriggerState::Ongoing)
    {
        Events.Add(ETriggerEvent::Canceled);
    }
    for (ETriggerEvent Event : Events)
    {
        // From the end of the array, so the last component hears the event first.
        for (int32 Index = InputStack.Num() - 1; Index >= 0; --Index)
        {
            const UInputComponent* Component = InputStack[Index];
            // Tested again for each event, since an earlier handler may have begun destroying a
            // component.
            if (Component == nullptr || Component->IsBeingDestroyed())
            {
                continue;
            }
            if (const auto* Enhanced = Cast<UEnhancedInputComponent>(Component))
            {
                Enhanced->RunHandlers(Action, Event, Value);
            }
            // Stops this event for the components below, even if the blocking one is not an
            // enhanced component. The next event starts from the top again.
            if (Component->bBlockInput)
            {
                break;
            }
        }
    }
}

void UEnhancedPlayerInput::EndFrame()
{
    for (FKeyState& State : KeyStates)
    {
        State.bPressedThisFrame = false;
        State.AxisDelta = 0.0f;
    }
    // Keeps only held keys; released keys and axes are dropped, because lookups treat a missing
    // entry as up with no movement.
    KeyStates.RemoveAll([](const FKeyState& State) { return !State.bDown; });
}
