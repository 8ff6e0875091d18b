// The unattended raid's report: the countdown, the pull and the fight's progress, a victory and a wipe with their
// pictures, the exit once the last picture is written, the report file, the line at an early stop, and what the
// terminal shows.
#include "Core/FileHelper.h"
#include "Core/FileManager.h"
#include "Core/Paths.h"
#include "Core/PlatformMisc.h"
#include "HCBoss.h"
#include "HCEncounterDirector.h"
#include "HCPlayerCharacter.h"
#include "HCPlaySession.h"
#include "HCRaidReport.h"
#include "HCRaidTerminal.h"
#include "HCSessionScenarioActors.h"
#include "HCTestWorld.h"
#include "HCVitalsComponent.h"
#include "Render/Screenshot.h"
#include "VerbosityLogCapture.h"
#include "World/World.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{
// A play session and a report actor run in a test world, and the tests judge the report by its log
// lines, picture requests, exit request and file. The fixture steps through the countdown, so each
// of its tests starts just inside the fight. Exit and picture requests outlive a world, so they
// are cleared before and after each test. Taking the pending pictures plays the renderer's part,
// and the report waits for that before it asks for the exit. The terminal test needs no world and
// checks only which lines are shown.
constexpr int32 FramesPerSecond = 60;

// Counts lines, not occurrences: a line that holds the text twice adds 1. Expecting exactly 1
// therefore also rules out a repeated report.
int32 CountContaining(const FVerbosityLogCapture& Capture, const std::string& Text)
{
    int32 Count = 0;
    for (const std::string& Line : Capture.Lines)
    {
        Count += Line.find(Text) != std::string::npos ? 1 : 0;
    }
    return Count;
}

// The length is compared first because the sizes are unsigned: with a shorter text the subtraction
// would wrap round to a huge position.
bool EndsWith(const FString& Text, const char* Suffix)
{
    const std::string Own = Text.ToStdString();
    const std::string Tail(Suffix);
    return Own.size() >= Tail.size() && Own.compare(Own.size() - Tail.size(), Tail.size(), Tail) == 0;
}

// The project as it is, but with a Saved/ of its own while it lives, so that the report these tests write and
// delete is never the one a headless raid run beside them (another ctest test) writes.
class FProjectWithOwnSaved
{
public:
    // The real project folder has to be read before the override replaces it. Saved is left out of
    // the links, so whatever is written there lands under Root.
    FProjectWithOwnSaved()
    {
        const std::filesystem::path Project(FPaths::ProjectDir().ToStdString());
        // The process id keeps test processes that run side by side apart. Within one process the
        // name is the same each time, so only one of these objects may live at once.
        Root = std::filesystem::temp_directory_path() / ("halcrest-raid-report-" + std::to_string(::getpid()));
        std::filesystem::create_directories(Root);
        for (const char* Folder : {"Config", "Content", "Data"})
        {
            std::filesystem::create_directory_symlink(Project / Folder, Root / Folder);
        }
        FPaths::SetProjectDirForTesting(FString(Root.string().c_str()));
    }
    // remove_all deletes the links themselves and does not follow them, so the real Config,
    // Content and Data stay. The error code form is used because an exception leaving a destructor
    // would end the process.
    ~FProjectWithOwnSaved()
    {
        FPaths::SetProjectDirForTesting("");
        std::error_code Ignored;
        std::filesystem::remove_all(Root, Ignored);
    }
    // A copy would share Root, and the first of the two destroyed would delete the folder under
    // the other.
    FProjectWithOwnSaved(const FProjectWithOwnSaved&) = delete;
    FProjectWithOwnSaved& operator=(const FProjectWithOwnSaved&) = delete;

private:
    std::filesystem::path Root;
};

