// The project's launch settings from Config/Halcrest.json: the default map, the game mode class and the values
// the game sets its console variables to.
#pragma once

#include "Core/Array.h"
#include "Core/String.h"

struct FProjectConsoleVariable
{
    FString Name;
    FString Value;
};

struct FProjectSettings
{
    FString DefaultMap = "Foundry";
    // The class name of every game world's game mode; empty leaves the engine's base game mode.
    FString GameModeClass;
    // "ConsoleVariables": {"name": value, ...}, applied before the command line's commands, in name order.
    TArray<FProjectConsoleVariable> ConsoleVariables;
};

// Reads the settings; a missing or malformed file logs a Warning and leaves the defaults.
FProjectSettings LoadProjectSettings();
