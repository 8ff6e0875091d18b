// Play-session and HUD fixtures: blocks and walls, the standard human, the test controller, sessions, game modes
// and a local player.
#pragma once

#include "Core/String.h"
#include "Core/Vector.h"

class AHCGameMode;
class AHCPlayerController;
class AHCPlayerCharacter;
class AHCTestController;
class AActor;
class UWorld;
struct FActorSpawnParameters;
struct FHCTestWorld;

// A bare actor whose root is a "BlockAll" box named "Cover" with half extents Extent, at Location.
AActor* SpawnCoverBlock(FHCTestWorld& TestWorld, const FVector& Location, const FVector& Extent);
// The same with a box named "Wall".
AActor* SpawnRoomWall(FHCTestWorld& TestWorld, const FVector& Location, const FVector& Extent);

// The number of play sessions in the world.
int32 CountPlaySessions(const UWorld* World);

// An AHCGameMode with default parameters, begun at its spawn.
AHCGameMode* SpawnTestGameMode(UWorld* World);

// An AHCTestController without location or rotation; null when the spawn fails.
AHCTestController* SpawnTestController(UWorld* World, const FActorSpawnParameters& SpawnParameters);

// A player character at At with the zero rotation, possessed by a test controller (the session's human); no frames
// are stepped and no team is set.
AHCPlayerCharacter* SpawnSessionHuman(FHCTestWorld& TestWorld, const FVector& At);

// A local player with an AHCPlayerController possessing a player character at (0, 0, 90); null with OutError when
// the world cannot host one.
AHCPlayerController* SpawnLocalTestPlayer(FHCTestWorld& TestWorld, AHCPlayerCharacter*& OutPawn, FString& OutError);
