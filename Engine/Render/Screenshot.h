// FScreenshotRequest: pictures asked of the next rendered frame, queued so that none is lost, and written as PNG.
#pragma once

#include "Core/Array.h"
#include "Core/String.h"

struct FRgbaImage;

// A request names its file: an absolute path, or a name under Saved/Screenshots/ (".png" is added when missing).
// The next frame the renderer draws serves every request made before it, with or without the HUD as each asks;
// where nothing draws, the frame clears them with a warning, so that a caller waiting on
// IsScreenshotRequested() never waits forever.
class FScreenshotRequest
{
public:
    struct FPending
    {
        FString Filename;
        bool bShowUI = false;
    };

    // bAddFilenameSuffix adds "_<frame number>" before the extension. A file name that holds ".." is refused
    // with a warning.
    static void RequestScreenshot(const FString& InFilename, bool bShowUI, bool bAddFilenameSuffix);
    // True while any request waits for a frame.
    static bool IsScreenshotRequested();

    // For the renderer: the waiting requests, taken off the queue.
    static TArray<FPending> TakePending();
    // Writes Image to the request's file (folders made as needed); false, with a warning, when it cannot.
    static bool WriteScreenshot(const FPending& Request, const FRgbaImage& Image);
};
