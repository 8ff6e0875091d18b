// Log categories of the world module: LogWorld for worlds, actors and spawning, LogNet for remote calls.
#pragma once

#include "Core/Log.h"

DECLARE_LOG_CATEGORY_EXTERN(LogWorld, Log, All);
DECLARE_LOG_CATEGORY_EXTERN(LogNet, Log, All);
