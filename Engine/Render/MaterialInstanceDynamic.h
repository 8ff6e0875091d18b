// UMaterialInstanceDynamic: a material made at run time over a parent, whose parameters can be set one by one.
#pragma once

#include "Core/Map.h"
#include "Object/ObjectPtr.h"
#include "Render/MaterialInterface.h"

// A parameter the instance has not set reads its parent's value (the parent's own setting or its default). An
// instance without a parent reads only what it has set.
class UMaterialInstanceDynamic : public UMaterialInterface
{
    GENERATED_BODY(UMaterialInstanceDynamic, UMaterialInterface)

public:
    // A new instance of ParentMaterial (which may be null) inside InOuter (the transient package when null).
    static UMaterialInstanceDynamic* Create(UMaterialInterface* ParentMaterial, UObject* InOuter,
                                            FName Name = NAME_None);

    // Null when made without one or when the parent has been destroyed.
    UMaterialInterface* GetParent() const { return Parent.Get(); }

    void SetVectorParameterValue(FName ParameterName, const FLinearColor& Value);
    void SetScalarParameterValue(FName ParameterName, float Value);

    bool GetVectorParameterValue(FName ParameterName, FLinearColor& OutValue) const override;
    const FMaterialShading& GetShading() const override;
    bool GetScalarParameterValue(FName ParameterName, float& OutValue) const override;
    // The value as a script reads it: transparent black or 0 for a parameter that neither the instance nor its
    // parents have.
    FLinearColor K2_GetVectorParameterValue(FName ParameterName) const;
    float K2_GetScalarParameterValue(FName ParameterName) const;

private:
    TObjectPtr<UMaterialInterface> Parent;
    TMap<FName, FLinearColor> VectorValues;
    TMap<FName, float> ScalarValues;
};
