// What the fuzz targets share: the input as text, a quiet log, and the check that stops a run when a reader
// breaks one of its promises.
#pragma once

#include "Core/Log.h"
#include "Core/String.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

// A broken promise is a finding like a crash: libFuzzer keeps the input that caused it.
#define FUZZ_REQUIRE(Condition)                                                                                     \
    do                                                                                                              \
    {                                                                                                               \
        if (!(Condition))                                                                                           \
        {                                                                                                           \
            std::fprintf(stderr, "Fuzz promise broken: %s (%s:%d)\n", #Condition, __FILE__, __LINE__);             \
            std::abort();                                                                                           \
        }                                                                                                           \
    } while (false)

inline FString FuzzInputText(const uint8_t* Data, size_t Size)
{
    return FString(std::string_view(reinterpret_cast<const char*>(Data), Size));
}

// The readers log every refusal; millions of runs must not print millions of lines.
inline const bool GFuzzLogQuiet = [] {
    GLog->SetStandardErrorEnabled(false);
    return true;
}();
