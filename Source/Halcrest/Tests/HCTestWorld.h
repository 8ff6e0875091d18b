// The scenarios' headless test world: making and tearing it down, the frame step, and the standard test player.
#pragma once

#include "Core/CoreTypes.h"
#include "Core/Name.h"
#include "Core/String.h"
#include "Core/Vector.h"

class AHCPlayerCharacter;
class UBoxComponent;
class UGameInstance;
class ULocalPlayer;
class UObject;
class UWorld;

// A game world named "HCTestWorld" with a 2 km floor whose top is at z 0, owned by the running scenario. It is
// torn down by DestroyTestWorld, or by its destructor when a scenario returns before that.
struct FHCTestWorld
{
    UWorld* World = nullptr;
    UGameInstance* GameInstance = nullptr;
    // Null unless a scenario added one; DestroyTestWorld removes it from the game instance.
    ULocalPlayer* LocalPlayer = nullptr;

    ~FHCTestWorld();
    FHCTestWorld(const FHCTestWorld&) = delete;
    FHCTestWorld& operator=(const FHCTestWorld&) = delete;

    // Ends play, destroys the world and its context, and collects garbage; does nothing the second time.
    void DestroyTestWorld();

    // Frames: each adds one to the global frame counter, ticks the whole world by 1/60 s and collects garbage.
    void Step(int32 Frames = 1);

    // A player character at At possessed by an AHCTestController, in team 1, after 5 frames to settle.
    AHCPlayerCharacter* SpawnTestPlayer(const FVector& At);

private:
    friend FHCTestWorld MakeTestWorld();
    FHCTestWorld();
};

// Builds a playing test world (the world, its context and game instance, the floor).
FHCTestWorld MakeTestWorld();

// "HCTestController", the class name of the scenarios' controller.
FString TestControllerClassName();

// A new box component with the given outer and name, not yet registered (walls and blockers of scenarios).
UBoxComponent* NewTestBox(UObject* Outer, FName Name);
