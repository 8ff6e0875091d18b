// Command-line reading: whole-token switches, key=value pairs, tokens, the process command line, and date text.
#include "Core/CommandLine.h"
#include "Core/DateTime.h"
#include "Core/Parse.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>

// Exercises text reading from a plain command line string and date handling. FParse looks up
// switches and key=value pairs and cuts tokens, FCommandLine builds the process-wide line that
// those lookups can read, and FDateTime turns calendar parts into ticks and text. The table tests
// pair an input with its expected result. The CommandLineTest cases store an argument array as one
// line and read it back through FParse, so quoting on one side is checked against unquoting on the
// other.
TEST(Parse, ParamMatchesAWholeSwitchToken)
{
    // A match needs one '-' or '/' at the start of a token, then the whole name, then a blank or
    // the end of the text. "-HCInputSelfTestQuit" therefore does not answer "HCInputSelfTest", a
    // second dash or an '=' spoils the match, and a switch spelled inside a quoted value does not
    // count.
    struct
    {
        const char* Stream;
        const char* Param;
        bool bFound;
    } const Cases[] = {
        {"-HCNetTest", "HCNetTest", true},
        {"-hcnettest", "HCNetTest", true},
        {"/HCNetTest", "HCNetTest", true},
        {"Foundry -server\t-HCNetTest -log", "HCNetTest", true},
        {"-HCInputSelfTestQuit", "HCInputSelfTest", false},
        {"-HCInputSelfTest -HCInputSelfTestQuit", "HCInputSelfTestQuit", true},
        {"-XHCNetTest", "HCNetTest", false},
        {"HCNetTest", "HCNetTest", false},
        {"--HCNetTest", "HCNetTest", false},
        {"-HCNetTest=1", "HCNetTest", false},
        {"-ExecCmds=\"say -HCNetTest\"", "HCNetTest", false},
        {"", "HCNetTest", false},
        {"-HCNetTest", "", false},
    };
    for (const auto& Case : Cases)
    {
        EXPECT_EQ(FParse::Param(Case.Stream, Case.Param), Case.bFound) << Case.Stream << " / " << Case.Param;
    }
    // A null stream reads as a line without switches.
    EXPECT_FALSE(FParse::Param(nullptr, "HCNetTest"));
}

// The key must begin a token, bare or after one '-' or '/', so "-ServerPort=1" does not answer
// "Port=". A key that carries its own dash needs that dash in the text and does not accept '/'.
// The first match wins: "-Key=1 -Key=2" gives 1.
TEST(Parse, ValueReadsTheRestOfTheMatchingToken)
{
    struct
    {
        const char* Stream;
        const char* Match;
        const char* Expected; // null: no match
    } const Cases[] = {
        {"Foundry -ExecCmds=\"hc.A 1; hc.B\" -log", "ExecCmds=", "hc.A 1; hc.B"},
        {"-seconds=10 -fixedstep", "seconds=", "10"},
        {"-SECONDS=10", "Seconds=", "10"},
        {"/Map=Foundry", "Map=", "Foundry"},
        {"-Map=Foundry", "-Map=", "Foundry"},
        {"/Map=Foundry", "-Map=", nullptr},
        {"-ServerPort=1 -Port=2", "Port=", "2"},
        {"-ServerPort=1", "Port=", nullptr},
        {"-connect=host:7777", "connect=", "host:7777"},
        {"-Key=", "Key=", ""},
        {"-Key=1 -Key=2", "Key=", "1"},
        {"-Key=\"not closed", "Key=", "not closed"},
        {"-ExecCmds=\"say \\\"a b\\\"; quit\" -log", "ExecCmds=", "say \"a b\"; quit"},
        {"-Path=\"C:\\\\x\\\\\"", "Path=", "C:\\x\\"},
        {"-Path=C:\\x", "Path=", "C:\\x"},
        {"Seconds=5", "Seconds=", "5"},
        {"", "Key=", nullptr},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Stream);
        // A failed lookup must leave the output alone. "-Key=" is a success with empty text, so
        // the return value is what tells a missing key from an empty one.
        FString Value("untouched");
        EXPECT_EQ(FParse::Value(Case.Stream, Case.Match, Value), Case.Expected != nullptr);
        EXPECT_STREQ(*Value, Case.Expected != nullptr ? Case.Expected : "untouched");
    }
}

