// Material descriptors: the small JSON files that make our materials, read into their settings.
#pragma once

#include "Core/Color.h"
#include "Core/Map.h"
#include "Core/Name.h"
#include "Core/String.h"
#include "Render/MaterialShading.h"

// A descriptor file:
//   {
//     "Type": "Material",                        required
//     "BlendMode": "Opaque",                     or "Translucent" or "Additive"; Opaque when absent
//     "Unlit": false,                            unlit materials show their colour unlit
//     "ColorFromCustomData": false,              colour and alpha from an instance's four custom floats
//     "ColorParameter": "Color",                 the vector parameter that gives the colour
//     "IntensityParameter": "Intensity",         a scalar parameter that scales the colour; none when absent
//     "Texture": "/Game/UI/Icons/T_x_128",       a texture multiplied into the colour; none when absent
//     "VectorParameters": {"Color": [0.5, 0.5, 0.5, 1]},   defaults: 3 or 4 numbers (alpha 1 when 3)
//     "ScalarParameters": {"Intensity": 2}
//   }
struct FMaterialDescriptor
{
    FMaterialShading Shading;
    FString TexturePath;
    TMap<FName, FLinearColor> VectorParameters;
    TMap<FName, float> ScalarParameters;
};

// False with OutError for text that is not such a descriptor (a wrong type of member, an unknown blend mode,
// a colour without 3 or 4 numbers, a number that is not finite).
bool ParseMaterialDescriptor(const FString& Text, FMaterialDescriptor& OutDescriptor, FString& OutError);
