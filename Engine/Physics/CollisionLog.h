// The log category of the collision module: refused queries and settings, and components without collision.
#pragma once

#include "Core/Log.h"

DECLARE_LOG_CATEGORY_EXTERN(LogCollision, Log, All);
