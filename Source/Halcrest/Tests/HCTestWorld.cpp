// The scenarios' test world: built like a game world without a map, floored, stepped in 1/60 s frames.
#include "HCTestWorld.h"

#include "Core/CoreGlobals.h"
#include "HCPlayerCharacter.h"
#include "HCTestController.h"
#include "HCVitalsComponent.h"
#include "Object/GarbageCollection.h"
#include "Physics/BoxComponent.h"
#include "Physics/CollisionProfile.h"
#include "World/Engine.h"
#include "World/GameInstance.h"
#include "World/Level.h"
#include "World/LocalPlayer.h"
#include "World/World.h"

namespace
{
// Runs a game world by hand: the constructor creates it, begins play and lays a floor, Step
// advances it in fixed frames, and teardown removes any local player, destroys the world and
// collects garbage. Scenarios hold the fixture as a local variable, so the destructor cleans up
// when they return early. World doubles as the marker for a live fixture; Step and the spawn
// function use it unchecked and mustn't be called after teardown.
constexpr float FrameSeconds = 1.0f / 60.0f;
constexpr int32 SettleFrames = 5;
constexpr int32 SquadTeam = 1;

// A 2 km square box whose top surface is at z 0.
void BuildFloor(UWorld* World)
{
    AActor* FloorActor = World->SpawnActor<AActor>(FVector::ZeroVector, FRotator::ZeroRotator);
    UBoxComponent* Floor = NewTestBox(FloorActor, FName("Floor"));
    // Extents are half sizes: 100,000 cm to each side makes 2 km, and 50 cm up from a centre at z
    // -50 puts the top at 0.
    Floor->SetBoxExtent(FVector(100000.0, 100000.0, 50.0), true);
    Floor->SetCollisionProfileName(FCollisionProfile::BlockAll_ProfileName());
    Floor->SetWorldLocation(FVector(0.0, 0.0, -50.0));
    FloorActor->SetRootComponent(Floor);
    // Registered last, with size, profile and place already set, so the collision is created in
    // its final form.
    Floor->RegisterComponent();
}

FActorSpawnParameters AlwaysSpawn()
{
    FActorSpawnParameters Parameters;
    Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
    return Parameters;
}
}

FHCTestWorld::FHCTestWorld()
{
    World = GEngine->CreateGameWorldWithOwnInstance(FName("HCTestWorld"));
    GameInstance = World->GetGameInstance();
    const FURL DefaultURL;
    // The game mode is set before the actors are initialised, and play begins after both.
    World->SetGameMode(DefaultURL);
    World->InitializeActorsForPlay(DefaultURL, true);
    World->BeginPlay();
    BuildFloor(World);
}

FHCTestWorld MakeTestWorld()
{
    // The type can't be copied, so this has to return the temporary directly; it is built in the
    // caller's variable and its destructor runs once.
    return FHCTestWorld();
}

FHCTestWorld::~FHCTestWorld()
{
    DestroyTestWorld();
}

void FHCTestWorld::DestroyTestWorld()
{
    // Makes the explicit call at a scenario's end and the later one from the destructor work
    // together.
    if (World == nullptr)
    {
        return;
    }
    // Collection frees only what is marked, so the fixture marks the objects it made outside the world.
    if (LocalPlayer != nullptr)
    {
        // The player has to leave while the game instance still exists, so this comes before the
        // world is destroyed.
        GameInstance->RemoveLocalPlayer(LocalPlayer);
        LocalPlayer->MarkAsGarbage();
        LocalPlayer = nullptr;
    }
    GEngine->DestroyGameWorldWithOwnInstance(World);
    World = nullptr;
    GameInstance = nullptr;
    // Runs after the fixture has dropped its own pointers. Actor pointers a scenario still holds
    // are dangling from here on.
    CollectGarbage();
}

void FHCTestWorld::Step(int32 Frames)
{
    for (int32 Frame = 0; Frame < Frames; ++Frame)
    {
        // Gives each tick a frame number of its own, for code that compares frame numbers.
        ++GFrameCounter;
        // The step is fixed, so 60 frames are 1 s of world time however long they take to run.
        // Zero frames do nothing.
        World->Tick(LEVELTICK_All, FrameSeconds);
        // As the engine's frame does after its worlds: destroyed shots and effects go between frames.
        CollectGarbage();
    }
}

AHCPlayerCharacter* FHCTestWorld::SpawnTestPlayer(const FVector& At)
{
    const FTransform SpawnTransform(FRotator::ZeroRotator, At);
    AHCPlayerCharacter* Player = CastChecked<AHCPlayerCharacter>(
        World->SpawnActor(AHCPlayerCharacter::StaticClass(), &SpawnTransform, AlwaysSpawn()));
    AHCTestController* Controller = CastChecked<AHCTestController>(
        World->SpawnActor(AHCTestController::StaticClass(), nullptr, FActorSpawnParameters()));
    Controller->Possess(Player);
    // Set before the settling frames, so those 5 frames already run with the player in the squad's
    // team.
    Player->GetVitals()->TeamId = SquadTeam;
    Step(SettleFrames);
    return Player;
}

FString TestControllerClassName()
{
    return AHCTestController::StaticClass()->GetName();
}

UBoxComponent* NewTestBox(UObject* Outer, FName Name)
{
    return NewObject<UBoxComponent>(Outer, Name);
}
