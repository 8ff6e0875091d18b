// UMaterial: a base material that declares its parameters with their default values.
#pragma once

#include "Core/Map.h"
#include "Render/MaterialInterface.h"

class UMaterial : public UMaterialInterface
{
    GENERATED_BODY(UMaterial, UMaterialInterface)

public:
    // Declares a parameter (or changes its default): what the material reads when no instance sets it.
    void SetVectorParameterDefault(FName ParameterName, const FLinearColor& DefaultValue);
    void SetScalarParameterDefault(FName ParameterName, float DefaultValue);

    bool GetVectorParameterValue(FName ParameterName, FLinearColor& OutValue) const override;
    bool GetScalarParameterValue(FName ParameterName, float& OutValue) const override;

    const FMaterialShading& GetShading() const override { return Shading; }
    void SetShading(const FMaterialShading& InShading) { Shading = InShading; }

private:
    TMap<FName, FLinearColor> VectorParameters;
    TMap<FName, float> ScalarParameters;
    FMaterialShading Shading;
};
