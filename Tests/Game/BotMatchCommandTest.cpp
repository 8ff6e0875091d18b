// hc.BotMatch: its arguments (durations that do not parse and report names that are paths are refused), a second
// match that replaces the first instead of piling bots up, and the report that lands in Saved/ under its name.
#include "Console/ConsoleManager.h"
#include "Core/FileHelper.h"
#include "Core/FileManager.h"
#include "Core/Paths.h"
#include "HCBotController.h"
#include "HCBotMatch.h"
#include "HCTestWorld.h"
#include "VerbosityLogCapture.h"
#include "World/ActorIterator.h"
#include "World/World.h"

#include <gtest/gtest.h>

namespace
{
// Counts the bots' controllers rather than their pawns, so a controller left behind by a replaced
// match shows up even if its pawn has gone.
int32 CountBots(const UWorld* World)
{
    int32 Count = 0;
    for (TActorIterator<AHCBotController> It(World); It; ++It)
    {
        ++Count;
    }
    return Count;
}

// Looks for a part of a line, so a test can name the words that matter and leave open whatever
// else the line holds.
bool LoggedContaining(const FVerbosityLogCapture& Capture, const std::string& Text)
{
    for (const std::string& Line : Capture.Lines)
    {
        if (Line.find(Text) != std::string::npos)
        {
            return true;
        }
    }
    return false;
}
}

TEST(BotMatchArguments, ReadsDurationReportAndKeepAndRefusesWhatCannotBeUsed)
{
    // With no arguments a match lasts 60 s, writes no report and quits when done. A dash means no
    // report, and "keep" in either case stays running, while another word in that place changes
    // nothing. The refused durations are text, a number with letters after it, one too large to
    // hold, and an empty string. The refused reports contain a slash, a backslash or a colon, or
    // are the parent folder. Refused rows fill the remaining columns just to complete the struct.
    const struct
    {
        std::vector<const char*> Args;
        bool bAccepted;
        float Duration;
        const char* Report;
        bool bQuit;
    } Cases[] = {
        {{}, true, 60.0f, "", true},
        {{"30", "-", "keep"}, true, 30.0f, "", false},
        {{"45", "match.json"}, true, 45.0f, "match.json", true},
        {{"2.5", "-", "KEEP"}, true, 2.5f, "", false},
        {{"10", "-", "stay"}, true, 10.0f, "", true},
        {{"abc"}, false, 0.0f, "", true},
        {{"12abc"}, false, 0.0f, "", true},
        {{"1e400"}, false, 0.0f, "", true},
        {{""}, false, 0.0f, "", true},
        {{"10", "../escape.json"}, false, 0.0f, "", true},
        {{"10", "/tmp/abs.json"}, false, 0.0f, "", true},
        {{"10", "sub/dir.json"}, false, 0.0f, "", true},
        {{"10", "sub\\dir.json"}, false, 0.0f, "", true},
        {{"10", "C:report.json"}, false, 0.0f, "", true},
        {{"10", ".."}, false, 0.0f, "", true},
    };
    for (const auto& Case : Cases)
    {
        TArray<FString> Args;
        std::string Joined;
        for (const char* Arg : Case.Args)
        {
            Args.Add(Arg);
            // Brackets make every argument visible in a failure message, so an empty string shows
            // as [] and can be told from no argument at all.
            Joined += std::string("[") + Arg + "]";
        }
        // Fresh options for each row, so a value parsed for one row cannot pass for a default in
        // the next.
        FHCBotMatchOptions Options;
        FString Error;
        const bool bAccepted = ParseBotMatchArguments(Args, Options, Error);
        ASSERT_EQ(bAccepted, Case.bAccepted) << Joined;
        if (!bAccepted)
        {
            // A refusal has to say why. The options are not looked at after one, so callers get no
            // promise here about what they hold.
            EXPECT_FALSE(Error.IsEmpty()) << Joined;
            continue;
        }
        EXPECT_FLOAT_EQ(Options.DurationSeconds, Case.Duration) << Joined;
        EXPECT_EQ(Options.ReportName.ToStdString(), Case.Report) << Joined;
        EXPECT_EQ(Options.bQuitWhenDone, Case.bQuit) << Joined;
    }
}

TEST(BotMatchCommand, ASecondMatchReplacesTheFirstAndARefusedOneSpawnsNothing)
{
    FHCTestWorld TestWorld = MakeTestWorld();
    // "keep" stops the match from ending the process when it is done.
    IConsoleManager::Get().Exec(TEXT("hc.BotMatch 30 - keep"), TestWorld.World);
    // One match brings six bots. The number must be right here, because the checks below compare
    // against it.
    ASSERT_EQ(CountBots(TestWorld.World), 6);
    TestWorld.Step(10);

    IConsoleManager::Get().Exec(TEXT("hc.BotMatch 30 - keep"), TestWorld.World);
    TestWorld.Step();
    // Bots piling up would give twelve here.
    EXPECT_EQ(CountBots(TestWorld.World), 6);
    // The match actor is counted as well as its bots, since an old match that lived on could still
    // act after its bots were gone.
    int32 Matches = 0;
    for (TActorIterator<AHCBotMatch> It(TestWorld.World); It; ++It)
    {
        ++Matches;
    }
    EXPECT_EQ(Matches, 1);

    // Opened after the two good commands, so it holds just what the refused ones warn of.
    FVerbosityLogCapture Warnings(ELogVerbosity::Warning);
    IConsoleManager::Get().Exec(TEXT("hc.BotMatch soon - keep"), TestWorld.World);
    IConsoleManager::Get().Exec(TEXT("hc.BotMatch 5 ../../outside.json keep"), TestWorld.World);
    // Still six: the refused commands added no bots, and they did not take down the running
    // match's bots either.
    EXPECT_EQ(CountBots(TestWorld.World), 6);
    EXPECT_TRUE(LoggedContaining(Warnings, "HC_BOTMATCH refused: the duration 'soon' is not a number of seconds"));
    EXPECT_TRUE(LoggedContaining(Warnings, "HC_BOTMATCH refused: the report '../../outside.json' must be a file name"));
}

TEST(BotMatchCommand, SavesItsReportUnderSavedAndLogsIt)
{
    FHCTestWorld TestWorld = MakeTestWorld();
    const FString File = FPaths::ProjectSavedDir() + "botmatch_command_test.json";
    // Removes a report left by an earlier run; otherwise the load below could succeed on an old
    // file.
    IFileManager::Get().Delete(*File);
    FVerbosityLogCapture Display(ELogVerbosity::Display);
    IConsoleManager::Get().Exec(TEXT("hc.BotMatch 0.1 botmatch_command_test.json keep"), TestWorld.World);
    // Ten steps at 60 a second last about 0.17 s, which carries the match past its 0.1 s.
    TestWorld.Step(10);

    FString Saved;
    ASSERT_TRUE(FFileHelper::LoadFileToString(Saved, *File));
    // The digits after "0." are left open because the saved duration need not be exactly the 0.1 s
    // that was asked for.
    EXPECT_TRUE(Saved.StartsWith(TEXT("{\n  \"duration_s\": 0.")));
    EXPECT_TRUE(LoggedContaining(Display, "HC_BOTMATCH report saved to " + File.ToStdString()));
    IFileManager::Get().Delete(*File);
}
