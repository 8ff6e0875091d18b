// Screenshot requests: the process's queue, the file names, and the PNG writing.
#include "Render/Screenshot.h"

#include "Core/CoreGlobals.h"
#include "Core/FileManager.h"
#include "Core/Paths.h"
#include "Render/PngImage.h"
#include "Render/RenderLog.h"

#include <fstream>

namespace
{
// Requests wait in one process-wide list, with their final paths already worked out, until
// TakePending hands over the whole batch and WriteScreenshot encodes and saves each picture. The
// list is a function-local static, so it exists from its first use, whatever the start-up order.
// Nothing here locks it.
TArray<FScreenshotRequest::FPending>& Queue()
{
    static TArray<FScreenshotRequest::FPending> Pending;
    return Pending;
}

FString ResolveFilename(const FString& Filename, bool bAddSuffix)
{
    FString Path = FPaths::IsRelative(Filename) ? FPaths::ProjectSavedDir() + "Screenshots/" + Filename : Filename;
    // The extension is ensured first, so that the four characters cut off below are ".png". In
    // frame 42, "Shot" becomes "Shot_00042.png".
    if (!Path.EndsWith(".png"))
    {
        Path += ".png";
    }
    if (bAddSuffix)
    {
        Path = Path.LeftChop(4) + FString::Printf("_%05llu.png", static_cast<unsigned long long>(GFrameCounter));
    }
    return Path;
}
}

void FScreenshotRequest::RequestScreenshot(const FString& InFilename, bool bShowUI, bool bAddFilenameSuffix)
{
    if (InFilename.IsEmpty() || InFilename.Contains(".."))
    {
        UE_LOG(LogRender, Warning, "No screenshot: the file name \"%s\" is empty or holds \"..\"", *InFilename);
        return;
    }
    // The path is resolved now, so a suffix carries the frame number at the time of the request.
    Queue().Add(FPending{ResolveFilename(InFilename, bAddFilenameSuffix), bShowUI});
}

bool FScreenshotRequest::IsScreenshotRequested()
{
    return !Queue().IsEmpty();
}

TArray<FScreenshotRequest::FPending> FScreenshotRequest::TakePending()
{
    TArray<FPending> Taken = std::move(Queue());
    // A moved-from array need not be empty, so it is reset explicitly.
    Queue().Reset();
    return Taken;
}

bool FScreenshotRequest::WriteScreenshot(const FPending& Request, const FRgbaImage& Image)
{
    TArray<uint8> Bytes;
    FString Error;
    IFileManager::Get().MakeDirectory(*FPaths::GetPath(Request.Filename), true);
    // Encoding comes before opening the file, so a malformed image does not truncate an existing
    // picture.
    bool bWritten = EncodePng(Image, Bytes, Error);
    if (bWritten)
    {
        std::ofstream File(*Request.Filename, std::ios::binary | std::ios::trunc);
        File.write(reinterpret_cast<const char*>(Bytes.GetData()), Bytes.Num());
        bWritten = static_cast<bool>(File);
    }
    if (!bWritten)
    {
        // Only EncodePng sets Error, so an empty one means that the file stage failed.
        UE_LOG(LogRender, Warning, "The screenshot %s was not written: %s", *Request.Filename,
               Error.IsEmpty() ? "the file cannot be written" : *Error);
        return false;
    }
    UE_LOG(LogRender, Display, "Screenshot written to %s (%dx%d)", *Request.Filename, Image.Width, Image.Height);
    return true;
}
