// hc.Capture and hc.Record driven frame by frame through the core ticker, with this test in the renderer's place
// taking the screenshot requests: the pictures asked for, the camera, the done lines, the exit, frames that wait
// for their picture, the bound on that wait, and the shared recording counter.
#include "Console/ConsoleManager.h"
#include "Core/FileManager.h"
#include "Core/Paths.h"
#include "Core/PlatformMisc.h"
#include "HCTestWorld.h"
#include "Render/Screenshot.h"
#include "VerbosityLogCapture.h"
#include "World/ActorIterator.h"
#include "World/CameraActor.h"
#include "World/PlayerController.h"
#include "World/Ticker.h"
#include "World/World.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
// These folders lie under the project's Saved directory and are deleted by TearDown. A test that
// writes to a further folder must add it to the list there.
const char* const CaptureFolder = "hc_capture_test";
const char* const OtherCaptureFolder = "hc_capture_test_other";
const char* const RecordFolder = "hc_record_test";
const char* const OtherRecordFolder = "hc_record_test_other";

// What a test needs from a request after it has been taken out of the queue.
struct FServedPicture
{
    std::string File;
    bool bShowUI;
};

// Exec starts a command, RunFrame plays one engine frame and moves the waiting requests into
// Served, and the tests compare Served, the captured lines, the ticker count and the exit flag.
// The request queue, the core ticker and the exit flag are shared by the whole process, so SetUp
// and TearDown keep one test from leaking into the next.
class FCaptureCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A request left waiting by earlier code would otherwise be served as this test's first
        // picture.
        FScreenshotRequest::TakePending();
        // The core ticker may already have other users, so running commands are counted from this
        // baseline.
        TickersBefore = FTSTicker::GetCoreTicker().GetNumTickers();
    }

    void TearDown() override
    {
        FScreenshotRequest::TakePending();
        // A finished capture asks the engine to exit. The request outlives the test unless it is
        // reset, and would upset later checks that none was made.
        ResetEngineExitRequest();
        for (const char* Folder : {CaptureFolder, OtherCaptureFolder, RecordFolder, OtherRecordFolder})
        {
            std::filesystem::remove_all(SavedPath(Folder));
        }
    }

    void Exec(const char* Line) { IConsoleManager::Get().Exec(Line, TestWorld.World); }

    // One engine frame as far as the commands see it: the core ticker, then (when bServe) the renderer's part,
    // which takes every waiting request.
    void RunFrame(float DeltaSeconds, bool bServe = true)
    {
        // The ticker goes first, so a picture asked for in this frame is served in the same frame.
        // With bServe false the request stays queued, and the command finds it still waiting at
        // its next tick.
        FTSTicker::GetCoreTicker().Tick(DeltaSeconds);
        if (bServe)
        {
            for (const FScreenshotRequest::FPending& Request : FScreenshotRequest::TakePending())
            {
                Served.push_back({Request.Filename.ToStdString(), Request.bShowUI});
            }
        }
    }

    // Zero means that the commands have taken their own tickers down again.
    int32 RunningTickers() const { return FTSTicker::GetCoreTicker().GetNumTickers() - TickersBefore; }

    static std::string SavedPath(const char* Folder) { return (FPaths::ProjectSavedDir() + Folder).ToStdString(); }

    // The frame number is padded to five digits, so frame 7 becomes frame_00007.png.
    static std::string FrameFile(const char* Folder, int32 Frame)
    {
        return SavedPath(Folder) + "/" + FString::Printf("frame_%05d.png", Frame).ToStdString();
    }

    std::vector<std::string> ServedFiles() const
    {
        std::vector<std::string> Files;
        for (const FServedPicture& Picture : Served)
        {
            Files.push_back(Picture.File);
        }
        return Files;
    }

    FHCTestWorld TestWorld = MakeTestWorld();
    // Listens from before the first command to the end of the test, so a done line is caught in
    // whichever frame it comes.
    FVerbosityLogCapture Display{ELogVerbosity::Display};
    std::vector<FServedPicture> Served;
    int32 TickersBefore = 0;
};

