// Type hashing for the engine's hashed containers: GetTypeHash overloads found by argument-dependent look-up.
#pragma once

#include "Core/CoreTypes.h"

#include <functional>
#include <type_traits>

inline uint32 HashCombine(uint32 A, uint32 B)
{
    return A ^ (B + 0x9E3779B9u + (A << 6) + (A >> 2));
}

template <typename T>
    requires(std::is_integral_v<T> || std::is_enum_v<T>)
uint32 GetTypeHash(T Value)
{
    const uint64 Wide = static_cast<uint64>(Value);
    return static_cast<uint32>(Wide ^ (Wide >> 32)) * 0x9E3779B1u;
}

inline uint32 GetTypeHash(const void* Pointer)
{
    const uint64 Wide = reinterpret_cast<uintptr_t>(Pointer);
    return static_cast<uint32>((Wide >> 4) ^ (Wide >> 36)) * 0x9E3779B1u;
}

inline uint32 GetTypeHash(float Value)
{
    return std::hash<float>{}(Value == 0.0f ? 0.0f : Value);
}

inline uint32 GetTypeHash(double Value)
{
    return static_cast<uint32>(std::hash<double>{}(Value == 0.0 ? 0.0 : Value));
}

// The hasher the containers use: whatever GetTypeHash overload fits the key.
struct FTypeHasher
{
    template <typename T>
    size_t operator()(const T& Key) const
    {
        return GetTypeHash(Key);
    }
};
