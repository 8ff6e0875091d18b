// Encounter fixtures: the hand-started director and the squad's dummies.
#include "HCEncounterScenarioActors.h"

#include "HCDummyTarget.h"
#include "HCEncounterDirector.h"
#include "HCScenarioActors.h"
#include "HCTestWorld.h"
#include "HCVitalsComponent.h"
#include "World/World.h"

// Prepares the two sides of a boss fight without starting it: a director whose settings are
// written between the deferred spawn and FinishSpawning, which is when it begins play, and dummies
// built on SpawnTestDummy and then given a team and a larger health pool.
AHCEncounterDirector* SpawnHandStartedDirector(FHCTestWorld& TestWorld, const FVector& BossPoint)
{
    AHCEncounterDirector* Director = TestWorld.World->SpawnActorDeferred<AHCEncounterDirector>(
        AHCEncounterDirector::StaticClass(), FTransform::Identity);
    Director->bAutoStart = false;
    Director->bHasBossPoint = true;
    Director->BossPoint = BossPoint;
    Director->FinishSpawning(FTransform::Identity);
    return Director;
}

AHCDummyTarget* SpawnSquadDummy(FHCTestWorld& TestWorld, const FVector& At, float MaxHealth)
{
    AHCDummyTarget* Dummy = SpawnTestDummy(TestWorld, At);
    Dummy->GetVitals()->TeamId = 1;
    // Follows the 2 settling frames inside SpawnTestDummy, so the dummy enters the fight full at
    // the new maximum.
    RefillDummyWithMaxHealth(Dummy, MaxHealth);
    return Dummy;
}
