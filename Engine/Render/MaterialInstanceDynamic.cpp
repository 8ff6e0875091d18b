// Dynamic material instances: their own parameter values over their parent's.
#include "Render/MaterialInstanceDynamic.h"

// Layers an instance's own values over its parent's. A getter looks in the instance's map and then
// asks the parent, which may itself be an instance, so a lookup climbs until some material has the
// name. Nothing is copied from the parent at creation, so later changes to it show through
// wherever the instance has set no value of its own.
UMaterialInstanceDynamic* UMaterialInstanceDynamic::Create(UMaterialInterface* ParentMaterial, UObject* InOuter,
                                                           FName Name)
{
    UMaterialInstanceDynamic* Instance =
        NewObject<UMaterialInstanceDynamic>(InOuter != nullptr ? InOuter : GetTransientPackage(), Name);
    Instance->Parent = ParentMaterial;
    return Instance;
}

void UMaterialInstanceDynamic::SetVectorParameterValue(FName ParameterName, const FLinearColor& Value)
{
    VectorValues.Add(ParameterName, Value);
}

void UMaterialInstanceDynamic::SetScalarParameterValue(FName ParameterName, float Value)
{
    ScalarValues.Add(ParameterName, Value);
}

bool UMaterialInstanceDynamic::GetVectorParameterValue(FName ParameterName, FLinearColor& OutValue) const
{
    if (const FLinearColor* Value = VectorValues.Find(ParameterName))
    {
        OutValue = *Value;
        return true;
    }
    const UMaterialInterface* ParentMaterial = GetParent();
    // When the whole chain lacks the name, OutValue keeps what the caller put there.
    return ParentMaterial != nullptr && ParentMaterial->GetVectorParameterValue(ParameterName, OutValue);
}

bool UMaterialInstanceDynamic::GetScalarParameterValue(FName ParameterName, float& OutValue) const
{
    if (const float* Value = ScalarValues.Find(ParameterName))
    {
        OutValue = *Value;
        return true;
    }
    const UMaterialInterface* ParentMaterial = GetParent();
    return ParentMaterial != nullptr && ParentMaterial->GetScalarParameterValue(ParameterName, OutValue);
}

FLinearColor UMaterialInstanceDynamic::K2_GetVectorParameterValue(FName ParameterName) const
{
    FLinearColor Value(0.0f, 0.0f, 0.0f, 0.0f);
    // The result is ignored on purpose: on failure Value still holds the transparent black set
    // above.
    GetVectorParameterValue(ParameterName, Value);
    return Value;
}

float UMaterialInstanceDynamic::K2_GetScalarParameterValue(FName ParameterName) const
{
    float Value = 0.0f;
    GetScalarParameterValue(ParameterName, Value);
    return Value;
}

const FMaterialShading& UMaterialInstanceDynamic::GetShading() const
{
    const UMaterialInterface* ParentMaterial = GetParent();
    // Hands out a reference to the parent's shading, not a copy; without a parent it is the shared
    // default of the base class.
    return ParentMaterial != nullptr ? ParentMaterial->GetShading() : Super::GetShading();
}
