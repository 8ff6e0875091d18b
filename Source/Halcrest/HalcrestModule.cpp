// Registers the game module (the project "Halcrest") and the rules library with the engine's module manager, and
// names the build target.
#include "Core/ModuleManager.h"
#include "Core/TargetName.h"

IMPLEMENT_PRIMARY_GAME_MODULE(FDefaultGameModuleImpl, Halcrest, "Halcrest");
IMPLEMENT_MODULE(FDefaultModuleImpl, HalcrestCore);
IMPLEMENT_TARGET_NAME_REGISTRATION("Halcrest");
