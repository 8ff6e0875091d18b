// Assertions: check stops the process with a message, ensure reports once per call site and goes on.
#pragma once

#include "Core/CoreTypes.h"

namespace FDebug
{
// Logs the failed assertion and ends the process after the fatal-error handlers have run.
[[noreturn]] void AssertFailed(const char* Expression, const char* File, int32 Line, const char* Format = nullptr, ...);

// Logs a failed ensure (once per call site); returns false so the caller's condition reads as failed.
bool EnsureFailed(bool& bAlreadyReported, const char* Expression, const char* File, int32 Line,
                  const char* Format = nullptr, ...);

// Stops the process with a message, running the fatal-error handlers first (the automation runner reports its
// current scenario there).
[[noreturn]] void Fatal(const char* Message);

using FFatalErrorHandler = void (*)(const char* Message);
void AddFatalErrorHandler(FFatalErrorHandler Handler);
}

#define check(Expression)                                                                                           \
    do                                                                                                              \
    {                                                                                                               \
        if (!(Expression)) [[unlikely]]                                                                             \
            FDebug::AssertFailed(#Expression, __FILE__, __LINE__);                                                  \
    } while (false)

#define checkf(Expression, Format, ...)                                                                             \
    do                                                                                                              \
    {                                                                                                               \
        if (!(Expression)) [[unlikely]]                                                                             \
            FDebug::AssertFailed(#Expression, __FILE__, __LINE__, Format __VA_OPT__(, ) __VA_ARGS__);               \
    } while (false)

#define verify(Expression) check(Expression)
#define checkNoEntry() FDebug::AssertFailed("Enclosing block should never be called", __FILE__, __LINE__)

#define ensure(Expression)                                                                                          \
    ((Expression) || [](const char* File, int32 Line) {                                                             \
        static bool bReported = false;                                                                              \
        return FDebug::EnsureFailed(bReported, #Expression, File, Line);                                            \
    }(__FILE__, __LINE__))

#define ensureMsgf(Expression, Format, ...)                                                                         \
    ((Expression) || [&](const char* File, int32 Line) {                                                            \
        static bool bReported = false;                                                                              \
        return FDebug::EnsureFailed(bReported, #Expression, File, Line, Format __VA_OPT__(, ) __VA_ARGS__);         \
    }(__FILE__, __LINE__))
