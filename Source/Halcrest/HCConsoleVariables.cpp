// The three hc. console variables, registered at start-up.
#include "HCConsoleVariables.h"

TAutoConsoleVariable<int32> CVarHCDebugTracers(
    TEXT("hc.DebugTracers"), 0,
    TEXT("1 draws a short line for every shot on every client (a debug view; the weapon effects draw the real "
         "tracers)."),
    ECVF_Default);

// Config/Halcrest.json sets it to the engine's proxy display delay, so that a rewind finds the others where the
// shooter saw them.
TAutoConsoleVariable<float> CVarHCLagCompInterpDelay(
    TEXT("hc.LagCompInterpDelay"), 0.0f,
    TEXT("Seconds the client's view of other players lags the server, added to the rewind."), ECVF_Default);

TAutoConsoleVariable<int32> CVarHCLagCompensation(
    TEXT("hc.LagCompensation"), 1,
    TEXT("1 tests remote players' shots against where their targets were; 0 uses current positions."),
    ECVF_Default);
