// Process-wide counters that the frame loop advances.
#pragma once

#include "Core/CoreTypes.h"

// Frames run so far; the frame loop (and the test fixtures) add one per frame.
extern uint64 GFrameCounter;
