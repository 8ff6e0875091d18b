// UInputAction: something the player can do ("Move", "Jump"), with the type of value its keys give it.
#pragma once

#include "Core/Array.h"
#include "Input/InputActionValue.h"
#include "Input/InputModifiers.h"
#include "Input/InputTriggers.h"
#include "Object/Object.h"
#include "Object/ObjectPtr.h"

// Made with NewObject (its name is the action's name); mapping contexts map keys to it and enhanced input
// components bind handlers to its events. The action's own modifiers and triggers apply after those of the
// mappings, to the combined value of all its keys.
class UInputAction : public UObject
{
    GENERATED_BODY(UInputAction, UObject)

public:
    EInputActionValueType ValueType = EInputActionValueType::Boolean;
    TArray<TObjectPtr<UInputModifier>> Modifiers;
    TArray<TObjectPtr<UInputTrigger>> Triggers;
};
