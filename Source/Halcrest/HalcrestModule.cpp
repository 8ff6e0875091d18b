// Registers the game module (the project "Halcrest") and the rules library with the engine's module manager.
#include "Core/ModuleManager.h"

IMPLEMENT_PRIMARY_GAME_MODULE(FDefaultGameModuleImpl, Halcrest, "Halcrest");
IMPLEMENT_MODULE(FDefaultModuleImpl, HalcrestCore);
