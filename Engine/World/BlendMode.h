// EBlendMode: how something drawn meets what is already there (materials and the HUD canvas both use it).
#pragma once

#include "Core/CoreTypes.h"

enum EBlendMode : uint8
{
    BLEND_Opaque,
    BLEND_Translucent,
    BLEND_Additive,
};
