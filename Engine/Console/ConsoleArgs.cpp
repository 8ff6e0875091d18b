// Console number parsing.
#include "Console/ConsoleArgs.h"

#include <cmath>
#include <cstdlib>
#include <limits>

double ConsoleArgToReal(const FString& Text)
{
    const double Value = std::strtod(*Text, nullptr);
    return std::isfinite(Value) ? Value : 0.0;
}

int32 ConsoleArgToWhole(const FString& Text)
{
    const long long Value = std::strtoll(*Text, nullptr, 10);
    constexpr long long Lowest = std::numeric_limits<int32>::min();
    constexpr long long Highest = std::numeric_limits<int32>::max();
    return static_cast<int32>(Value < Lowest ? Lowest : (Value > Highest ? Highest : Value));
}