// The whole value has to be a number: "4x", an empty value and a leading blank all fail. An
// integer out of range is clamped and still succeeds, so 99999999999 gives 2147483647. For a
// double, inf, nan and 1e999 succeed but store 0, which keeps non-finite numbers out of the
// caller's variable.
TEST(Parse, NumericValuesMustBeWholeNumbers)
{
    struct
    {
        const char* Stream;
        bool bInteger;
        int32 Integer;
        bool bReal;
        double Real;
    } const Cases[] = {
        {"-n=42", true, 42, true, 42.0},
        {"-n=-7", true, -7, true, -7.0},
        {"-n=+3", true, 3, true, 3.0},
        {"-n=2.5", false, 0, true, 2.5},
        {"-n=1e3", false, 0, true, 1000.0},
        {"-n=99999999999", true, std::numeric_limits<int32>::max(), true, 99999999999.0},
        {"-n=-99999999999999999999999", true, std::numeric_limits<int32>::min(), true, -1e23},
        {"-n=4x", false, 0, false, 0.0},
        {"-n=", false, 0, false, 0.0},
        {"-n=\" 5\"", false, 0, false, 0.0},
        {"-n=inf", false, 0, true, 0.0},
        {"-n=nan", false, 0, true, 0.0},
        {"-n=1e999", false, 0, true, 0.0},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Stream);
        int32 Integer = 0;
        double Real = 0.0;
        EXPECT_EQ(FParse::Value(Case.Stream, "n=", Integer), Case.bInteger);
        EXPECT_EQ(Integer, Case.Integer);
        EXPECT_EQ(FParse::Value(Case.Stream, "n=", Real), Case.bReal);
        EXPECT_EQ(Real, Case.Real);
    }
    float Narrow = 1.0f;
    EXPECT_TRUE(FParse::Value("-n=0.25", "n=", Narrow));
    EXPECT_EQ(Narrow, 0.25f);
    // 1e39 fits a double but not a float, whose largest value is about 3.4e38. The read succeeds
    // and writes 0 over the 0.25 left by the previous read, not infinity.
    EXPECT_TRUE(FParse::Value("-n=1e39", "n=", Narrow)) << "beyond a float";
    EXPECT_EQ(Narrow, 0.0f);
}

TEST(Parse, BoolReadsSwitchStates)
{
    struct
    {
        const char* Stream;
        bool bRead;
        bool bValue;
    } const Cases[] = {
        {"-On=true", true, true}, {"-On=YES", true, true}, {"-On=on", true, true},   {"-On=1", true, true},
        {"-On=false", true, false}, {"-On=No", true, false}, {"-On=off", true, false}, {"-On=0", true, false},
        {"-On=maybe", false, true}, {"-On=", false, true},  {"-Off=1", false, true},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Stream);
        // Starts true so that a failed read can be told from a read of false: "-On=maybe" keeps
        // true, while "-On=off" writes false.
        bool bValue = true;
        EXPECT_EQ(FParse::Bool(Case.Stream, "On=", bValue), Case.bRead);
        EXPECT_EQ(bValue, Case.bValue);
        // The bool overload of Value must agree with Bool on both the return value and the stored
        // state.
        bool bThroughValue = true;
        EXPECT_EQ(FParse::Value(Case.Stream, "On=", bThroughValue), Case.bRead);
        EXPECT_EQ(bThroughValue, Case.bValue);
    }
}

// Token moves the stream pointer past what it read, so repeated calls walk the line. Quotes are
// dropped wherever they stand in a token, and a bare pair of quotes is still a token, with empty
// text.
TEST(Parse, TokensSplitAtBlanksAndKeepQuotedBlanks)
{
    const TCHAR* Stream = "  hc.BotMatch 90\t\"Saved/bot report.txt\" keep \"\" -Key=\"a b\"  ";
    const char* Expected[] = {"hc.BotMatch", "90", "Saved/bot report.txt", "keep", "", "-Key=a b"};
    for (const char* Token : Expected)
    {
        FString Read;
        // Stops at the first failed read, since the tokens after it would be compared out of step.
        ASSERT_TRUE(FParse::Token(Stream, Read)) << Token;
        EXPECT_STREQ(*Read, Token);
    }
    FString Read("untouched");
    // At most trailing blanks are left here, so the call fails, leaves Read alone and ends with
    // the cursor on the terminating null.
    EXPECT_FALSE(FParse::Token(Stream, Read));
    EXPECT_STREQ(*Read, "untouched");
    EXPECT_STREQ(Stream, "");
}

// The command line is shared by the whole process, so each test puts back the text it found;
// otherwise later tests would read its leftovers.
class CommandLineTest : public testing::Test
{
protected:
    void SetUp() override { Saved = FCommandLine::Get(); }
    void TearDown() override { FCommandLine::Set(*Saved); }

    FString Saved;
};

// Every argument reads back exactly as it was given, quotes and backslashes included, and an argument with a quote
// left open never swallows the switches after it.
TEST_F(CommandLineTest, EveryArgumentReadsBackExactlyAndAloneWhateverItsQuotes)
{
    // Each awkward value catches a different quoting mistake: a trailing backslash could escape
    // the closing quote, a lone quote could open a run that takes in the later switches, and an
    // empty value must still count as found.
    const char* Values[] = {
        "nosuch \"x", "say \"a b\"; quit", "\"", "a\\", "back\\\"slash", "plain", "", "two  blanks",
    };
    for (const char* Value : Values)
    {
        const std::string Argument = std::string("-ExecCmds=") + Value;
        // The first argument is the program path, which does not become part of the stored line.
        const char* Arguments[] = {"/opt/halcrest", Argument.c_str(), "-seconds=0.05", "-log"};
        FCommandLine::Set(static_cast<int32>(UE_ARRAY_COUNT(Arguments)), Arguments);
        FString Commands;
        ASSERT_TRUE(FParse::Value(FCommandLine::Get(), "ExecCmds=", Commands)) << Value;
        EXPECT_STREQ(*Commands, Value) << FCommandLine::Get();
        double Seconds = 0.0;
        EXPECT_TRUE(FParse::Value(FCommandLine::Get(), "seconds=", Seconds)) << FCommandLine::Get();
        EXPECT_EQ(Seconds, 0.05);
        EXPECT_TRUE(FParse::Param(FCommandLine::Get(), "log")) << FCommandLine::Get();
    }
}

