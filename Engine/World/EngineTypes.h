// Small enums shared by worlds, actors and components: world types, end-play reasons, teleports, spawn handling.
#pragma once

#include "Core/CoreTypes.h"

namespace EWorldType
{
enum Type : uint8
{
    None,
    // A world that plays: the game's own, and the worlds of the automation scenarios.
    Game,
};
}

namespace EEndPlayReason
{
enum Type : uint8
{
    // The actor was destroyed on its own.
    Destroyed,
    // The world is being replaced by another map.
    LevelTransition,
    // The world was destroyed without ending play first.
    RemovedFromWorld,
    // The world ends with the game or the scenario.
    Quit,
};
}

// How a move treats physics: a teleport moves a body without the velocity the move would imply.
enum class ETeleportType : uint8
{
    None,
    TeleportPhysics,
    ResetPhysics,
};

// What SpawnActor does when the actor's collision would block at the spawn spot.
enum class ESpawnActorCollisionHandlingMethod : uint8
{
    // Use the spawned class's own setting (AActor::SpawnCollisionHandlingMethod).
    Undefined,
    AlwaysSpawn,
    // Try free spots nearby; spawn at the asked-for spot when none is free.
    AdjustIfPossibleButAlwaysSpawn,
    DontSpawnIfColliding,
};

// Whether a component may move while playing. Kept as set: every component may move here, and the renderer draws
// all of them alike.
namespace EComponentMobility
{
enum Type : uint8
{
    Static,
    Stationary,
    Movable,
};
}
