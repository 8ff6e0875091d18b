// The perspective every view draws with: a point of view and a picture size to clip space and to pixels.
#pragma once

#include "Core/IntPoint.h"
#include "Core/Vector.h"
#include "Core/Vector2D.h"
#include "World/CameraTypes.h"

// The view looks along its rotation's X axis with Y to the right and Z up; FOV is horizontal. Nothing nearer
// than NearClipCm or farther than FarClipCm is drawn.
struct FViewProjection
{
    static constexpr double NearClipCm = 10.0;
    static constexpr double FarClipCm = 200000.0;

    FViewProjection(const FMinimalViewInfo& InView, FIntPoint InViewportSize);

    // The 4×4 matrix from world space to clip space, column-major as OpenGL takes it.
    void GetViewProjectionMatrix(float OutMatrix[16]) const;
    // The pixel a world point lands on (from the top-left corner); false for a point behind the near plane.
    bool ProjectToScreen(const FVector& WorldLocation, FVector2D& OutScreen) const;

    FMinimalViewInfo View;
    FIntPoint ViewportSize;
    FVector Forward;
    FVector Right;
    FVector Up;
    // 1 / tan(FOV / 2) across and up.
    double ScaleX = 1.0;
    double ScaleY = 1.0;
};
