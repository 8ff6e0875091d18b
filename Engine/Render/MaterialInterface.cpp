// Materials as the renderer reads them: the default shading and the colour the shading names.
#include "Render/MaterialInterface.h"

const FMaterialShading& UMaterialInterface::GetShading() const
{
    static const FMaterialShading Default;
    return Default;
}

FLinearColor UMaterialInterface::GetShadedColor() const
{
    const FMaterialShading& Shading = GetShading();
    FLinearColor Color(1.0f, 1.0f, 1.0f, 1.0f);
    GetVectorParameterValue(Shading.ColorParameter, Color);
    float Intensity = 1.0f;
    if (!Shading.IntensityParameter.IsNone() && GetScalarParameterValue(Shading.IntensityParameter, Intensity))
    {
        Color = FLinearColor(Color.R * Intensity, Color.G * Intensity, Color.B * Intensity, Color.A);
    }
    return Color;
}
