// SplitMix64 over the caller's state: the next 64-bit value and a float from its top 24 bits.
#include "HalcrestCore/Random.h"

namespace HalcrestCore
{
uint64_t NextRandomU64(uint64_t& State)
{
    State += 0x9E3779B97F4A7C15ull;
    uint64_t Z = State;
    Z = (Z ^ (Z >> 30)) * 0xBF58476D1CE4E5B9ull;
    Z = (Z ^ (Z >> 27)) * 0x94D049BB133111EBull;
    return Z ^ (Z >> 31);
}

float NextRandomFloat(uint64_t& State)
{
    return static_cast<float>(NextRandomU64(State) >> 40) * 5.9604645e-8f;
}
}
