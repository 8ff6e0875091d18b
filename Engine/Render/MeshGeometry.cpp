// Mesh geometry: the bounding box of its vertices.
#include "Render/MeshGeometry.h"

FBox FMeshGeometry::ComputeBoundingBox() const
{
    FBox Box(ForceInit);
    for (const FMeshVertex& Vertex : Vertices)
    {
        Box += FVector(Vertex.Position[0], Vertex.Position[1], Vertex.Position[2]);
    }
    return Box;
}
