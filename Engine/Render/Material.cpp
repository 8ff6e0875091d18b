// Base materials: declared parameters and their defaults.
#include "Render/Material.h"

// Keeps vector and scalar defaults in separate maps, so one name may be declared as both kinds.
// Setting a name again replaces its value, and a lookup writes OutValue only when the name is
// found, which lets callers preload it with a fallback.
void UMaterial::SetVectorParameterDefault(FName ParameterName, const FLinearColor& DefaultValue)
{
    VectorParameters.Add(ParameterName, DefaultValue);
}

void UMaterial::SetScalarParameterDefault(FName ParameterName, float DefaultValue)
{
    ScalarParameters.Add(ParameterName, DefaultValue);
}

bool UMaterial::GetVectorParameterValue(FName ParameterName, FLinearColor& OutValue) const
{
    const FLinearColor* Value = VectorParameters.Find(ParameterName);
    if (Value == nullptr)
    {
        return false;
    }
    OutValue = *Value;
    return true;
}

bool UMaterial::GetScalarParameterValue(FName ParameterName, float& OutValue) const
{
    const float* Value = ScalarParameters.Find(ParameterName);
    if (Value == nullptr)
    {
        return false;
    }
    OutValue = *Value;
    return true;
}
