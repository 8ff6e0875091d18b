// UHCCoreLibrary: the rules library's version as the game was built with it.
#pragma once

#include "Object/BlueprintFunctionLibrary.h"

UCLASS()
class UHCCoreLibrary : public UBlueprintFunctionLibrary
{
    GENERATED_BODY(UHCCoreLibrary, UBlueprintFunctionLibrary)

public:
    UFUNCTION(BlueprintCallable, BlueprintPure, Category = "Halcrest|Core")
    static int32 GetCoreVersion();
};
