// The engine's built-in assets: the basic shapes and the engine materials, addressed by "/Engine/..." paths.
#pragma once

#include "Core/String.h"

class UObject;

inline constexpr const char* DefaultMaterialObjectPath = "/Engine/EngineMaterials/DefaultMaterial.DefaultMaterial";

// The built-in asset at ObjectPath (compared ignoring case), made and rooted the first time it is asked for and
// the same object from then on; null when the path names no built-in asset.
//   /Engine/BasicShapes/{Cube,Cylinder,Sphere,Plane}.<same name>   meshes of 100 cm, centred on their origin (the
//       plane a square in its X-Y plane facing +Z), each with one slot of the default material
//   /Engine/EngineMaterials/DefaultMaterial.DefaultMaterial        the default material, without parameters
//   /Engine/EngineDebugMaterials/M_SimpleOpaque.M_SimpleOpaque     a material with the vector parameter "Color",
//       white by default
UObject* FindBuiltinAsset(const FString& ObjectPath);
