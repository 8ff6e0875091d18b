// FGameRenderer: each frame's Render phase: the local player's view of the game world, its HUD, and screenshots.
#pragma once

#include "Core/Delegate.h"
#include "Core/IntPoint.h"
#include "Core/SharedPointer.h"
#include "Object/ObjectPtr.h"

class FGameConsole;
class FGLRenderer;
class IRenderSurface;
class URecordingCanvas;
struct FWorldContext;

// What the executable asks of the picture: a window where there is a display (unless headless), of this size.
struct FGameRenderOptions
{
    bool bHeadless = false;
    bool bWindowed = false;
    // The window covers the screen (at the screen's own resolution).
    bool bFullscreen = false;
    FIntPoint Size = FIntPoint(1280, 720);
};

// Joins the engine's Render phase for as long as it lives. It draws through a window when one was asked for and
// opens, else headless through EGL; when neither works the game runs on undrawn, says so once, and clears every
// screenshot request with a warning. A dedicated server makes none.
class FGameRenderer
{
public:
    // The console, when given, is drawn over the HUD while it is open.
    FGameRenderer(FWorldContext& InContext, const FGameRenderOptions& Options, const FGameConsole* InConsole = nullptr);
    ~FGameRenderer();
    FGameRenderer(const FGameRenderer&) = delete;
    FGameRenderer& operator=(const FGameRenderer&) = delete;

    bool IsDrawing() const { return Renderer != nullptr; }
    void RenderFrame(float DeltaSeconds);

private:
    FWorldContext& Context;
    const FGameConsole* Console;
    TUniquePtr<IRenderSurface> Surface;
    TUniquePtr<FGLRenderer> Renderer;
    TObjectPtr<URecordingCanvas> Canvas;
    FDelegateHandle PhaseHandle;
};
