// Process-level requests: asking the frame loop to end the process.
#pragma once

struct FPlatformMisc
{
    // Asks the frame loop to finish the current frame and exit normally; bForce ends the process at once.
    static void RequestExit(bool bForce);
};

// True once an exit has been requested.
bool IsEngineExitRequested();
// Clears a pending request (tests that exercise code which asks to exit).
void ResetEngineExitRequest();
