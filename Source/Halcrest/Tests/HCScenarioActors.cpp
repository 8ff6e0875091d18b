// Scenario fixtures: a dummy target without a head bonus, and a test player with a steady rifle.
#include "HCScenarioActors.h"

#include "HCDummyTarget.h"
#include "HCPlayerCharacter.h"
#include "HCTestController.h"
#include "HCTestWorld.h"
#include "HCVitalsComponent.h"
#include "HCWeaponComponent.h"
#include "World/ActorSpawnParameters.h"
#include "World/World.h"

namespace
{
constexpr int32 DummySettleFrames = 2;
constexpr int32 PlayerSettleFrames = 5;

FActorSpawnParameters AlwaysSpawn()
{
    FActorSpawnParameters Parameters;
    Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
    return Parameters;
}

// The "TestRifle" that shoots exactly along the aim and never kicks.
FHCWeaponDefinition MakeSteadyTestRifle()
{
    FHCWeaponDefinition Definition;
    Definition.SpreadBaseDeg = 0.0f;
    Definition.SpreadPerShotDeg = 0.0f;
    Definition.SpreadMaxDeg = 0.0f;
    Definition.RecoilKicks = {FVector2D(0.0, 0.0)};
    return Definition;
}
}

AHCDummyTarget* SpawnTestDummy(FHCTestWorld& TestWorld, const FVector& At)
{
    const FTransform SpawnTransform(FRotator::ZeroRotator, At);
    AHCDummyTarget* Dummy = CastChecked<AHCDummyTarget>(
        TestWorld.World->SpawnActor(AHCDummyTarget::StaticClass(), &SpawnTransform, FActorSpawnParameters()));
    Dummy->GetVitals()->HeadMultiplier = 1.0f;
    TestWorld.Step(DummySettleFrames);
    return Dummy;
}

AHCPlayerCharacter* SpawnArmedTestPlayer(FHCTestWorld& TestWorld, const FVector& At)
{
    const FTransform SpawnTransform(FRotator::ZeroRotator, At);
    AHCPlayerCharacter* Player = CastChecked<AHCPlayerCharacter>(
        TestWorld.World->SpawnActor(AHCPlayerCharacter::StaticClass(), &SpawnTransform, AlwaysSpawn()));
    AHCTestController* Controller = CastChecked<AHCTestController>(
        TestWorld.World->SpawnActor(AHCTestController::StaticClass(), nullptr, FActorSpawnParameters()));
    Controller->Possess(Player);

    UHCWeaponComponent* Weapon = Player->GetWeapon();
    Weapon->Definition = MakeSteadyTestRifle();
    Weapon->ApplyDefinition();
    TestWorld.Step(PlayerSettleFrames);
    return Player;
}