class FRaidReportTest : public ::testing::Test
{
protected:
    // The first member, so it is made before the world and destroyed after it. What the report
    // writes while the world goes down still lands in this Saved.
    FProjectWithOwnSaved Project;
    // Leftover requests and an old report file are cleared first, so that what a test finds is its
    // own. The report is spawned while the one-second countdown still runs, which is why the
    // countdown line can be expected.
    void SetUp() override
    {
        ResetEngineExitRequest();
        FScreenshotRequest::TakePending();
        IFileManager::Get().Delete(*AHCRaidReport::GetReportPath());
        Human = SpawnSessionHuman(TestWorld, FVector(0.0, 0.0, 90.0));
        TestWorld.Step(2);
        Session = StartPlaySession(TestWorld.World, 1.0f);
        Report = TestWorld.World->SpawnActor<AHCRaidReport>();
        // Past the countdown, into the fight.
        TestWorld.Step(FramesPerSecond + 10);
    }

    void TearDown() override
    {
        FScreenshotRequest::TakePending();
        ResetEngineExitRequest();
    }

    // The damage is far above the boss's 56000, so one blow is enough. The component is used
    // unchecked: the actor must have one.
    static void Kill(AActor* Actor) { Actor->FindComponentByClass<UHCVitalsComponent>()->ApplyDamage(1.0e9f, nullptr); }

    // The pictures asked of the next frame, by file name, as the renderer takes them.
    static std::vector<std::string> TakeRequestedPictures()
    {
        // Taking also empties the queue, so a second call returns only what was asked for since.
        std::vector<std::string> Names;
        for (const FScreenshotRequest::FPending& Pending : FScreenshotRequest::TakePending())
        {
            Names.push_back(Pending.Filename.ToStdString());
        }
        return Names;
    }

    // Declared before the world, so it is already listening when the world is made and still hears
    // the lines logged as it is torn down.
    FVerbosityLogCapture Display{ELogVerbosity::Display};
    FHCTestWorld TestWorld = MakeTestWorld();
    AHCPlayerCharacter* Human = nullptr;
    AHCPlaySession* Session = nullptr;
    AHCRaidReport* Report = nullptr;
};
}

TEST_F(FRaidReportTest, FollowsTheFightAndEndsTheProcessAfterTheVictorysPicture)
{
    ASSERT_NE(Session, nullptr);
    ASSERT_TRUE(Session->IsFightStarted());
    EXPECT_EQ(CountContaining(Display, "HC_RAID countdown: a squad of 5 bots and the player, fight in 1 s"), 1);
    // Six are five bots and the player.
    EXPECT_EQ(CountContaining(Display, "HC_RAID 0 s, the pull: phase 1, boss 56000/56000 (100%), squad 6/6 alive"),
              1);

    TestWorld.Step(static_cast<int32>(AHCRaidReport::FightPictureSeconds) * FramesPerSecond);
    EXPECT_EQ(CountContaining(Display, "HC_RAID 10 s, the fight: phase 1, boss "), 1);
    EXPECT_EQ(CountContaining(Display, "HC_RAID 20 s, the fight: phase 1, boss "), 1);
    const std::vector<std::string> Taken = TakeRequestedPictures();
    // Nobody has taken a picture so far, so the one of the pull is still waiting beside the one of
    // the fight, in the order they were asked for.
    ASSERT_EQ(Taken.size(), 2u);
    EXPECT_NE(Taken[0].find("Saved/Screenshots/raid_pull.png"), std::string::npos);
    EXPECT_NE(Taken[1].find("Saved/Screenshots/raid_fight.png"), std::string::npos);

    Kill(Session->GetDirector()->GetBoss());
    TestWorld.Step(2);
    EXPECT_EQ(CountContaining(Display, "HC_RAID result: victory, the boss is defeated after "), 1);
    // The boss drops from phase 1 to nothing in one blow, yet the result already reads phase 2.
    EXPECT_EQ(CountContaining(Display, " s of fight: phase 2, boss 0/56000 (0%), squad "), 1);
    // The process waits for the end's picture before it goes.
    EXPECT_FALSE(IsEngineExitRequested());
    ASSERT_TRUE(FScreenshotRequest::IsScreenshotRequested());
    ASSERT_EQ(Report->GetPictures().Num(), 3);
    EXPECT_TRUE(EndsWith(Report->GetPictures()[2], "Saved/Screenshots/raid_end.png"));
    // Plays the renderer taking the last picture; the very next frame may then request the exit.
    TakeRequestedPictures();
    TestWorld.Step();
    EXPECT_TRUE(IsEngineExitRequested());
    EXPECT_EQ(CountContaining(Display, "HC_RAID pictures: "), 1);
    EXPECT_EQ(CountContaining(Display, "raid_pull.png, "), 1);
    FString Written;
    ASSERT_TRUE(FFileHelper::LoadFileToString(Written, *AHCRaidReport::GetReportPath()));
    const std::string Report = Written.ToStdString();
    // Searching backwards from position 0 can match only at the start, so this checks the file's
    // first line.
    EXPECT_EQ(Report.rfind("HC_RAID the raid runs until the squad wins or is wiped", 0), 0u) << Report;
    // The line breaks on both sides make this a match of the whole line.
    EXPECT_NE(Report.find("\nHC_RAID 0 s, the pull: phase 1, boss 56000/56000 (100%), squad 6/6 alive\n"),
              std::string::npos);
    EXPECT_NE(Report.find("\nHC_RAID result: victory, the boss is defeated after "), std::string::npos);
    EXPECT_NE(Report.find("raid_end.png\n"), std::string::npos) << "the report ends with the pictures";

    // The session's restart later on does not bring the report back.
    TestWorld.Step(15 * FramesPerSecond);
    EXPECT_EQ(CountContaining(Display, "HC_RAID result: "), 1);
}

