// hc.AutoPilot and hc.NetReport: their registration and help, and how their arguments read.
#include "Console/ConsoleManager.h"
#include "HCNetReporter.h"
#include "HCNetTestCommands.h"
#include "HCTestWorld.h"
#include "World/ActorIterator.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
class NetTestCommands : public ::testing::Test
{
protected:
    // The settings belong to the whole process and the commands write to them, so without this
    // reset a later test would start with the script of an earlier one.
    void TearDown() override { GetAutoPilotSettings() = FHCAutoPilotSettings(); }
};

// Builds the argument list that the reading functions take, so they can be tested without going
// through a console line.
TArray<FString> Arguments(std::initializer_list<const char*> Texts)
{
    TArray<FString> Args;
    for (const char* Text : Texts)
    {
        Args.Add(FString(Text));
    }
    return Args;
}
}

TEST_F(NetTestCommands, RegisteredWithTheirHelp)
{
    const IConsoleObject* AutoPilot = IConsoleManager::Get().FindConsoleObject("hc.AutoPilot");
    // An assertion, because a command that is not registered is found as null and the next line
    // dereferences it.
    ASSERT_NE(AutoPilot, nullptr);
    EXPECT_EQ(AutoPilot->GetHelp(),
              FString("hc.AutoPilot <shoot|strafe|strafe_rev> <seconds> [lag_ms]: script the local player for a "
                      "network test"));
    const IConsoleObject* NetReport = IConsoleManager::Get().FindConsoleObject("hc.NetReport");
    ASSERT_NE(NetReport, nullptr);
    EXPECT_EQ(NetReport->GetHelp(),
              FString("hc.NetReport <interval seconds>: log bandwidth and shot results on the server"));
}

TEST_F(NetTestCommands, AutoPilotArgumentsReadByPosition)
{
    // A missing argument takes its default (no profile, 30 s, 0 ms), but one that is present and
    // unreadable gives 0: "abc" means 0 seconds, not 30. A leading number is enough, so " 12s"
    // reads as 12. Infinity and NaN give 0, while 1e39, beyond the float range, is held at the
    // largest float. The profile is not checked against the names in the help, so "solo" passes.
    const struct
    {
        std::initializer_list<const char*> Args;
        const char* Profile;
        float Seconds;
        float LagMs;
    } Cases[] = {
        {{}, "", 30.0f, 0.0f},
        {{"strafe"}, "strafe", 30.0f, 0.0f},
        {{"Strafe_Rev", "20", "80.4"}, "Strafe_Rev", 20.0f, 80.4f},
        {{"shoot", "abc", "x"}, "shoot", 0.0f, 0.0f},
        {{"solo", " 12s", "-3"}, "solo", 12.0f, -3.0f},
        {{"shoot", "inf", "nan"}, "shoot", 0.0f, 0.0f},
        {{"shoot", "1e39", "-1e300"}, "shoot", std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()},
    };
    for (const auto& Case : Cases)
    {
        const FHCAutoPilotSettings Settings = ReadAutoPilotArguments(Arguments(Case.Args));
        EXPECT_EQ(Settings.AutoPilotProfile, FString(Case.Profile));
        EXPECT_FLOAT_EQ(Settings.AutoPilotSeconds, Case.Seconds) << Case.Profile;
        EXPECT_FLOAT_EQ(Settings.AutoPilotLagMs, Case.LagMs) << Case.Profile;
    }
}

TEST_F(NetTestCommands, NetReportArgumentsReadByPosition)
{
    // A missing interval is 5, an unreadable one 0. The word arrange counts only as the second
    // argument and only as a whole word, in either case: "arranged" does not match, and "arrange"
    // on its own is read as an interval of 0 with no placing.
    const struct
    {
        std::initializer_list<const char*> Args;
        float Interval;
        bool bArrange;
    } Cases[] = {
        {{}, 5.0f, false},
        {{"2", "ARRANGE"}, 2.0f, true},
        {{"0.5", "arrange", "more"}, 0.5f, true},
        {{"abc", "arranged"}, 0.0f, false},
        {{"arrange"}, 0.0f, false},
    };
    for (const auto& Case : Cases)
    {
        const FHCNetReportOptions Options = ReadNetReportArguments(Arguments(Case.Args));
        EXPECT_FLOAT_EQ(Options.IntervalSeconds, Case.Interval);
        EXPECT_EQ(Options.bArrange, Case.bArrange);
    }
}

TEST_F(NetTestCommands, AutoPilotReplacesTheProcessSettingsAndClearsThemWithoutArguments)
{
    IConsoleManager::Get().Exec("hc.AutoPilot strafe_rev 12 80");
    EXPECT_EQ(GetAutoPilotSettings().AutoPilotProfile, FString("strafe_rev"));
    EXPECT_FLOAT_EQ(GetAutoPilotSettings().AutoPilotSeconds, 12.0f);
    EXPECT_FLOAT_EQ(GetAutoPilotSettings().AutoPilotLagMs, 80.0f);
    // Each command replaces all the settings. The 12 seconds and 80 ms of the previous one do not
    // linger; the arguments left out fall back to 30 and 0.
    IConsoleManager::Get().Exec("hc.AutoPilot shoot");
    EXPECT_FLOAT_EQ(GetAutoPilotSettings().AutoPilotSeconds, 30.0f);
    EXPECT_FLOAT_EQ(GetAutoPilotSettings().AutoPilotLagMs, 0.0f);
    // An empty profile is how the settings say that no script is chosen.
    IConsoleManager::Get().Exec("hc.AutoPilot");
    EXPECT_TRUE(GetAutoPilotSettings().AutoPilotProfile.IsEmpty());
}

TEST_F(NetTestCommands, NetReportSpawnsAnotherReporterEachTimeAndNothingWithoutAWorld)
{
    FHCTestWorld TestWorld = MakeTestWorld();
    // Without a world the command has to return quietly. The count of two below comes from the two
    // console calls alone.
    RunNetReportCommand(Arguments({"2", "Arrange"}), nullptr);
    IConsoleManager::Get().Exec("hc.NetReport 2 Arrange", TestWorld.World);
    // A second command adds a reporter with the defaults and leaves the first with its own
    // interval and placing.
    IConsoleManager::Get().Exec("hc.NetReport", TestWorld.World);
    TArray<AHCNetReporter*> Reporters;
    for (TActorIterator<AHCNetReporter> It(TestWorld.World); It; ++It)
    {
        Reporters.Add(*It);
    }
    // The assertion guards the indexing below, which also relies on the iterator handing out the
    // reporters in the order they were spawned.
    ASSERT_EQ(Reporters.Num(), 2);
    EXPECT_FLOAT_EQ(Reporters[0]->IntervalSeconds, 2.0f);
    EXPECT_TRUE(Reporters[0]->bArrange);
    EXPECT_FLOAT_EQ(Reporters[1]->IntervalSeconds, 5.0f);
    EXPECT_FALSE(Reporters[1]->bArrange);
    // The reporter stays on the server, and clients get no copy of it.
    EXPECT_FALSE(Reporters[0]->GetIsReplicated());
}