// Returns the first camera or null. The tests use null to tell that a command placed no camera.
ACameraActor* FindCamera(const UWorld* World)
{
    TActorIterator<ACameraActor> It(World);
    return It ? *It : nullptr;
}

// Compares whole lines, so a frame count in a done line must match exactly: "frames=4" does not
// pass for "frames=40".
bool Logged(const FVerbosityLogCapture& Capture, const std::string& Line)
{
    for (const std::string& Logged : Capture.Lines)
    {
        if (Logged == Line)
        {
            return true;
        }
    }
    return false;
}
}

TEST_F(FCaptureCommandsTest, CaptureTakesOnePicturePerFrameFromItsCameraThenEndsTheProcess)
{
    // The controller has to exist before the command runs, as the command turns the view of a
    // player already there.
    APlayerController* Controller = TestWorld.World->SpawnActor<APlayerController>();
    Exec("hc.Capture 0.5 hc_capture_test");
    // The folder is made by the command itself, before any frame has run.
    EXPECT_TRUE(IFileManager::Get().DirectoryExists(SavedPath(CaptureFolder).c_str()));
    const ACameraActor* Camera = FindCamera(TestWorld.World);
    ASSERT_NE(Camera, nullptr);
    EXPECT_LT(FVector::Dist(Camera->GetActorLocation(), FVector(0, -4300, 3300)), 0.01);
    EXPECT_NEAR(Camera->GetActorRotation().Pitch, -38.0, 1e-3);
    EXPECT_NEAR(Camera->GetActorRotation().Yaw, 90.0, 1e-3);
    EXPECT_EQ(Controller->GetViewTarget(), Camera);

    // Half a second at 0.125 s a frame makes four pictures. The step is a power of two, so the
    // times add up without rounding and the end falls on an exact frame.
    for (int32 Frame = 0; Frame < 4; ++Frame)
    {
        RunFrame(0.125f);
        EXPECT_FALSE(IsEngineExitRequested()) << Frame;
    }
    // The fifth frame finds the time used up: it takes no picture, logs the done line, asks for
    // the exit and removes the ticker.
    RunFrame(0.125f);
    std::vector<std::string> Expected;
    for (int32 Frame = 0; Frame < 4; ++Frame)
    {
        Expected.push_back(FrameFile(CaptureFolder, Frame));
    }
    EXPECT_EQ(ServedFiles(), Expected);
    for (const FServedPicture& Picture : Served)
    {
        // Captures leave the HUD out, unlike recordings.
        EXPECT_FALSE(Picture.bShowUI) << Picture.File;
    }
    EXPECT_TRUE(Logged(Display, "HC_CAPTURE done frames=4"));
    EXPECT_TRUE(IsEngineExitRequested());
    EXPECT_EQ(RunningTickers(), 0);
}

TEST_F(FCaptureCommandsTest, FirstAloneKeepsThePlayersViewAndAnythingAfterItPlacesTheCamera)
{
    APlayerController* Controller = TestWorld.World->SpawnActor<APlayerController>();
    const AActor* OwnView = Controller->GetViewTarget();
    // Written in capitals to show that the word is matched whatever its case.
    Exec("hc.Capture 0.1 hc_capture_test FIRST");
    EXPECT_EQ(FindCamera(TestWorld.World), nullptr);
    EXPECT_EQ(Controller->GetViewTarget(), OwnView);

    // With anything after "first" the camera is placed after all, and the numbers 1 2 3 do not
    // move it: it stands where the default camera stands.
    Exec("hc.Capture 0.1 hc_capture_test first 1 2 3");
    const ACameraActor* Camera = FindCamera(TestWorld.World);
    ASSERT_NE(Camera, nullptr);
    EXPECT_LT(FVector::Dist(Camera->GetActorLocation(), FVector(0, -4300, 3300)), 0.01);
    EXPECT_EQ(Controller->GetViewTarget(), Camera);
}

