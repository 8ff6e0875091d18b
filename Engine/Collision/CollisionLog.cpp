// Definition of the collision module's log category.
#include "Collision/CollisionLog.h"

DEFINE_LOG_CATEGORY(LogCollision);
