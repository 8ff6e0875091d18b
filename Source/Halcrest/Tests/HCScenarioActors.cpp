// Scenario fixtures: a dummy target without a head bonus, its health raised, and a test player with a steady rifle.
#include "HCScenarioActors.h"

#include "Abilities/AbilitySystemComponent.h"
#include "HCAttributeSet.h"
#include "HCDummyTarget.h"
#include "HCPlayerCharacter.h"
#include "HCScenarioWeapons.h"
#include "HCTestController.h"
#include "HCTestWorld.h"
#include "HCVitalsComponent.h"
#include "World/ActorSpawnParameters.h"
#include "World/World.h"

namespace
{
// Spawns the target and the shooter that scenarios need, sets them up and then steps a few frames,
// so both spawn functions move the world's clock. Toughening a dummy is a separate step that works
// through its ability system and attribute set and steps nothing.
constexpr int32 DummySettleFrames = 2;
constexpr int32 PlayerSettleFrames = 5;

// Spawns even where the place is already occupied. Otherwise a blocked spawn could return null,
// which CastChecked doesn't accept.
FActorSpawnParameters AlwaysSpawn()
{
    FActorSpawnParameters Parameters;
    Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
    return Parameters;
}
}

AHCDummyTarget* SpawnTestDummy(FHCTestWorld& TestWorld, const FVector& At)
{
    const FTransform SpawnTransform(FRotator::ZeroRotator, At);
    AHCDummyTarget* Dummy = CastChecked<AHCDummyTarget>(
        TestWorld.World->SpawnActor(AHCDummyTarget::StaticClass(), &SpawnTransform, FActorSpawnParameters()));
    // With a multiplier of 1 a hit on the head does the same damage as one on the body, so
    // scenarios needn't care where a shot lands.
    Dummy->GetVitals()->HeadMultiplier = 1.0f;
    TestWorld.Step(DummySettleFrames);
    return Dummy;
}

void RefillDummyWithMaxHealth(AHCDummyTarget* Dummy, float MaxHealth)
{
    // The maximum has to be raised before the refill, because ResetVitalsToMax fills up to
    // whatever maximum is set at that moment.
    Dummy->GetAbilitySystemComponent()->SetNumericAttributeBase(UHCAttributeSet::GetMaxHealthAttribute(), MaxHealth);
    Dummy->GetVitals()->GetAttributes()->ResetVitalsToMax();
}

AHCPlayerCharacter* SpawnArmedTestPlayer(FHCTestWorld& TestWorld, const FVector& At)
{
    const FTransform SpawnTransform(FRotator::ZeroRotator, At);
    AHCPlayerCharacter* Player = CastChecked<AHCPlayerCharacter>(
        TestWorld.World->SpawnActor(AHCPlayerCharacter::StaticClass(), &SpawnTransform, AlwaysSpawn()));
    AHCTestController* Controller = CastChecked<AHCTestController>(
        TestWorld.World->SpawnActor(AHCTestController::StaticClass(), nullptr, FActorSpawnParameters()));
    Controller->Possess(Player);

    // The rifle is applied before the settling frames, so the player's first 5 frames already run
    // with it.
    ArmWithDefinition(Player, MakeSteadyRifle());
    TestWorld.Step(PlayerSettleFrames);
    return Player;
}
