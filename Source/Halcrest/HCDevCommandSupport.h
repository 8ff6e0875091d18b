// What the developer commands and demos share: the first player character, points in front of it, spawning of
// dummies and directors, named screenshots and the check that a name typed at the console stays under Saved/.
#pragma once

#include "Core/Rotator.h"
#include "Core/String.h"
#include "Core/Vector.h"
#include "World/ActorSpawnParameters.h"

class AHCDummyTarget;
class AHCEncounterDirector;
class AHCPlayerCharacter;
class UWorld;

// The first AHCPlayerCharacter of the world in the engine's actor order (actors being destroyed skipped),
// whoever controls it; null without a world or such a character.
AHCPlayerCharacter* GetFirstPlayerCharacter(UWorld* World);

// The first player character's location + forward × Forward + right × Side + (0, 0, -70); (0, 0, 0) without one.
// OutFacing, when given and there is a character, is its forward vector negated (pointing back at the player).
FVector PointNearFirstPlayer(UWorld* World, float Forward, float Side, FVector* OutFacing = nullptr);

AHCDummyTarget* SpawnDummyTarget(UWorld* World, const FVector& Location, const FRotator& Rotation,
                                 const FActorSpawnParameters& SpawnParameters = FActorSpawnParameters());

AHCEncounterDirector* SpawnEncounterDirector(UWorld* World,
                                             const FActorSpawnParameters& SpawnParameters = FActorSpawnParameters());

// Asks the next rendered frame for Saved/<Name>.png with the user interface hidden. A name that is not a plain
// file name (see IsPlainSavedName) is refused with a warning.
void TakeNamedScreenshot(const FString& Name, bool bShowUI = false);

// Whether Name, typed at the console, may name a file or folder directly under Saved/: not empty, not ".", no
// path separator, no "..", no control character, no drive or absolute path.
bool IsPlainSavedName(const FString& Name);
