// Play-session and HUD fixtures.
#include "HCSessionScenarioActors.h"

#include "HCGameMode.h"
#include "HCPlayerCharacter.h"
#include "HCPlayerController.h"
#include "HCPlaySession.h"
#include "HCTestController.h"
#include "HCTestWorld.h"
#include "Physics/BoxComponent.h"
#include "Physics/CollisionProfile.h"
#include "World/ActorIterator.h"
#include "World/Engine.h"
#include "World/GameInstance.h"
#include "World/LocalPlayer.h"
#include "World/World.h"

namespace
{
// Builds what play-session and HUD scenarios need in a test world: blocking boxes, a game mode, a
// human with a plain controller, and a real local player with input. Both kinds of block come from
// one helper, which sizes, places and roots the box before registering it, so that it enters the
// world complete. None of the functions steps a frame.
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
    // Counted by walking the world's actors, so a session left over from an earlier start shows up
    // as a second one.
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
    // The null test comes first because CastChecked doesn't accept null; callers that expect a
    // refused spawn can then test the result.
    return Spawned != nullptr ? CastChecked<AHCTestController>(Spawned) : nullptr;
}

AHCPlayerCharacter* SpawnSessionHuman(FHCTestWorld& TestWorld, const FVector& At)
{
    const FTransform Transform(FRotator::ZeroRotator, At);
    FActorSpawnParameters Parameters;
    // The human appears even when something already stands at At, so the cast below doesn't meet a
    // null from a blocked spot.
    Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
    AHCPlayerCharacter* Human = CastChecked<AHCPlayerCharacter>(
        TestWorld.World->SpawnActor(AHCPlayerCharacter::StaticClass(), &Transform, Parameters));
    // If the controller can't be spawned, the human is still returned, but without a controller.
    if (AHCTestController* Controller = SpawnTestController(TestWorld.World, FActorSpawnParameters()))
    {
        Controller->Possess(Human);
    }
    return Human;
}

AHCPlayerController* SpawnLocalTestPlayer(FHCTestWorld& TestWorld, AHCPlayerCharacter*& OutPawn, FString& OutError)
{
    // Both failure paths return before OutPawn is written, so the caller must look at the result
    // or OutError before using the pawn.
    if (TestWorld.GameInstance == nullptr)
    {
        OutError = TEXT("the test world has no game instance");
        return nullptr;
    }
    // Its outer is the engine and not the world, so destroying the world doesn't take it along.
    ULocalPlayer* LocalPlayer = NewObject<ULocalPlayer>(GEngine);
    if (TestWorld.GameInstance->AddLocalPlayer(LocalPlayer, INDEX_NONE) == INDEX_NONE)
    {
        OutError = TEXT("the game instance refused the local player");
        return nullptr;
    }
    // Recorded once the game instance has accepted it, because DestroyTestWorld removes the player
    // from the instance and marks it for collection through this pointer.
    TestWorld.LocalPlayer = LocalPlayer;
    FActorSpawnParameters Always;
    Always.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
    const FTransform At(FRotator::ZeroRotator, FVector(0.0, 0.0, 90.0));
    OutPawn = CastChecked<AHCPlayerCharacter>(
        TestWorld.World->SpawnActor(AHCPlayerCharacter::StaticClass(), &At, Always));
    AHCPlayerController* Controller = CastChecked<AHCPlayerController>(
        TestWorld.World->SpawnActor(AHCPlayerController::StaticClass(), nullptr, Always));
    // The order matters: the input system belongs to the local player, so SetPlayer comes before
    // InitInputSystem, and the pawn is possessed after both.
    Controller->SetPlayer(LocalPlayer);
    Controller->InitInputSystem();
    Controller->Possess(OutPawn);
    // Runs the pawn's client-side restart by hand, which is where a locally controlled pawn sets
    // up its input.
    OutPawn->PawnClientRestart();
    return Controller;
}
