// The exit request flag that the frame loop polls.
#include "Core/PlatformMisc.h"

#include <cstdio>
#include <cstdlib>

namespace
{
bool bExitRequested = false;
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
