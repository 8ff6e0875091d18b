// hc.At and hc.Shot in a headless world: a delayed shot lands when its delays add up, shots of the same delay all
// land, a viewpoint moves the player first, and delays or names that cannot be used schedule nothing.
#include "Console/ConsoleManager.h"
#include "Core/Paths.h"
#include "HCPlayerCharacter.h"
#include "HCTestWorld.h"
#include "Render/Screenshot.h"
#include "VerbosityLogCapture.h"
#include "World/ActorIterator.h"
#include "World/PlayerController.h"
#include "World/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Console lines go through Exec into a headless world, which is then stepped frame by frame until
// a screenshot request turns up; the checks are on the requested file names and on the world time
// of that frame. No image file is read: a shot counts as taken once its request is pending. Those
// requests are reached through static functions and outlive a test's world, so they are drained
// around each test. A test that must look at the world before the picture steps it by itself first
// and then waits for the request.
constexpr double FrameSeconds = 1.0 / 60.0;

class FDelayedCommandsTest : public ::testing::Test
{
protected:
    // Requests left by earlier tests would be taken for this one's.
    void SetUp() override { FScreenshotRequest::TakePending(); }
    // Without this, a request that a failed test never collected would reach later suites in the
    // same process.
    void TearDown() override { FScreenshotRequest::TakePending(); }

    void Exec(const char* Line) { IConsoleManager::Get().Exec(Line, TestWorld.World); }

    // Steps until a screenshot is requested (at most MaxSeconds of world time); the requests and the world time
    // of the frame that made them.
    std::vector<std::string> StepUntilScreenshot(double MaxSeconds, double& OutTime)
    {
        // The limit counts from the current world time, so a test may have stepped the world
        // before it calls this.
        const double Until = TestWorld.World->GetTimeSeconds() + MaxSeconds;
        while (TestWorld.World->GetTimeSeconds() < Until)
        {
            TestWorld.Step();
            if (FScreenshotRequest::IsScreenshotRequested())
            {
                OutTime = TestWorld.World->GetTimeSeconds();
                std::vector<std::string> Files;
                // Taking the requests also empties the pending list, so a later call waits for new
                // ones.
                for (const FScreenshotRequest::FPending& Request : FScreenshotRequest::TakePending())
                {
                    EXPECT_FALSE(Request.bShowUI) << *Request.Filename;
                    Files.push_back(Request.Filename.ToStdString());
                }
                return Files;
            }
        }
        // A timeout gives no files and a time of -1, which also fails a lower bound on the time.
        OutTime = -1.0;
        return {};
    }

    static std::string SavedPicture(const char* Name)
    {
        return (FPaths::ProjectSavedDir() + Name + ".png").ToStdString();
    }

    FHCTestWorld TestWorld = MakeTestWorld();
};
}

TEST_F(FDelayedCommandsTest, AShotScheduledByAtLandsWhenItsDelaysAddUp)
{
    Exec("hc.At 2 hc.Shot intro 0.5");
    double Time = 0.0;
    const std::vector<std::string> Files = StepUntilScreenshot(4.0, Time);
    ASSERT_EQ(Files, std::vector<std::string>{SavedPicture("intro")});
    // 2 s, then 0.5 s, then 0.3 s; each timer fires in the first frame that reaches its time.
    EXPECT_GE(Time, 2.8 - 1e-6);
    // Three waits, each up to a frame late, give at most 2.8 + 3/60 = 2.85 s.
    EXPECT_LT(Time, 2.8 + 3 * FrameSeconds);
}

TEST_F(FDelayedCommandsTest, ShotsWithTheSameDelayAllLand)
{
    Exec("hc.Shot first_view 0.5; hc.Shot second_view 0.5");
    double Time = 0.0;
    const std::vector<std::string> Files = StepUntilScreenshot(2.0, Time);
    // The helper returns at the first frame with a request, so both shots must be requested in the
    // same frame, in the order they were entered. A second shot that replaced the first one's
    // timer would leave one name here.
    EXPECT_EQ(Files, (std::vector<std::string>{SavedPicture("first_view"), SavedPicture("second_view")}));
    EXPECT_GE(Time, 0.8 - 1e-6);
}

