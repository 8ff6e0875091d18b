// The input module's log category.
#include "Input/InputLog.h"

DEFINE_LOG_CATEGORY(LogInput);
