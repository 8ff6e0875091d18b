// Definition of the collision module's log category.
#include "Physics/CollisionLog.h"

DEFINE_LOG_CATEGORY(LogCollision);
