// The game's console variables: lag compensation and the debug view of shots.
#pragma once

#include "Console/AutoConsole.h"

// 1 tests remote players' shots against where their targets were; 0 uses current positions.
extern TAutoConsoleVariable<int32> CVarHCLagCompensation;
// Seconds the client's view of other players lags the server, added to the rewind.
extern TAutoConsoleVariable<float> CVarHCLagCompInterpDelay;
// 1 draws a short line for every shot on every client.
extern TAutoConsoleVariable<int32> CVarHCDebugTracers;
