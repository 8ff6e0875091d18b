// UInputMappingContext: a set of key-to-action mappings that a local player applies with a priority.
#pragma once

#include "Core/Array.h"
#include "Input/InputAction.h"
#include "Input/Keys.h"
#include "Object/Object.h"
#include "Object/ObjectPtr.h"

// One key feeding one action, through the mapping's modifiers (in order) and triggers.
struct FEnhancedActionKeyMapping
{
    TObjectPtr<const UInputAction> Action;
    FKey Key;
    TArray<TObjectPtr<UInputModifier>> Modifiers;
    TArray<TObjectPtr<UInputTrigger>> Triggers;
};

class UInputMappingContext : public UObject
{
    GENERATED_BODY(UInputMappingContext, UObject)

public:
    // Adds a mapping of Key to Action and returns it, for its modifiers and triggers; the reference is good until
    // the next mapping is added. An unknown key or no action is refused with a warning and maps nothing (the
    // returned mapping is then a scratch one that no input reads).
    FEnhancedActionKeyMapping& MapKey(const UInputAction* Action, FKey ToKey);
    // Removes every mapping of Key to Action.
    void UnmapKey(const UInputAction* Action, FKey Key);
    const TArray<FEnhancedActionKeyMapping>& GetMappings() const { return Mappings; }

private:
    TArray<FEnhancedActionKeyMapping> Mappings;
    FEnhancedActionKeyMapping RefusedMapping;
};