TEST_F(CommandLineTest, ArgumentsWithBlanksAreQuotedSoTheyReadBackWhole)
{
    const char* Arguments[] = {"/opt/halcrest", "Foundry?Session=true", "-ExecCmds=hc.A 1; hc.B", "-log", "two words"};
    FCommandLine::Set(static_cast<int32>(UE_ARRAY_COUNT(Arguments)), Arguments);
    // For key=value the quotes go after the '=', so the key still begins its token and Value can
    // match it. An argument without '=' is quoted whole, and one without blanks stays bare.
    EXPECT_STREQ(FCommandLine::Get(), "Foundry?Session=true -ExecCmds=\"hc.A 1; hc.B\" -log \"two words\"");

    FString Commands;
    ASSERT_TRUE(FParse::Value(FCommandLine::Get(), "ExecCmds=", Commands));
    EXPECT_STREQ(*Commands, "hc.A 1; hc.B");
    EXPECT_TRUE(FParse::Param(FCommandLine::Get(), "log"));

    // Blanks before the first '=' quote the whole argument, so that it still reads back as one token.
    const char* BlankBeforeEquals[] = {"/opt/halcrest", "-a b=c d", "-log"};
    // Quotes placed after the '=' would leave "-a" outside them and split this argument in two.
    FCommandLine::Set(static_cast<int32>(UE_ARRAY_COUNT(BlankBeforeEquals)), BlankBeforeEquals);
    EXPECT_STREQ(FCommandLine::Get(), "\"-a b=c d\" -log");
    // Token advances the pointer it is given, so it needs a variable and cannot take the result of
    // Get directly.
    const TCHAR* Cursor = FCommandLine::Get();
    FString Token;
    ASSERT_TRUE(FParse::Token(Cursor, Token));
    EXPECT_STREQ(*Token, "-a b=c d");

    // Append has to put a blank between old and new text; "-log-HCNetTest" would answer neither
    // switch.
    FCommandLine::Append("-HCNetTest");
    EXPECT_TRUE(FParse::Param(FCommandLine::Get(), "HCNetTest"));
    EXPECT_TRUE(FParse::Param(FCommandLine::Get(), "log")) << "appending keeps the switches apart";
}

TEST(DateTime, PartsAndTextForms)
{
    const FDateTime Moment(2026, 12, 19, 2, 52, 58, 123);
    EXPECT_EQ(Moment.GetYear(), 2026);
    EXPECT_EQ(Moment.GetMonth(), 12);
    EXPECT_EQ(Moment.GetDay(), 19);
    EXPECT_EQ(Moment.GetHour(), 2);
    EXPECT_EQ(Moment.GetMinute(), 52);
    EXPECT_EQ(Moment.GetSecond(), 58);
    EXPECT_EQ(Moment.GetMillisecond(), 123);
    EXPECT_STREQ(*Moment.ToString(), "2026.12.19-02.52.58");
    EXPECT_STREQ(*Moment.ToIso8601(), "2026-12-19T02:52:58.123Z");
    // %y is the two-digit year, %% a percent sign, and an unknown code such as %q is copied
    // through unchanged.
    EXPECT_STREQ(*Moment.ToString("%y/%m %% %q"), "26/12 % %q");

    // Ticks count 100-nanosecond steps from the start of year 1: 719162 days of 864000000000 ticks
    // each lead up to 1970.
    EXPECT_EQ(FDateTime(1970, 1, 1).GetTicks(), 621355968000000000);
    EXPECT_STREQ(*FDateTime(0).ToIso8601(), "0001-01-01T00:00:00.000Z");
    const FDateTime LeapDay(2024, 2, 29, 23, 59, 59, 999);
    EXPECT_STREQ(*FDateTime(LeapDay.GetTicks()).ToIso8601(), "2024-02-29T23:59:59.999Z");
    // One tick is far below a millisecond, so the two moments have the same text yet must still
    // compare as different.
    EXPECT_LT(LeapDay, FDateTime(LeapDay.GetTicks() + 1));
}

TEST(DateTime, UtcNowFollowsTheSystemClock)
{
    const int64 UnixSeconds = static_cast<int64>(std::time(nullptr));
    // Ticks since 1970, divided down to seconds, are on the same scale as std::time.
    const int64 NowSeconds = (FDateTime::UtcNow().GetTicks() - FDateTime(1970, 1, 1).GetTicks()) /
                             FDateTime::TicksPerSecond;
    // The clock is read twice, one read after the other, and both results are cut to whole
    // seconds, so a small difference is allowed.
    EXPECT_LE(std::abs(NowSeconds - UnixSeconds), 5);
}
