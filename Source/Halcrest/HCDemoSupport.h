// What the gameplay demos and the showcase share: an encounter started at a boss point of their choosing, and a
// character or dummy made sturdier.
#pragma once

#include "Core/CoreTypes.h"
#include "Core/Vector.h"

class AHCEncounterDirector;
class UHCVitalsComponent;
class UWorld;

// A director set up before it begins play, so that it starts once, by hand: no start of its own, the boss at
// BossPoint, the given squad damage and loot seed (0 takes the clock); then StartEncounter. Null when the spawn
// fails.
AHCEncounterDirector* StartDemoEncounter(UWorld* World, const FVector& BossPoint, float SquadDpsPerMember = 0.0f,
                                         int64 LootSeed = 0);

// Sets the MaxHealth attribute through the owner's ability-system component and refills health and shield; vitals
// without an attribute set (an owner without an ability-system component) are left as they are.
void SetMaxHealthAndRefill(UHCVitalsComponent* Vitals, float MaxHealth);
