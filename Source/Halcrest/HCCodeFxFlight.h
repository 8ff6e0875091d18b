// A code-effect particle's flight in closed form: launched with a velocity, pulled down by gravity, slowed by drag.
#pragma once

#include "Core/Vector.h"

struct FCodeFxFlight
{
    FVector Position = FVector::ZeroVector;
    FVector Velocity = FVector::ZeroVector;
};

// Where a particle launched from Start at Launch cm/s is, and how fast it goes, Seconds later under
// dv/dt = -Gravity·z - Drag·v: the exact solution, so it can be read at any age without stepping there.
FCodeFxFlight GetCodeFxFlight(const FVector& Start, const FVector& Launch, double Gravity, double Drag,
                              double Seconds);
