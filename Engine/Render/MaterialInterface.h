// UMaterialInterface: what meshes draw with, a material or an instance of one, read by parameter name.
#pragma once

#include "Core/Color.h"
#include "Core/Name.h"
#include "Object/Object.h"

// Parameter names compare ignoring case, like every name.
class UMaterialInterface : public UObject
{
    GENERATED_BODY(UMaterialInterface, UObject)

public:
    // True, with the value, when the material has the parameter; false and OutValue untouched otherwise.
    virtual bool GetVectorParameterValue(FName /*ParameterName*/, FLinearColor& /*OutValue*/) const { return false; }
    virtual bool GetScalarParameterValue(FName /*ParameterName*/, float& /*OutValue*/) const { return false; }
};
