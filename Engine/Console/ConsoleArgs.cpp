// Console number parsing.
#include "Console/ConsoleArgs.h"

#include <cctype>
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
    // Decimal only: of "0x10" the number is the leading "0".
    const char* Digits = *Text;
    while (std::isspace(static_cast<unsigned char>(*Digits)) || *Digits == '+' || *Digits == '-')
    {
        ++Digits;
    }
    if (Digits[0] == '0' && (Digits[1] == 'x' || Digits[1] == 'X'))
    {
        return 0;
    }
    // Read as a real, so that an exponent or a fraction is part of the number rather than where it stops.
    const double Value = std::trunc(ConsoleArgToReal(Text));
    constexpr double Lowest = std::numeric_limits<int32>::min();
    constexpr double Highest = std::numeric_limits<int32>::max();
    return static_cast<int32>(Value < Lowest ? Lowest : (Value > Highest ? Highest : Value));
}
