// Definition of the render module's log category.
#include "Render/RenderLog.h"

DEFINE_LOG_CATEGORY(LogRender);
