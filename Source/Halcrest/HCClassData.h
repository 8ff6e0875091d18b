// The class data file: a class kit's numbers for the rules library and each ability's name and effect object.
#pragma once

#include "Core/Array.h"
#include "Core/Json.h"
#include "Core/String.h"
#include "HalcrestCore/AbilityKit.h"

// One slot of a loaded class: what the HUD shows and what the ability does.
struct FHCAbilityEntry
{
    FString Name;
    // The ability's "effect" object, read at every use; null when the file gives none.
    TSharedPtr<FJsonObject> Effect;
};

// A class file read into its record and entries, slot by slot.
struct FHCClassData
{
    HalcrestCore::ClassDef Definition;
    TArray<FHCAbilityEntry> Entries;
};

// The record before any class is loaded: class 0, resource 100 regenerating 5 per second, no abilities.
HalcrestCore::ClassDef MakeDefaultClassDef();

// Reads a class file's top object with the keys' defaults. Ability elements that are not objects are skipped,
// so slots stay in file order among the abilities that are.
FHCClassData ReadClassData(const FJsonObject& Root);
