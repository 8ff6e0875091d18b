// Spawning the weapon scenarios' player characters and walls.
#include "HCWeaponScenarioActors.h"

#include "HCPlayerCharacter.h"
#include "HCTestController.h"
#include "HCTestWorld.h"
#include "Physics/BoxComponent.h"
#include "World/World.h"

// Places a possessed player and a wall for shooting scenarios, reporting a failed spawn as null
// instead of asserting. Neither function steps a frame, so the caller decides when things settle.
AHCPlayerCharacter* SpawnPlayerAt(FHCTestWorld& TestWorld, const FVector& At)
{
    AHCPlayerCharacter* Player = TestWorld.World->SpawnActor<AHCPlayerCharacter>(At, FRotator::ZeroRotator);
    if (Player == nullptr)
    {
        return nullptr;
    }
    AHCTestController* Controller = TestWorld.World->SpawnActor<AHCTestController>();
    if (Controller == nullptr)
    {
        // Keeps a failed call from leaving an uncontrolled character in the world.
        Player->Destroy();
        return nullptr;
    }
    Controller->Possess(Player);
    return Player;
}

AActor* SpawnTestWall(FHCTestWorld& TestWorld, double X)
{
    AActor* Wall = TestWorld.World->SpawnActor<AActor>();
    if (Wall == nullptr)
    {
        return nullptr;
    }
    UBoxComponent* Box = NewTestBox(Wall, TEXT("Wall"));
    // Half sizes: the wall is 40 cm thick, 1000 cm wide and 600 cm high.
    Box->SetBoxExtent(FVector(20, 500, 300));
    Box->SetCollisionProfileName(TEXT("BlockAll"));
    Wall->SetRootComponent(Box);
    Box->RegisterComponent();
    // Moved after the box has become the root, because an actor without a root component has no
    // place to set.
    Wall->SetActorLocation(FVector(X, 0, 100));
    return Wall;
}