TEST_F(FCaptureCommandsTest, AFrameWhosePictureStillWaitsNeitherAsksAgainNorSpendsTime)
{
    // At 0.125 s a frame this capture has room for two pictures, so a waiting frame that spent
    // time would use up the second one's share.
    Exec("hc.Capture 0.25 hc_capture_test first");
    // Asks for picture 0 and leaves it in the queue; the five frames after it find it still
    // waiting.
    RunFrame(0.125f, false);
    for (int32 Waiting = 0; Waiting < 5; ++Waiting)
    {
        RunFrame(0.125f, false);
    }
    // One request after six frames shows that it was not repeated. It is taken here by hand, so
    // picture 0 does not appear in Served.
    EXPECT_EQ(FScreenshotRequest::TakePending().Num(), 1);
    // With the queue empty the capture moves on to picture 1, and the frame after that ends it.
    // Both pictures count as done.
    RunFrame(0.125f);
    RunFrame(0.125f);
    EXPECT_EQ(ServedFiles(), std::vector<std::string>{FrameFile(CaptureFolder, 1)});
    EXPECT_TRUE(Logged(Display, "HC_CAPTURE done frames=2"));
}

TEST_F(FCaptureCommandsTest, WherePicturesAreNeverTakenTheCaptureStopsWaitingAndEnds)
{
    FVerbosityLogCapture Warnings(ELogVerbosity::Warning);
    // A hundred seconds is far more than the 121 frames below last, about 15 s, so the time limit
    // cannot be what ends this capture.
    Exec("hc.Capture 100 hc_capture_test first");
    // This frame makes the request. The loop adds 119 frames that find it waiting, and the frame
    // after the loop is the 120th, where the capture gives up.
    RunFrame(0.125f, false);
    for (int32 Waiting = 1; Waiting < 120; ++Waiting)
    {
        RunFrame(0.125f, false);
    }
    EXPECT_FALSE(IsEngineExitRequested());
    RunFrame(0.125f, false);
    EXPECT_TRUE(IsEngineExitRequested());
    EXPECT_EQ(Warnings.Lines, std::vector<std::string>{
                                  "HC_CAPTURE screenshot requests went untaken for 120 frames; the capture ends"});
    // The one picture asked for is counted even though it was not taken.
    EXPECT_TRUE(Logged(Display, "HC_CAPTURE done frames=1"));
    EXPECT_EQ(RunningTickers(), 0);
}

TEST_F(FCaptureCommandsTest, ATimeThatIsNotANumberOrNotFiniteEndsAtOnceAndARefusedFolderStartsNothing)
{
    FVerbosityLogCapture Warnings(ELogVerbosity::Warning);
    Exec("hc.Capture 1 ../hc_capture_test");
    Exec("hc.Capture 1 /tmp/hc_capture_test");
    // Neither refused folder, one climbing upwards and one absolute, left a ticker behind; each
    // gave one warning.
    EXPECT_EQ(RunningTickers(), 0);
    EXPECT_EQ(Warnings.Lines.size(), 2u);

    // The text reads as a number but an endless capture makes no sense, so the first frame ends it
    // with no picture, and the process is still asked to exit.
    Exec("hc.Capture inf hc_capture_test first");
    RunFrame(0.125f);
    EXPECT_TRUE(Served.empty());
    EXPECT_TRUE(Logged(Display, "HC_CAPTURE done frames=0"));
    EXPECT_TRUE(IsEngineExitRequested());
    EXPECT_EQ(RunningTickers(), 0);
}

TEST_F(FCaptureCommandsTest, ANewCaptureReplacesTheRunningOne)
{
    Exec("hc.Capture 10 hc_capture_test first");
    RunFrame(0.125f);
    // The new capture numbers its pictures from 0 in its own folder. It needs two frames for its
    // 0.25 s and a third to end.
    Exec("hc.Capture 0.25 hc_capture_test_other first");
    for (int32 Frame = 0; Frame < 3; ++Frame)
    {
        RunFrame(0.125f);
    }
    // The first capture has one picture, from before it was replaced; had it gone on, its names
    // would be mixed in with the second one's.
    EXPECT_EQ(ServedFiles(), (std::vector<std::string>{FrameFile(CaptureFolder, 0), FrameFile(OtherCaptureFolder, 0),
                                                       FrameFile(OtherCaptureFolder, 1)}));
    EXPECT_TRUE(Logged(Display, "HC_CAPTURE done frames=2"));
    EXPECT_EQ(RunningTickers(), 0);
}

