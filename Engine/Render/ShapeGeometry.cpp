// Shape geometry: vertices with normals and texture coordinates, triangles wound outward.
#include "Render/ShapeGeometry.h"

#include "Core/MathUtility.h"

#include <algorithm>
#include <cmath>

namespace
{
// Each shape adds its vertices, joins them into triangles and ends with CloseSection, which covers
// all indices so far. AddTriangle looks up positions by index, so vertices must be added before
// their triangles. It also corrects the winding against an outward direction, so the shape
// builders need not order their corners by side. Vertices are shared only where both position and
// normal agree, which keeps box edges and cylinder rims sharp.
uint32 AddVertex(FMeshGeometry& Geometry, const FVector& Position, const FVector& Normal, double U, double V)
{
    FMeshVertex Vertex;
    Vertex.Position[0] = static_cast<float>(Position.X);
    Vertex.Position[1] = static_cast<float>(Position.Y);
    Vertex.Position[2] = static_cast<float>(Position.Z);
    Vertex.Normal[0] = static_cast<float>(Normal.X);
    Vertex.Normal[1] = static_cast<float>(Normal.Y);
    Vertex.Normal[2] = static_cast<float>(Normal.Z);
    Vertex.UV[0] = static_cast<float>(U);
    Vertex.UV[1] = static_cast<float>(V);
    return static_cast<uint32>(Geometry.Vertices.Add(Vertex));
}

// The triangle A, B, C turned so that it faces Outward.
void AddTriangle(FMeshGeometry& Geometry, uint32 A, uint32 B, uint32 C, const FVector& Outward)
{
    auto At = [&Geometry](uint32 Index) {
        const float* P = Geometry.Vertices[static_cast<int32>(Index)].Position;
        return FVector(P[0], P[1], P[2]);
    };
    // The cross product points to the side from which A, B, C runs counter-clockwise in
    // right-handed terms. If that is against Outward, B and C swap places, which reverses the
    // winding; a zero result keeps the order.
    const FVector Normal = FVector::CrossProduct(At(B) - At(A), At(C) - At(A));
    const bool bFacesOut = FVector::DotProduct(Normal, Outward) >= 0.0;
    Geometry.Indices.Append({A, bFacesOut ? B : C, bFacesOut ? C : B});
}

// Corners must run around the quad, since it is split along the diagonal from the first to the
// third. Its four vertices are its own and share one normal, so the face is shaded flat.
void AddQuad(FMeshGeometry& Geometry, const FVector Corners[4], const FVector& Normal)
{
    const uint32 A = AddVertex(Geometry, Corners[0], Normal, 0.0, 0.0);
    const uint32 B = AddVertex(Geometry, Corners[1], Normal, 1.0, 0.0);
    const uint32 C = AddVertex(Geometry, Corners[2], Normal, 1.0, 1.0);
    const uint32 D = AddVertex(Geometry, Corners[3], Normal, 0.0, 1.0);
    AddTriangle(Geometry, A, B, C, Normal);
    AddTriangle(Geometry, A, C, D, Normal);
}

// Replaces all sections with a single one built from the current index count, so it must follow
// the last triangle.
void CloseSection(FMeshGeometry& Geometry)
{
    Geometry.Sections.Reset();
    Geometry.Sections.Add(FMeshSection{0, Geometry.Indices.Num(), 0});
}
}

void AppendBox(FMeshGeometry& Geometry, const FVector& Min, const FVector& Max)
{
    // Six faces with four vertices each give 24 vertices and 36 indices. Min must not exceed Max,
    // because the normals come from the side number and not from the corners.
    for (int32 Axis = 0; Axis < 3; ++Axis)
    {
        for (int32 Side = 0; Side < 2; ++Side)
        {
            FVector Normal(0.0);
            Normal[Axis] = Side == 0 ? -1.0 : 1.0;
            // The two other axes follow in cyclic order: for Axis 2, U is 0 and V is 1. This gives
            // the same corner order on both sides, so AddTriangle flips the minimum one.
            const int32 U = (Axis + 1) % 3;
            const int32 V = (Axis + 2) % 3;
            FVector Corners[4];
            for (int32 Corner = 0; Corner < 4; ++Corner)
            {
                FVector Point;
                Point[Axis] = Side == 0 ? Min[Axis] : Max[Axis];
                Point[U] = (Corner == 1 || Corner == 2) ? Max[U] : Min[U];
                Point[V] = (Corner >= 2) ? Max[V] : Min[V];
                Corners[Corner] = Point;
            }
            AddQuad(Geometry, Corners, Normal);
        }
    }
    // Boxes appended to the same geometry end up in one section together.
    CloseSection(Geometry);
}

FMeshGeometry MakeBoxGeometry(const FVector& Extent)
{
    FMeshGeometry Geometry;
    AppendBox(Geometry, -Extent, Extent);
    return Geometry;
}

