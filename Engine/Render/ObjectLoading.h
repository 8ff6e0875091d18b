// Loading assets by object path ("/Engine/BasicShapes/Cube.Cube", "/Game/Weapons/WPN_Rifle.WPN_Rifle").
#pragma once

#include "Core/CoreTypes.h"
#include "Object/Object.h"

// The asset at Path when it is a Class (or a subclass), else null. A path must be absolute, may not contain "..",
// and may hold only letters, digits and the characters _ / . - ; any other path is refused. Every refusal and
// every path that names no asset logs a warning. The same path gives the same object each time. Paths are
// absolute, so InOuter plays no part in finding the asset.
UObject* StaticLoadObject(UClass* Class, UObject* InOuter, const TCHAR* Path);

template <typename T>
T* LoadObject(UObject* InOuter, const TCHAR* Path)
{
    return static_cast<T*>(StaticLoadObject(T::StaticClass(), InOuter, Path));
}
