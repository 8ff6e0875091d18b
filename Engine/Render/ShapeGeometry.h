// Simple shapes as mesh geometry: boxes, cylinders, spheres and planes, centred on their origin, one section.
#pragma once

#include "Core/Vector.h"
#include "Render/MeshGeometry.h"

// A box of half size Extent, with flat faces.
FMeshGeometry MakeBoxGeometry(const FVector& Extent);
// A box from Min to Max (not centred), for shapes built of several boxes.
void AppendBox(FMeshGeometry& Geometry, const FVector& Min, const FVector& Max);
// An upright cylinder (along Z) of Radius and half height HalfHeight, with Sides sides (at least 3).
FMeshGeometry MakeCylinderGeometry(double Radius, double HalfHeight, int32 Sides);
// A sphere of Radius made of Rings bands from pole to pole and Segments around (at least 2 and 3).
FMeshGeometry MakeSphereGeometry(double Radius, int32 Rings, int32 Segments);
// A square of half size HalfSize in the X-Y plane, facing +Z.
FMeshGeometry MakePlaneGeometry(double HalfSize);
