// The console command "screenshot [name]": the next frame, HUD included, into Saved/Screenshots/<name>.png.
#include "Console/AutoConsole.h"
#include "Core/CoreGlobals.h"
#include "Core/Paths.h"
#include "Render/RenderLog.h"
#include "Render/Screenshot.h"

namespace
{
// Builds a file name from the first argument, or from the frame counter when there is none, and
// queues a screenshot under it. The name must pass the check before it is joined to the folder. No
// suffix is requested, so repeating a name overwrites the earlier picture.
void TakeScreenshot(const TArray<FString>& Args, UWorld*)
{
    const FString Name = Args.IsEmpty() ? FString::Printf("Screenshot_%05llu",
                                                          static_cast<unsigned long long>(GFrameCounter))
                                        : Args[0];
    if (!FPaths::IsSafeFileName(Name))
    {
        UE_LOG(LogRender, Warning, "screenshot: \"%s\" is no file name (no folders, no \"..\")", *Name);
        return;
    }
    FScreenshotRequest::RequestScreenshot(FPaths::ProjectSavedDir() + "Screenshots/" + Name + ".png", true, false);
}

// Constructing this static object registers the command.
FAutoConsoleCommandWithWorldAndArgs ScreenshotCommand(
    TEXT("screenshot"), TEXT("screenshot [name]: the next frame with the HUD into Saved/Screenshots/<name>.png"),
    FConsoleCommandWithWorldAndArgsDelegate::CreateStatic(&TakeScreenshot));
}
