// The demos' encounter start and vitals refill.
#include "HCDemoSupport.h"

#include "HCAttributeSet.h"
#include "HCDevCommandSupport.h"
#include "HCEncounterDirector.h"
#include "HCVitalsComponent.h"
#include "World/ActorSpawnParameters.h"

// Starts a configured boss encounter and toughens a character for demos. The director's
// construction is deferred so that its settings are in place before it begins play.
AHCEncounterDirector* StartDemoEncounter(UWorld* World, const FVector& BossPoint, float SquadDpsPerMember,
                                         int64 LootSeed)
{
    FActorSpawnParameters Parameters;
    Parameters.bDeferConstruction = true;
    AHCEncounterDirector* Director = SpawnEncounterDirector(World, Parameters);
    if (Director == nullptr)
    {
        return nullptr;
    }
    Director->bAutoStart = false;
    Director->bHasBossPoint = true;
    Director->BossPoint = BossPoint;
    Director->SquadDpsPerMember = SquadDpsPerMember;
    Director->LootSeed = LootSeed;
    // Every setting must be made before this call, and StartEncounter must follow it, on a fully
    // spawned director.
    Director->FinishSpawning(FTransform::Identity);
    Director->StartEncounter();
    return Director;
}

void SetMaxHealthAndRefill(UHCVitalsComponent* Vitals, float MaxHealth)
{
    if (UHCAttributeSet* Attributes = Vitals != nullptr ? Vitals->GetAttributes() : nullptr)
    {
        // The new maximum goes in first, because the refill fills up to whatever maximum is then
        // set.
        Attributes->SetMaxHealth(MaxHealth);
        Attributes->ResetVitalsToMax();
    }
}
