// The log category of the movement module.
#pragma once

#include "Core/Log.h"

DECLARE_LOG_CATEGORY_EXTERN(LogCharacterMovement, Log, All);
