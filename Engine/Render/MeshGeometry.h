// FMeshGeometry: a mesh's triangles as the renderer draws them: vertices, indices and one section per material slot.
#pragma once

#include "Core/Array.h"
#include "Core/Box.h"
#include "Core/CoreTypes.h"
#include "Core/Name.h"

// Positions and normals in the mesh's own space (centimetres, X forward, Y right, Z up). A skinned vertex follows
// up to four bones of its skeleton with weights that add up to 1; an unskinned mesh leaves them zero.
struct FMeshVertex
{
    float Position[3] = {0.0f, 0.0f, 0.0f};
    float Normal[3] = {0.0f, 0.0f, 1.0f};
    float UV[2] = {0.0f, 0.0f};
    uint8 BoneIndices[4] = {0, 0, 0, 0};
    float BoneWeights[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

// Triangles FirstIndex / 3 … (FirstIndex + NumIndices) / 3, drawn with material slot MaterialIndex.
struct FMeshSection
{
    int32 FirstIndex = 0;
    int32 NumIndices = 0;
    int32 MaterialIndex = 0;
};

struct FMeshGeometry
{
    TArray<FMeshVertex> Vertices;
    // Every index is below Vertices.Num(); three per triangle, wound so that
    // (B − A) × (C − A) points out of the surface.
    TArray<uint32> Indices;
    TArray<FMeshSection> Sections;

    // The box around every vertex (invalid for an empty mesh).
    FBox ComputeBoundingBox() const;
};