TEST_F(FRaidReportTest, AWipeIsTheResultWhenTheWholeSquadIsDown)
{
    Kill(Human);
    // The player was killed separately above; with the bots all six are down, as "squad 0/6 alive"
    // confirms.
    for (AHCPlayerCharacter* Bot : Session->GetSquad())
    {
        Kill(Bot);
    }
    TestWorld.Step(2);
    // About 12 frames of fight have passed, 0.2 s, which reads as 0 s.
    EXPECT_EQ(CountContaining(Display, "HC_RAID result: the squad is wiped after 0 s of fight: phase 1, boss "), 1);
    EXPECT_EQ(CountContaining(Display, "squad 0/6 alive"), 1);
    EXPECT_EQ(CountContaining(Display, "HC_RAID result: victory"), 0);
}

TEST_F(FRaidReportTest, AStopBeforeTheEndSaysWhereTheFightStood)
{
    TestWorld.Step(3 * FramesPerSecond);
    // Tearing the world down is the early stop: the report has to log its closing lines while it
    // is being destroyed.
    TestWorld.DestroyTestWorld();
    EXPECT_EQ(CountContaining(Display, "HC_RAID stopped before the raid ended at 3 s of the fight: phase 1, boss "),
              1);
    EXPECT_EQ(CountContaining(Display, "HC_RAID pictures: "), 1);
    EXPECT_FALSE(IsEngineExitRequested());
}

TEST(RaidTerminal, ShowsTheRaidsStoryAndEveryProblemButNotTheShots)
{
    // Display lines are chosen by their tag, and the whole tag counts: "HC_ENC" is shown but
    // "HC_ENCOUNTER", which begins the same way, is not. Severity overrides the choice, as the two
    // screenshot lines show: the one at Display is hidden, the Warning appears.
    const struct
    {
        const char* Text;
        ELogVerbosity::Type Verbosity;
        bool bShown;
    } Cases[] = {
        {"HC_RAID 10 s, the fight: phase 1", ELogVerbosity::Display, true},
        {"HC_SESSION victory (win 1 on attempt 1)", ELogVerbosity::Display, true},
        {"HC_ENC t=6.00 Telegraph:pulse sfx_boss_pulse_charge", ELogVerbosity::Display, true},
        {"HC_LOOT cannot load table x", ELogVerbosity::Error, true},
        {"HC_SHOT t=1.000 weapon=BotRifle local=0 fire=1", ELogVerbosity::Display, false},
        {"HC_CUE t=1.000 cue=sfx_boss_shot two_d=0", ELogVerbosity::Display, false},
        {"HC_ENCOUNTER", ELogVerbosity::Display, false},
        {"Screenshot written to x.png", ELogVerbosity::Display, false},
        {"Screenshot x.png was not taken", ELogVerbosity::Warning, true},
    };
    for (const auto& Case : Cases)
    {
        EXPECT_EQ(FHCRaidTerminal::Shows(Case.Text, Case.Verbosity), Case.bShown) << Case.Text;
    }
}
