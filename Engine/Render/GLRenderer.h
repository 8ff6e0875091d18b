// FGLRenderer: OpenGL 3.3 drawing of a world's view and of a canvas into an off-screen frame, and reading it back.
#pragma once

#include "Core/Color.h"
#include "Core/IntPoint.h"
#include "Core/SharedPointer.h"
#include "Core/String.h"
#include "Render/PngImage.h"

class AActor;
class UWorld;
class URecordingCanvas;
struct FViewProjection;

// What one frame asked of the GPU.
struct FRenderFrameStats
{
    int32 DrawCalls = 0;
    int32 Triangles = 0;
    int32 PrimitivesDrawn = 0;
    int32 PrimitivesCulled = 0;
};

// Needs a current OpenGL 3.3 core context (a render surface) for its whole life. Frames are drawn in linear
// colour into an sRGB frame: a frame begins (cleared to the sky colour), takes a world's view and then a canvas
// over it, and can be read back or shown by the surface. Meshes, textures and instance data reach the GPU the
// first time they are drawn and stay there (instance data again whenever its revision rises).
class FGLRenderer
{
public:
    FGLRenderer();
    ~FGLRenderer();
    FGLRenderer(const FGLRenderer&) = delete;
    FGLRenderer& operator=(const FGLRenderer&) = delete;

    // False with OutError when the context cannot run our shaders.
    bool Initialize(FString& OutError);

    void BeginFrame(FIntPoint Size, const FLinearColor& ClearColor);
    // The world as View sees it: its lit, unlit, translucent and additive meshes and its debug lines. Viewer is
    // the actor whose view it is (owner-no-see parts of it stay hidden, only-owner-see ones show); may be null.
    void DrawWorld(const UWorld& World, const FViewProjection& View, const AActor* Viewer);
    void DrawCanvas(const URecordingCanvas& Canvas);
    // The frame's pixels, 8-bit sRGB RGBA, rows from the top.
    bool ReadPixels(FRgbaImage& OutImage) const;

    uint32 GetFramebuffer() const;
    FIntPoint GetFrameSize() const;
    const FRenderFrameStats& GetStats() const;

private:
    struct FState;
    TUniquePtr<FState> State;
};