TEST_F(FDelayedCommandsTest, AViewpointMovesThePlayerAndTurnsItsPlayerControllerBeforeThePicture)
{
    AHCPlayerCharacter* Player = TestWorld.SpawnTestPlayer(FVector(0, 0, 100));
    APlayerController* Controller = TestWorld.World->SpawnActor<APlayerController>();
    Controller->Possess(Player);
    // After the name and the delay come X, Y, Z, then yaw before pitch.
    Exec("hc.Shot view 0.1 100 200 300 45 -10");
    const double MoveTime = TestWorld.World->GetTimeSeconds() + 0.1;
    while (TestWorld.World->GetTimeSeconds() < MoveTime)
    {
        TestWorld.Step();
    }
    EXPECT_NEAR(Player->GetActorLocation().X, 100.0, 1.0);
    EXPECT_NEAR(Player->GetActorLocation().Y, 200.0, 1.0);
    // Z has only a lower bound, which leaves room for the player to start falling from 300.
    EXPECT_GT(Player->GetActorLocation().Z, 250.0);
    EXPECT_NEAR(Controller->GetControlRotation().Yaw, 45.0, 1e-3);
    // A pitch of -10 may be held as 350; normalizing makes both read as -10.
    EXPECT_NEAR(FRotator::NormalizeAxis(Controller->GetControlRotation().Pitch), -10.0, 1e-3);
    // The move is due at 0.1 s and the picture 0.3 s after it, so no request may exist yet.
    EXPECT_FALSE(FScreenshotRequest::IsScreenshotRequested());
    double Time = 0.0;
    EXPECT_EQ(StepUntilScreenshot(1.0, Time), std::vector<std::string>{SavedPicture("view")});
}

TEST_F(FDelayedCommandsTest, AShotWithoutAPlayerIsStillTaken)
{
    Exec("hc.Shot empty_arena 0.2 100 200 300 45 -10");
    double Time = 0.0;
    EXPECT_EQ(StepUntilScreenshot(1.0, Time), std::vector<std::string>{SavedPicture("empty_arena")});
}

TEST_F(FDelayedCommandsTest, AtRunsAnyCommandInItsWorld)
{
    TestWorld.SpawnTestPlayer(FVector(0, 0, 100));
    Exec("hc.At 0.5 hc.Squad 2");
    auto CountCharacters = [this] {
        int32 Count = 0;
        for (TActorIterator<AHCPlayerCharacter> It(TestWorld.World); It; ++It)
        {
            ++Count;
        }
        return Count;
    };
    // 25 frames are about 0.42 s, short of the 0.5 s delay; ten more make about 0.58 s, when the
    // squad of 2 has joined the first player.
    TestWorld.Step(25);
    EXPECT_EQ(CountCharacters(), 1);
    TestWorld.Step(10);
    EXPECT_EQ(CountCharacters(), 3);
}

TEST_F(FDelayedCommandsTest, DelaysThatAreNotAboveZeroAndNamesOutsideSavedScheduleNothing)
{
    FVerbosityLogCapture Warnings(ELogVerbosity::Warning);
    Exec("hc.At soon hc.Shot never 0.1");
    Exec("hc.At 0 hc.Shot never 0.1");
    Exec("hc.At -1 hc.Shot never 0.1");
    Exec("hc.Shot never_either nan");
    Exec("hc.Shot ../outside 0.1");
    Exec("hc.Shot /tmp/outside 0.1");
    // This bypasses Exec, which would pass the test world.
    IConsoleManager::Get().Exec("hc.Shot no_world 0.1", nullptr);
    double Time = 0.0;
    // Had one of these lines been scheduled, its picture would be due within about 0.4 s, well
    // inside the 2 s.
    EXPECT_TRUE(StepUntilScreenshot(2.0, Time).empty());
    // Only the two bad names warn; the unusable delays and the null world are dropped silently.
    ASSERT_EQ(Warnings.Lines.size(), 2u);
    EXPECT_EQ(Warnings.Lines[0],
              "hc.Shot refused: the picture name '../outside' must be a plain name under Saved/ (no folders, no "
              "\"..\", no drive)");
    EXPECT_NE(Warnings.Lines[1].find("'/tmp/outside'"), std::string::npos);
}
