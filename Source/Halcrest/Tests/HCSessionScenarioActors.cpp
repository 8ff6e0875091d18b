// Play-session and HUD fixtures.
#include "HCSessionScenarioActors.h"

#include "HCGameMode.h"
#include "HCPlayerCharacter.h"
#include "HCPlaySession.h"
#include "HCTestController.h"
#include "HCTestWorld.h"
#include "Physics/BoxComponent.h"
#include "Physics/CollisionProfile.h"
#include "World/ActorIterator.h"
#include "World/World.h"

namespace
{
AActor* SpawnBlock(FHCTestWorld& TestWorld, const FVector& Location, const FVector& Extent, FName Name)
{
    AActor* Block = TestWorld.World->SpawnActor<AActor>(Location, FRotator::ZeroRotator);
    UBoxComponent* Box = NewTestBox(Block, Name);
    Box->SetBoxExtent(Extent, true);
    Box->SetCollisionProfileName(FCollisionProfile::BlockAll_ProfileName());
    Box->SetWorldLocation(Location);
    Block->SetRootComponent(Box);
    Box->RegisterComponent();
    return Block;
}
}

AActor* SpawnCoverBlock(FHCTestWorld& TestWorld, const FVector& Location, const FVector& Extent)
{
    return SpawnBlock(TestWorld, Location, Extent, FName("Cover"));
}

AActor* SpawnRoomWall(FHCTestWorld& TestWorld, const FVector& Location, const FVector& Extent)
{
    return SpawnBlock(TestWorld, Location, Extent, FName("Wall"));
}

int32 CountPlaySessions(const UWorld* World)
{
    int32 Count = 0;
    for (TActorIterator<AHCPlaySession> It(World); It; ++It)
    {
        ++Count;
    }
    return Count;
}

AHCGameMode* SpawnTestGameMode(UWorld* World)
{
    return CastChecked<AHCGameMode>(World->SpawnActor(AHCGameMode::StaticClass(), nullptr, FActorSpawnParameters()));
}

AHCTestController* SpawnTestController(UWorld* World, const FActorSpawnParameters& SpawnParameters)
{
    AActor* Spawned = World->SpawnActor(AHCTestController::StaticClass(), nullptr, SpawnParameters);
    return Spawned != nullptr ? CastChecked<AHCTestController>(Spawned) : nullptr;
}

AHCPlayerCharacter* SpawnSessionHuman(FHCTestWorld& TestWorld, const FVector& At)
{
    const FTransform Transform(FRotator::ZeroRotator, At);
    FActorSpawnParameters Parameters;
    Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
    AHCPlayerCharacter* Human = CastChecked<AHCPlayerCharacter>(
        TestWorld.World->SpawnActor(AHCPlayerCharacter::StaticClass(), &Transform, Parameters));
    if (AHCTestController* Controller = SpawnTestController(TestWorld.World, FActorSpawnParameters()))
    {
        Controller->Possess(Human);
    }
    return Human;
}