FMeshGeometry MakeCylinderGeometry(double Radius, double HalfHeight, int32 Sides)
{
    FMeshGeometry Geometry;
    // Fewer than three sides would enclose no volume. Each side adds 10 vertices and 4 triangles,
    // so 8 sides give 80 vertices and 96 indices.
    const int32 Count = std::max(Sides, 3);
    for (int32 Side = 0; Side < Count; ++Side)
    {
        const double A0 = 2.0 * UE_DOUBLE_PI * Side / Count;
        const double A1 = 2.0 * UE_DOUBLE_PI * (Side + 1) / Count;
        const FVector P0(std::cos(A0) * Radius, std::sin(A0) * Radius, 0.0);
        const FVector P1(std::cos(A1) * Radius, std::sin(A1) * Radius, 0.0);
        const FVector Up(0.0, 0.0, HalfHeight);
        // Wall normals point straight out from the axis at each edge, so neighbouring sides agree
        // there and the wall is shaded as round.
        const FVector N0 = P0.GetSafeNormal();
        const FVector N1 = P1.GetSafeNormal();
        const uint32 B0 = AddVertex(Geometry, P0 - Up, N0, double(Side) / Count, 1.0);
        const uint32 B1 = AddVertex(Geometry, P1 - Up, N1, double(Side + 1) / Count, 1.0);
        const uint32 T1 = AddVertex(Geometry, P1 + Up, N1, double(Side + 1) / Count, 0.0);
        const uint32 T0 = AddVertex(Geometry, P0 + Up, N0, double(Side) / Count, 0.0);
        // The direction halfway between the two edge normals is perpendicular to the flat wall
        // panel.
        const FVector Outward = (N0 + N1).GetSafeNormal();
        AddTriangle(Geometry, B0, B1, T1, Outward);
        AddTriangle(Geometry, B0, T1, T0, Outward);
        for (const double Sign : {1.0, -1.0})
        {
            const FVector Normal(0.0, 0.0, Sign);
            // The caps need vertices of their own because their normals run along Z. Their texture
            // coordinates trace a circle of radius 0.5 about the middle of the texture.
            const uint32 Centre = AddVertex(Geometry, Up * Sign, Normal, 0.5, 0.5);
            const uint32 E0 = AddVertex(Geometry, P0 + Up * Sign, Normal, 0.5 + 0.5 * std::cos(A0), 0.5 + 0.5 * std::sin(A0));
            const uint32 E1 = AddVertex(Geometry, P1 + Up * Sign, Normal, 0.5 + 0.5 * std::cos(A1), 0.5 + 0.5 * std::sin(A1));
            AddTriangle(Geometry, Centre, E0, E1, Normal);
        }
    }
    CloseSection(Geometry);
    return Geometry;
}

FMeshGeometry MakeSphereGeometry(double Radius, int32 Rings, int32 Segments)
{
    FMeshGeometry Geometry;
    const int32 RingCount = std::max(Rings, 2);
    const int32 SegmentCount = std::max(Segments, 3);
    for (int32 Ring = 0; Ring <= RingCount; ++Ring)
    {
        const double Polar = UE_DOUBLE_PI * Ring / RingCount;
        // The last segment repeats the first one's position with U at 1 instead of 0; without it
        // the final strip would run the texture backwards.
        for (int32 Segment = 0; Segment <= SegmentCount; ++Segment)
        {
            const double Azimuth = 2.0 * UE_DOUBLE_PI * Segment / SegmentCount;
            const FVector Normal(std::sin(Polar) * std::cos(Azimuth), std::sin(Polar) * std::sin(Azimuth),
                                 std::cos(Polar));
            AddVertex(Geometry, Normal * Radius, Normal, double(Segment) / SegmentCount, double(Ring) / RingCount);
        }
    }
    // With 8 segments a row holds 9 vertices, so ring 2, segment 3 is vertex 21 and the one below
    // it is 30.
    const uint32 Row = static_cast<uint32>(SegmentCount + 1);
    for (int32 Ring = 0; Ring < RingCount; ++Ring)
    {
        for (int32 Segment = 0; Segment < SegmentCount; ++Segment)
        {
            const uint32 A = static_cast<uint32>(Ring) * Row + static_cast<uint32>(Segment);
            const float* P = Geometry.Vertices[static_cast<int32>(A + Row)].Position;
            // The sphere is centred on the origin, so a vertex position also gives the outward
            // direction.
            const FVector Outward = FVector(P[0], P[1], P[2]).GetSafeNormal();
            // On the first ring A and A + 1 both lie on the pole, and this triangle would have no
            // area.
            if (Ring != 0)
            {
                AddTriangle(Geometry, A, A + 1, A + Row, Outward);
            }
            // On the last ring the two lower vertices meet at the other pole. With 4 rings and 8
            // segments, 48 triangles remain.
            if (Ring != RingCount - 1)
            {
                AddTriangle(Geometry, A + 1, A + Row + 1, A + Row, Outward);
            }
        }
    }
    CloseSection(Geometry);
    return Geometry;
}

FMeshGeometry MakePlaneGeometry(double HalfSize)
{
    FMeshGeometry Geometry;
    // The square lies at Z 0, centred on the origin with sides of twice HalfSize, and its winding
    // faces +Z only.
    const FVector Corners[4] = {FVector(-HalfSize, -HalfSize, 0.0), FVector(HalfSize, -HalfSize, 0.0),
                                FVector(HalfSize, HalfSize, 0.0), FVector(-HalfSize, HalfSize, 0.0)};
    AddQuad(Geometry, Corners, FVector(0.0, 0.0, 1.0));
    CloseSection(Geometry);
    return Geometry;
}
