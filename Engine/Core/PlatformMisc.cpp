// The exit request flag that the frame loop polls.
#include "Core/PlatformMisc.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace
{
// Atomic (and lock-free) so that a signal handler may set it.
std::atomic<bool> bExitRequested = false;
static_assert(std::atomic<bool>::is_always_lock_free);
}

void FPlatformMisc::RequestExit(bool bForce)
{
    if (bForce)
    {
        std::fflush(nullptr);
        std::_Exit(0);
    }
    bExitRequested = true;
}

bool IsEngineExitRequested()
{
    return bExitRequested;
}

void ResetEngineExitRequest()
{
    bExitRequested = false;
}
