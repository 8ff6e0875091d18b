// Definitions of the world module's log categories.
#include "World/WorldLog.h"

DEFINE_LOG_CATEGORY(LogWorld);
DEFINE_LOG_CATEGORY(LogNet);
