// The console commands hc.Capture (one picture per frame from a camera for some seconds, then the process exits)
// and hc.Record (a number of pictures with the HUD, one per frame), both into a folder under Saved/.
#include "Console/AutoConsole.h"
#include "Core/FileManager.h"
#include "Core/Log.h"
#include "Core/Paths.h"
#include "Core/PlatformMisc.h"
#include "Core/SharedPointer.h"
#include "HCDevCommandArgs.h"
#include "Render/Screenshot.h"
#include "World/CameraActor.h"
#include "World/PlayerController.h"
#include "World/Ticker.h"
#include "World/World.h"

namespace
{
// The renderer serves every request in the frame it was made, so a request still waiting a frame later means
// nothing is drawn; after this many such frames the capture stops waiting and ends.
constexpr int32 MaxFramesWaitingForScreenshot = 120;

struct FCaptureState
{
    // Absolute, under Saved/.
    FString Directory;
    int32 FrameNumber = 0;
    float RemainingSeconds = 0.0f;
    int32 FramesWaiting = 0;
};

// The running capture. Its ticker holds it weakly, so a new hc.Capture that replaces it also stops the old ticker.
TSharedPtr<FCaptureState> CurrentCapture;
// Shared by every running recording: each hc.Record starts it again from 0.
int32 RecordCounter = 0;

FString FramePath(const FString& Directory, int32 FrameNumber)
{
    return Directory + TEXT("/") + FString::Printf(TEXT("frame_%05d.png"), FrameNumber);
}

FString MakeSavedFolder(const FString& Name)
{
    const FString Directory = FPaths::ProjectSavedDir() + Name;
    IFileManager::Get().MakeDirectory(*Directory, true);
    return Directory;
}

void EndCapture(const TSharedPtr<FCaptureState>& State)
{
    UE_LOG(LogTemp, Display, TEXT("HC_CAPTURE done frames=%d"), State->FrameNumber);
    if (CurrentCapture == State)
    {
        CurrentCapture.reset();
    }
    FPlatformMisc::RequestExit(false);
}

bool CaptureFrame(const TWeakPtr<FCaptureState>& Capture, float DeltaTime)
{
    const TSharedPtr<FCaptureState> State = Capture.lock();
    if (State == nullptr)
    {
        return false;
    }
    if (State->RemainingSeconds <= 0.0f)
    {
        EndCapture(State);
        return false;
    }
    // A frame whose picture is still waiting does not count against the time.
    if (FScreenshotRequest::IsScreenshotRequested())
    {
        if (++State->FramesWaiting < MaxFramesWaitingForScreenshot)
        {
            return true;
        }
        UE_LOG(LogTemp, Warning, TEXT("HC_CAPTURE screenshot requests went untaken for %d frames; the capture ends"),
               State->FramesWaiting);
        EndCapture(State);
        return false;
    }
    State->FramesWaiting = 0;
    FScreenshotRequest::RequestScreenshot(FramePath(State->Directory, State->FrameNumber), false, false);
    ++State->FrameNumber;
    State->RemainingSeconds -= DeltaTime;
    return true;
}

void RunCaptureCommand(const TArray<FString>& Args, UWorld* World)
{
    FHCCaptureArgs Capture;
    FString Refusal;
    if (World == nullptr || !ParseCaptureArgs(Args, Capture, Refusal))
    {
        if (!Refusal.IsEmpty())
        {
            UE_LOG(LogTemp, Warning, TEXT("hc.Capture refused: %s"), *Refusal);
        }
        return;
    }
    const TSharedPtr<FCaptureState> State = MakeShared<FCaptureState>();
    State->RemainingSeconds = Capture.Seconds;
    State->Directory = MakeSavedFolder(Capture.Directory);
    CurrentCapture = State;
    if (!Capture.bPlayerView)
    {
        ACameraActor* Camera = World->SpawnActor<ACameraActor>(Capture.CameraLocation, Capture.CameraRotation);
        APlayerController* Controller = World->GetFirstPlayerController();
        if (Camera != nullptr && Controller != nullptr)
        {
            Controller->SetViewTargetWithBlend(Camera);
        }
    }
    FTSTicker::GetCoreTicker().AddTicker(TEXT("HCCapture"), 0.0f,
                                         [Capture = TWeakPtr<FCaptureState>(State)](float DeltaTime) {
                                             return CaptureFrame(Capture, DeltaTime);
                                         });
}

bool RecordFrame(const FString& Directory, int32 FrameTotal)
{
    if (RecordCounter >= FrameTotal)
    {
        UE_LOG(LogTemp, Display, TEXT("HC_RECORD done %d frames"), RecordCounter);
        return false;
    }
    FScreenshotRequest::RequestScreenshot(FramePath(Directory, RecordCounter), true, false);
    ++RecordCounter;
    return true;
}

void RunRecord(const TArray<FString>& Args, UWorld* World)
{
    FHCRecordArgs Record;
    FString Refusal;
    if (World == nullptr || !ParseRecordArgs(Args, Record, Refusal))
    {
        if (!Refusal.IsEmpty())
        {
            UE_LOG(LogTemp, Warning, TEXT("hc.Record refused: %s"), *Refusal);
        }
        return;
    }
    if (Record.bFrameTotalCapped)
    {
        UE_LOG(LogTemp, Warning, TEXT("hc.Record: %g fps for %g s is more pictures than there are names for; "
                                      "recording %d"),
               Record.FramesPerSecond, Record.Seconds, Record.FrameTotal);
    }
    RecordCounter = 0;
    FTSTicker::GetCoreTicker().AddTicker(
        TEXT("HCRecord"), 0.0f,
        [Directory = MakeSavedFolder(Record.Directory), FrameTotal = Record.FrameTotal](float) {
            return RecordFrame(Directory, FrameTotal);
        });
}

FAutoConsoleCommandWithWorldAndArgs CaptureCommand(
    TEXT("hc.Capture"),
    TEXT("hc.Capture <seconds> <dir> [first | x y z pitch yaw]: one screenshot per frame from a spectator camera"),
    FConsoleCommandWithWorldAndArgsDelegate::CreateStatic(&RunCaptureCommand));

FAutoConsoleCommandWithWorldAndArgs RecordCommand(
    TEXT("hc.Record"), TEXT("hc.Record <fps> <seconds> <dir>: one screenshot (UI shown) per frame into <dir>"),
    FConsoleCommandWithWorldAndArgsDelegate::CreateStatic(&RunRecord));
}
