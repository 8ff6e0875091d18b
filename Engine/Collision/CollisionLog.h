// The log category of collision: refused queries and settings, and components without collision.
#pragma once

#include "Core/Log.h"

DECLARE_LOG_CATEGORY_EXTERN(LogCollision, Log, All);