TEST_F(FCaptureCommandsTest, RecordTakesItsFrameTotalWithTheHudAndKeepsTheProcessRunning)
{
    Exec("hc.Record 30 2 hc_record_test");
    EXPECT_TRUE(IFileManager::Get().DirectoryExists(SavedPath(RecordFolder).c_str()));
    // The total is rate times seconds, 30 * 2 = 60, and one picture is taken for each engine frame
    // whatever that frame's length. The 61st frame closes the recording.
    for (int32 Frame = 0; Frame < 61; ++Frame)
    {
        RunFrame(1.0f / 60.0f);
    }
    ASSERT_EQ(Served.size(), 60u);
    EXPECT_EQ(Served.front().File, FrameFile(RecordFolder, 0));
    EXPECT_EQ(Served.back().File, FrameFile(RecordFolder, 59));
    for (const FServedPicture& Picture : Served)
    {
        EXPECT_TRUE(Picture.bShowUI) << Picture.File;
    }
    EXPECT_TRUE(Logged(Display, "HC_RECORD done 60 frames"));
    // A recording leaves the process running, where a capture ends it.
    EXPECT_FALSE(IsEngineExitRequested());
    EXPECT_EQ(RunningTickers(), 0);
}

TEST_F(FCaptureCommandsTest, RecordingsShareOneCounterAndEachStopsOnceItHasPassedItsTotal)
{
    Exec("hc.Record 3 1 hc_record_test");
    Exec("hc.Record 10 1 hc_record_test_other");
    // In the first frame the recordings draw 0 and 1, in the second 2 and 3. In the third the
    // first one finds the counter at 4, past its total of 3, and stops, so the other has the
    // numbers 4 to 9 to itself.
    for (int32 Frame = 0; Frame < 10; ++Frame)
    {
        RunFrame(1.0f / 60.0f);
    }
    // Both draw numbers from the one counter, which the first passes in a frame of the second's.
    std::vector<std::string> Expected = {FrameFile(RecordFolder, 0), FrameFile(OtherRecordFolder, 1),
                                         FrameFile(RecordFolder, 2)};
    for (int32 Frame = 3; Frame < 10; ++Frame)
    {
        Expected.push_back(FrameFile(OtherRecordFolder, Frame));
    }
    EXPECT_EQ(ServedFiles(), Expected);
    // The line reports the shared counter at the moment of stopping, so it says 4 although this
    // recording took two pictures itself.
    EXPECT_TRUE(Logged(Display, "HC_RECORD done 4 frames"));
    EXPECT_TRUE(Logged(Display, "HC_RECORD done 10 frames"));
    EXPECT_EQ(RunningTickers(), 0);
}

TEST_F(FCaptureCommandsTest, AHugeRecordingIsCappedAtTheFiveDigitNamesWithALogLine)
{
    FVerbosityLogCapture Warnings(ELogVerbosity::Warning);
    // The product is 1e20 pictures, while five digits give 100000 names, 00000 to 99999.
    Exec("hc.Record 1e10 1e10 hc_record_test");
    EXPECT_EQ(Warnings.Lines, std::vector<std::string>{"hc.Record: 1e+10 fps for 1e+10 s is more pictures than "
                                                       "there are names for; recording 100000"});
    int32 Frames = 0;
    std::string LastFile;
    // The limit of 200000 turns a recording that does not stop into a failed check instead of an
    // endless loop.
    while (RunningTickers() > 0 && Frames < 200000)
    {
        FTSTicker::GetCoreTicker().Tick(1.0f / 60.0f);
        // The queue has to be emptied after every tick or the recording would wait for its
        // picture. The last name alone is kept, as the checks below need no other.
        for (const FScreenshotRequest::FPending& Request : FScreenshotRequest::TakePending())
        {
            LastFile = Request.Filename.ToStdString();
        }
        ++Frames;
    }
    // One frame for each of the 100000 pictures and one more that ends the recording.
    EXPECT_EQ(Frames, 100001);
    EXPECT_EQ(LastFile, FrameFile(RecordFolder, 99999));
    EXPECT_TRUE(Logged(Display, "HC_RECORD done 100000 frames"));
}
