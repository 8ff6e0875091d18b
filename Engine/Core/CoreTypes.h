// Fixed-width integer names, the character type and small language helpers used across the engine.
#pragma once

#include <cstddef>
#include <cstdint>

using int8 = std::int8_t;
using int16 = std::int16_t;
using int32 = std::int32_t;
using int64 = std::int64_t;
using uint8 = std::uint8_t;
using uint16 = std::uint16_t;
using uint32 = std::uint32_t;
using uint64 = std::uint64_t;
using SIZE_T = std::size_t;

// Text is UTF-8 throughout: one character type, and TEXT() leaves literals as they are.
using TCHAR = char;
using ANSICHAR = char;
#define TEXT(Literal) Literal

#define FORCEINLINE inline
#define UE_ARRAY_COUNT(Array) (sizeof(Array) / sizeof((Array)[0]))

inline constexpr int32 INDEX_NONE = -1;

enum EForceInit
{
    ForceInit,
    ForceInitToZero
};

enum ENoInit
{
    NoInit
};
