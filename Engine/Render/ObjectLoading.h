// Loading assets by object path ("/Engine/BasicShapes/Cube.Cube", "/Game/Weapons/WPN_Rifle.WPN_Rifle").
#pragma once

#include "Core/CoreTypes.h"
#include "Object/Object.h"

// How a load reports an asset that is not there: LOAD_Quiet and LOAD_NoWarn both keep it silent.
enum ELoadFlags : uint32
{
    LOAD_None = 0,
    LOAD_NoWarn = 1u << 0,
    LOAD_Quiet = 1u << 1,
};

// The asset at Path when it is a Class (or a subclass), else null. A path must be absolute, may not contain "..",
// and may hold only letters, digits and the characters _ / . - ; any other path is refused with a warning, quiet
// or not. "/Engine/..." names the built-in assets and "/Game/X/Y.Y" the asset Y in Content/X/ (see
// FAssetRegistry); a package alone ("/Engine/BasicShapes/Plane") names its asset. A path that names no asset
// warns unless LoadFlags ask for quiet; a file that does not load always warns. The same path gives the same
// object each time. Paths are absolute, so InOuter and Filename play no part in finding the asset.
UObject* StaticLoadObject(UClass* Class, UObject* InOuter, const TCHAR* Path, const TCHAR* Filename = nullptr,
                          uint32 LoadFlags = LOAD_None);

template <typename T>
T* LoadObject(UObject* InOuter, const TCHAR* Path, const TCHAR* Filename = nullptr, uint32 LoadFlags = LOAD_None)
{
    return static_cast<T*>(StaticLoadObject(T::StaticClass(), InOuter, Path, Filename, LoadFlags));
}
