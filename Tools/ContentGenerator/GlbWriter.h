// Writing our binary glTF files: a mesh with its material slots, a skeleton with sockets, animation clips.
#pragma once

#include "Render/AnimClipData.h"
#include "Render/MeshGeometry.h"
#include "Render/ReferenceSkeleton.h"

#include <string>
#include <vector>

// One material slot of the mesh: its name and the object path of the material it draws with.
struct FGlbMaterialSlot
{
    std::string Name;
    std::string ObjectPath;
};

// What a file holds, in the engine's space (centimetres, X forward, Y right, Z up), as the reader expects it.
struct FGlbContent
{
    const FMeshGeometry* Geometry = nullptr;
    std::vector<FGlbMaterialSlot> Slots;
    const FReferenceSkeleton* Skeleton = nullptr;
    std::vector<const FAnimClipData*> Clips;
};

// The .glb bytes; the same content gives the same bytes.
std::vector<unsigned char> WriteGlb(const FGlbContent& Content);
