// View projection: the camera's axes, the perspective scale, and both the matrix and the per-point form of it.
#include "World/ViewProjection.h"

#include "Core/MathUtility.h"
#include "Core/Matrix.h"

#include <algorithm>
#include <cmath>

// Derives the camera's axes and two perspective scales once, at construction, then uses them for
// both a clip-space matrix and a direct point-to-pixel projection. The vertical scale is the
// horizontal one times the aspect ratio. Changing the view's rotation or FOV, or the viewport's
// shape, afterwards does not update these fields; build a new object instead.
FViewProjection::FViewProjection(const FMinimalViewInfo& InView, FIntPoint InViewportSize)
    : View(InView), ViewportSize(InViewportSize)
{
    const FRotationMatrix Axes(View.Rotation);
    Forward = Axes.GetUnitAxis(EAxis::X);
    Right = Axes.GetUnitAxis(EAxis::Y);
    Up = Axes.GetUnitAxis(EAxis::Z);
    // The clamp keeps the tangent finite and above 0. An FOV of 90 gives ScaleX 1, and 1920×1080
    // then gives ScaleY 1.78.
    const double HalfFov = FMath::DegreesToRadians(std::clamp(static_cast<double>(View.FOV), 1.0, 170.0)) * 0.5;
    const double Aspect = ViewportSize.Y > 0 ? static_cast<double>(ViewportSize.X) / ViewportSize.Y : 1.0;
    ScaleX = 1.0 / std::tan(HalfFov);
    ScaleY = ScaleX * Aspect;
}

void FViewProjection::GetViewProjectionMatrix(float OutMatrix[16]) const
{
    // Clip x = ScaleX × right, y = ScaleY × up, w = forward, z maps NearClip…FarClip to -1…1.
    const double N = NearClipCm;
    const double F = FarClipCm;
    // At depth N, A × N + B is -N, which over w = N gives -1; at depth F it is F, which gives 1.
    const double A = (F + N) / (F - N);
    const double B = -2.0 * F * N / (F - N);
    const FVector& P = View.Location;
    const double Rows[4][4] = {
        {ScaleX * Right.X, ScaleX * Right.Y, ScaleX * Right.Z, -ScaleX * FVector::DotProduct(Right, P)},
        {ScaleY * Up.X, ScaleY * Up.Y, ScaleY * Up.Z, -ScaleY * FVector::DotProduct(Up, P)},
        {A * Forward.X, A * Forward.Y, A * Forward.Z, -A * FVector::DotProduct(Forward, P) + B},
        {Forward.X, Forward.Y, Forward.Z, -FVector::DotProduct(Forward, P)},
    };
    for (int32 Row = 0; Row < 4; ++Row)
    {
        for (int32 Column = 0; Column < 4; ++Column)
        {
            OutMatrix[Column * 4 + Row] = static_cast<float>(Rows[Row][Column]);
        }
    }
}

bool FViewProjection::ProjectToScreen(const FVector& WorldLocation, FVector2D& OutScreen) const
{
    const FVector Offset = WorldLocation - View.Location;
    const double Depth = FVector::DotProduct(Offset, Forward);
    // Tested before the divisions by Depth, and OutScreen stays untouched. Points past the far
    // plane or outside the picture still return true.
    if (Depth < NearClipCm)
    {
        return false;
    }
    const double NdcX = ScaleX * FVector::DotProduct(Offset, Right) / Depth;
    const double NdcY = ScaleY * FVector::DotProduct(Offset, Up) / Depth;
    // Pixel rows grow downwards while NDC y grows upwards, hence 1 - NdcY.
    OutScreen = FVector2D((NdcX + 1.0) * 0.5 * ViewportSize.X, (1.0 - NdcY) * 0.5 * ViewportSize.Y);
    return true;
}
