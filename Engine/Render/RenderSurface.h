// IRenderSurface: where the renderer's OpenGL context lives: headless through EGL, or an SDL2 window.
#pragma once

#include "Core/IntPoint.h"
#include "Core/String.h"
#include "Core/SharedPointer.h"

// The renderer draws every frame into a picture of its own; a surface holds the context for it and shows the
// finished picture (a window) or keeps it (headless).
class IRenderSurface
{
public:
    virtual ~IRenderSurface() = default;
    // The size pictures are drawn at this frame: the window's drawable size, or the headless size.
    virtual FIntPoint GetDrawableSize() const = 0;
    // Shows the picture in Framebuffer (the GL name of the renderer's frame) of Size; headless keeps it.
    virtual void Present(uint32 Framebuffer, FIntPoint Size) = 0;
    virtual const char* Describe() const = 0;
};

// An OpenGL 3.3 core context on EGL's surfaceless platform (no display needed), drawing at Size. Null with
// OutError where the machine has no EGL device that can give one.
TUniquePtr<IRenderSurface> CreateHeadlessSurface(FIntPoint Size, FString& OutError);
// A resizable SDL2 window of Size (or covering the screen) with an OpenGL 3.3 core context (SDL's video is started
// here). Null with OutError where there is no display.
TUniquePtr<IRenderSurface> CreateWindowSurface(FIntPoint Size, bool bFullscreen, FString& OutError);
