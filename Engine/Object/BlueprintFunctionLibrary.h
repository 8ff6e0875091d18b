// The base of stateless libraries of static functions.
#pragma once

#include "Object/Object.h"

class UBlueprintFunctionLibrary : public UObject
{
    GENERATED_BODY(UBlueprintFunctionLibrary, UObject)
};
