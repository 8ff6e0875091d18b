// The audio module's log category.
#include "Audio/AudioLog.h"

DEFINE_LOG_CATEGORY(LogAudio);
