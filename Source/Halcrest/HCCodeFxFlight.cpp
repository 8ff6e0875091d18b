// The closed-form flight of a code-effect particle, accurate for any drag including none.
#include "HCCodeFxFlight.h"

#include <cmath>

namespace
{
// (e^x - 1) / x, which is 1 at x = 0.
double FirstGrowth(double X)
{
    return std::abs(X) < 1e-8 ? 1.0 + 0.5 * X : std::expm1(X) / X;
}

// (e^x - 1 - x) / x², which is 1/2 at x = 0; near 0 its series, where the difference would lose its digits.
double SecondGrowth(double X)
{
    if (std::abs(X) < 1e-2)
    {
        return 0.5 + X * (1.0 / 6.0 + X * (1.0 / 24.0 + X / 120.0));
    }
    return (std::expm1(X) - X) / (X * X);
}
}

FCodeFxFlight GetCodeFxFlight(const FVector& Start, const FVector& Launch, double Gravity, double Drag,
                              double Seconds)
{
    // With k the drag and t the age: the launch velocity decays as e^(-kt), so the particle has flown
    // Launch · (1 - e^(-kt)) / k, and gravity's pull, itself dragged, has taken it down
    // g · (t - (1 - e^(-kt)) / k) / k.
    const double X = -Drag * Seconds;
    const double Carried = Seconds * FirstGrowth(X);
    const double Fallen = Seconds * Seconds * SecondGrowth(X);
    FCodeFxFlight Flight;
    Flight.Position = Start + Launch * Carried - FVector(0.0, 0.0, Gravity * Fallen);
    Flight.Velocity = Launch * std::exp(X) - FVector(0.0, 0.0, Gravity * Carried);
    return Flight;
}
