// Reading our binary glTF 2.0 files (.glb): a mesh, its skeleton and sockets, and animation clips.
#pragma once

#include "Core/Array.h"
#include "Core/Name.h"
#include "Core/String.h"
#include "Render/AnimClipData.h"
#include "Render/MeshGeometry.h"
#include "Render/ReferenceSkeleton.h"

// What one file holds. Our files are authored in the engine's space: centimetres, X forward, Y right, Z up.
//   - a mesh: the first mesh of the file, its triangle primitives in order, one section per primitive; its
//     material slots are the file's materials, named by their names, each with the object path of the material
//     it draws with in the material's extras ("objectPath"), when it has one;
//   - a skeleton, when the file has a skin: the skin's joints as bones (node translation, rotation and scale; a
//     bone's parent is its nearest ancestor that is a joint), and as sockets the named nodes that are not joints
//     and hang straight under one;
//   - animation clips: each animation's translation, rotation and scale channels on named nodes (linear or step).
struct FGltfContent
{
    bool bHasMesh = false;
    FMeshGeometry Geometry;
    TArray<FName> MaterialSlotNames;
    TArray<FString> MaterialObjectPaths;
    bool bHasSkeleton = false;
    FReferenceSkeleton Skeleton;
    TArray<FAnimClipData> Clips;
};

// Limits a file must keep; anything beyond them is refused before it is read into our structures.
struct FGltfLimits
{
    static constexpr int32 MaxVertices = 1 << 20;
    static constexpr int32 MaxIndices = 3 << 20;
    static constexpr int32 MaxNodes = 4096;
    static constexpr int32 MaxKeysPerChannel = 1 << 16;
};

// Parses a .glb file's bytes. False with OutError, and OutContent left empty, for anything malformed: not a
// binary glTF, a buffer that points outside the file (external files are never read), an accessor or buffer view
// outside its buffer, an index or joint out of range, more than FReferenceSkeleton::MaxBones joints, non-finite
// numbers, key times that go backwards, or primitives that are not triangle lists.
bool ReadGltf(const uint8* Bytes, int64 NumBytes, FGltfContent& OutContent, FString& OutError);
