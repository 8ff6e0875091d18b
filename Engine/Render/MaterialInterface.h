// UMaterialInterface: what meshes draw with, a material or an instance of one, read by parameter name.
#pragma once

#include "Core/Color.h"
#include "Core/Name.h"
#include "Object/Object.h"
#include "Render/MaterialShading.h"

// Parameter names compare ignoring case, like every name.
class UMaterialInterface : public UObject
{
    GENERATED_BODY(UMaterialInterface, UObject)

public:
    // True, with the value, when the material has the parameter; false and OutValue untouched otherwise.
    virtual bool GetVectorParameterValue(FName /*ParameterName*/, FLinearColor& /*OutValue*/) const { return false; }
    virtual bool GetScalarParameterValue(FName /*ParameterName*/, float& /*OutValue*/) const { return false; }
    // How the material draws; an instance draws as its parent does.
    virtual const FMaterialShading& GetShading() const;
    // The colour the shading names for the renderer: the colour parameter (white without it) times the intensity.
    FLinearColor GetShadedColor() const;
};
