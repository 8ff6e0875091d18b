// The log category of the render module: refused or missing assets and refused material settings.
#pragma once

#include "Core/Log.h"

DECLARE_LOG_CATEGORY_EXTERN(LogRender, Log, All);
