// The project's launch settings from Config/Halcrest.json: the default map and the game mode class.
#pragma once

#include "Core/String.h"

struct FProjectSettings
{
    FString DefaultMap = "Foundry";
    // The class name of every game world's game mode; empty leaves the engine's base game mode.
    FString GameModeClass;
};

// Reads the settings; a missing or malformed file logs a Warning and leaves the defaults.
FProjectSettings LoadProjectSettings();
