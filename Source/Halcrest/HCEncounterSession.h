// hc.EncounterSession: the boss encounter with a squad of bots as a session of its own, and the census of the
// engine's objects it can log while it runs.
#pragma once

#include "Core/Array.h"
#include "Core/String.h"

class UWorld;

// The command's handler: [bots (3)] [dps per member (0)] [loop] [census period in seconds]. Spawns a director that
// waits to be started, the bots at the map's "BotSpawn1" points (or in a row behind the start when there are none)
// and starts the encounter. Does nothing without a world.
void RunEncounterSession(const TArray<FString>& Args, UWorld* World);

// Logs "HC_OBJ t=… objects=… actors=…" and then the 25 most common classes of the live objects.
void LogObjectCensus(UWorld* World);
