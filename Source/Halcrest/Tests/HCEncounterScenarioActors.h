// Encounter fixtures: a director that waits to be started by hand, and squad dummies that can take a long fight.
#pragma once

#include "Core/Vector.h"

class AHCDummyTarget;
class AHCEncounterDirector;
struct FHCTestWorld;

// An encounter director spawned deferred, so that it begins play with bAutoStart clear and never starts on its
// own; its boss will stand on BossPoint. Not started.
AHCEncounterDirector* SpawnHandStartedDirector(FHCTestWorld& TestWorld, const FVector& BossPoint);

// A dummy of the squad (team 1) at At with MaxHealth, full, after the dummy's settling frames.
AHCDummyTarget* SpawnSquadDummy(FHCTestWorld& TestWorld, const FVector& At, float MaxHealth);
