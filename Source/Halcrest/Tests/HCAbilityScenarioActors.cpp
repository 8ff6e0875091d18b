// The ability and talent scenarios' fixtures: team dummies, health plus shield, and the talent host.
#include "HCAbilityScenarioActors.h"

#include "HCDummyTarget.h"
#include "HCPlayerCharacter.h"
#include "HCTalentComponent.h"
#include "HCTestWorld.h"
#include "HCVitalsComponent.h"
#include "World/ActorSpawnParameters.h"
#include "World/World.h"

// Small builders for ability and talent scenarios, each working on a test world that is already
// playing. The dummy gets its team right after the spawn and no frame is stepped, while the talent
// host goes through SpawnTestPlayer, which steps 5 frames.
AHCDummyTarget* SpawnTeamDummy(FHCTestWorld& TestWorld, const FVector& At, int32 TeamId)
{
    const FTransform SpawnTransform(FRotator::ZeroRotator, At);
    AHCDummyTarget* Dummy = CastChecked<AHCDummyTarget>(
        TestWorld.World->SpawnActor(AHCDummyTarget::StaticClass(), &SpawnTransform, FActorSpawnParameters()));
    Dummy->GetVitals()->TeamId = TeamId;
    return Dummy;
}

// Adding the two makes a hit measurable without knowing how it was split: 50 off the shield and 25
// off the health show as 75.
float HealthAndShield(const AHCDummyTarget* Dummy)
{
    const UHCVitalsComponent* Vitals = Dummy->GetVitals();
    return Vitals->GetHealth() + Vitals->GetShield();
}

FHCTalentHost SpawnTalentHost(FHCTestWorld& TestWorld)
{
    FHCTalentHost Host;
    Host.Character = TestWorld.SpawnTestPlayer(FVector(0.0, 0.0, 120.0));
    // This component is made in addition to the one the character already has, so scenarios must
    // use Host.Talents and not Character->GetTalents().
    Host.Talents = NewObject<UHCTalentComponent>(Host.Character, FName("ScenarioTalents"));
    Host.Talents->RegisterComponent();
    return Host;
}
