// Reading numbers from console text: the longest leading number counts, anything else (or a value that is not
// finite) reads as 0.
#pragma once

#include "Core/String.h"

// A real number, C library rules (leading blanks skipped, "12abc" is 12); "inf" and "nan" read as 0.
double ConsoleArgToReal(const FString& Text);
// The whole part of the decimal real number ConsoleArgToReal reads, clamped to the int32 range ("2.7" is 2, "1e3"
// is 1000, "1e400", "abc" and "0x10" are 0).
int32 ConsoleArgToWhole(const FString& Text);
