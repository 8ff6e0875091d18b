// Definition of the movement module's log category.
#include "Movement/MovementLog.h"

DEFINE_LOG_CATEGORY(LogCharacterMovement);
