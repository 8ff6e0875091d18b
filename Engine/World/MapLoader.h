// The map-loader seam: how a module above World (Render, which reads Content/Maps/) fills a new world from its map.
#pragma once

#include "Core/String.h"

#include <functional>

class UWorld;

// Spawns the map's actors into World before its game mode starts; the map opens empty when the function finds no
// file for MapName or the file is refused (the function says so itself). It keeps nothing between calls, so any
// number of worlds may open maps side by side.
using FMapLoadFunction = std::function<void(UWorld& World, const FString& MapName)>;

// Set once at start-up by the module that reads map files (its static registration); until then maps open empty.
void SetMapLoadFunction(FMapLoadFunction Function);
// What LoadMap calls for a new world.
void LoadMapActors(UWorld& World, const FString& MapName);
