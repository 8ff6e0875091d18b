// Scenario fixtures of the ability and talent scenarios: dummies in a team, a talent host, health plus shield.
#pragma once

#include "Core/CoreTypes.h"
#include "Core/Vector.h"

class AHCDummyTarget;
class AHCPlayerCharacter;
class UHCTalentComponent;
struct FHCTestWorld;

// A dummy at At with zero rotation, default spawn parameters and the team; the caller steps the world.
AHCDummyTarget* SpawnTeamDummy(FHCTestWorld& TestWorld, const FVector& At, int32 TeamId);

// The dummy's health plus shield.
float HealthAndShield(const AHCDummyTarget* Dummy);

// The talent host: a settled test player and a new talent component made on it and registered, which loads the
// tree of the player's class as it begins play.
struct FHCTalentHost
{
    AHCPlayerCharacter* Character = nullptr;
    UHCTalentComponent* Talents = nullptr;
};
FHCTalentHost SpawnTalentHost(FHCTestWorld& TestWorld);
