// FMaterialShading: how a material draws: its blend mode, lit or unlit, and where its colour comes from.
#pragma once

#include "Core/Name.h"
#include "Object/ObjectPtr.h"
#include "World/BlendMode.h"

class UTexture2D;

// The colour a surface shows is ColorParameter's value (white when the material lacks it), times
// IntensityParameter's value when one is named, times Texture when there is one. A material that takes its colour
// from per-instance custom data reads it from an instanced mesh's first four custom floats (red, green, blue,
// alpha) instead. Lit materials are lit by the sun and the ambient light; unlit ones show their colour as it is.
struct FMaterialShading
{
    EBlendMode BlendMode = BLEND_Opaque;
    bool bUnlit = false;
    bool bColorFromCustomData = false;
    FName ColorParameter = FName("Color");
    FName IntensityParameter;
    TObjectPtr<UTexture2D> Texture;
};
