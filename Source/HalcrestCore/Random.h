// SplitMix64: the rules library's one random source, over a state the caller owns.
#pragma once

#include <cstdint>

namespace HalcrestCore
{
// Advances the state once and returns the next 64-bit value.
uint64_t NextRandomU64(uint64_t& State);

// Advances the state once and returns a float in [0, 1) from the top 24 bits.
float NextRandomFloat(uint64_t& State);
}
