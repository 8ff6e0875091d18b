// The developer commands' arguments: how numbers, defaults and keywords read, too few arguments, names that would
// leave Saved/, and each command's argument form with its edge cases.
#include "Core/MathUtility.h"
#include "HCDevCommandArgs.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{
// Argument lists are built from plain strings and handed straight to the parse functions, with no
// console and no world, and the filled structs are compared with tables of expected values. The
// commands' parsers differ in signature, so small wrappers give them one common shape, which lets
// the tests for short lists and bad names loop over several commands. Rows of a table share the
// same assertion lines, so the failure messages carry the row's arguments to tell which one
// failed.
TArray<FString> ArgsOf(const std::vector<const char*>& Texts)
{
    TArray<FString> Args;
    for (const char* Text : Texts)
    {
        Args.Add(Text);
    }
    return Args;
}

// Brackets keep empty arguments and inner spaces visible: {"a", ""} reads as [a][].
std::string Describe(const std::vector<const char*>& Texts)
{
    std::string Joined;
    for (const char* Text : Texts)
    {
        Joined += std::string("[") + Text + "]";
    }
    return Joined;
}

void ExpectVector(const FVector& Actual, const FVector& Expected, const std::string& Context)
{
    EXPECT_NEAR(Actual.X, Expected.X, 1e-3) << Context;
    EXPECT_NEAR(Actual.Y, Expected.Y, 1e-3) << Context;
    EXPECT_NEAR(Actual.Z, Expected.Z, 1e-3) << Context;
}

// Angles are compared as plain numbers without wrapping, so 350 does not match -10.
void ExpectRotator(const FRotator& Actual, const FRotator& Expected, const std::string& Context)
{
    EXPECT_NEAR(Actual.Pitch, Expected.Pitch, 1e-3) << Context;
    EXPECT_NEAR(Actual.Yaw, Expected.Yaw, 1e-3) << Context;
    EXPECT_NEAR(Actual.Roll, Expected.Roll, 1e-3) << Context;
}

// Each command's parse, as "does it run, and what did it refuse" (commands that refuse no name, nothing).
using FParse = std::function<bool(const TArray<FString>&, FString&)>;

// ParseAtArgs has no refusal output, so the wrapper clears the string itself; callers pass in old
// text and expect it gone.
const FParse ParseAt = [](const TArray<FString>& Args, FString& Refusal) {
    Refusal.Reset();
    FHCAtArgs Out;
    return ParseAtArgs(Args, Out);
};
// Refusal goes through untouched, so clearing old text is up to ParseShotArgs itself, and the
// tests check that it does.
const FParse ParseShot = [](const TArray<FString>& Args, FString& Refusal) {
    FHCShotArgs Out;
    return ParseShotArgs(Args, Out, Refusal);
};
const FParse ParseHandOffset = [](const TArray<FString>& Args, FString& Refusal) {
    Refusal.Reset();
    FTransform Out;
    return ParseHandOffsetArgs(Args, Out);
};
const FParse ParseCapture = [](const TArray<FString>& Args, FString& Refusal) {
    FHCCaptureArgs Out;
    return ParseCaptureArgs(Args, Out, Refusal);
};
const FParse ParseRecord = [](const TArray<FString>& Args, FString& Refusal) {
    FHCRecordArgs Out;
    return ParseRecordArgs(Args, Out, Refusal);
};
}

TEST(DevCommandArgs, NumbersReadTheirLeadingNumberAndWhatIsNotFiniteReadsAsZero)
{
    constexpr float Largest = std::numeric_limits<float>::max();
    // Two kinds of too large differ here: 1e400 overflows even a double, counts as infinite and
    // reads as zero, while 1e300 is finite and is clamped to the largest float or int32.
    const struct
    {
        const char* Text;
        float Real;
        // Whole numbers drop the fraction towards zero: 2.7 gives 2 and -0.5 gives 0.
        int32 Whole;
    } Cases[] = {
        {"12", 12.0f, 12},
        {"12abc", 12.0f, 12},
        {"  2.5", 2.5f, 2},
        {"-0.5", -0.5f, 0},
        {"2.7", 2.7f, 2},
        {"1e3", 1000.0f, 1000},
        {"abc", 0.0f, 0},
        {"", 0.0f, 0},
        {"inf", 0.0f, 0},
        {"-infinity", 0.0f, 0},
        {"nan", 0.0f, 0},
        {"1e400", 0.0f, 0},
        {"1e300", Largest, std::numeric_limits<int32>::max()},
        {"-1e300", -Largest, std::numeric_limits<int32>::min()},
        {"1e20", 1e20f, std::numeric_limits<int32>::max()},
    };
    for (const auto& Case : Cases)
    {
        const TArray<FString> Args = ArgsOf({Case.Text});
        // The default of 9 appears nowhere in the table, so a present but unreadable argument that
        // fell back to it would fail; such text must read as zero.
        EXPECT_FLOAT_EQ(ReadRealArg(Args, 0, 9.0f), Case.Real) << Case.Text;
        EXPECT_EQ(ReadWholeArg(Args, 0, 9), Case.Whole) << Case.Text;
    }
    // The default applies only when the index lies past the end of the list.
    EXPECT_FLOAT_EQ(ReadRealArg(TArray<FString>(), 0, 450.0f), 450.0f);
    EXPECT_EQ(ReadWholeArg(ArgsOf({"1"}), 1, 3), 3);
}

TEST(DevCommandArgs, KeywordsIgnoreLetterCaseAndOtherWordsCountAsAbsent)
{
    const TArray<FString> Args = ArgsOf({"FIRST", "Keep", "firsts", ""});
    EXPECT_TRUE(IsKeywordArg(Args, 0, TEXT("first")));
    EXPECT_TRUE(IsKeywordArg(Args, 1, TEXT("keep")));
    // The whole word has to match; starting with the keyword is not enough.
    EXPECT_FALSE(IsKeywordArg(Args, 2, TEXT("first")));
    EXPECT_FALSE(IsKeywordArg(Args, 3, TEXT("first")));
    // Index 4 is past the four arguments, so a missing argument must answer false and not be read.
    EXPECT_FALSE(IsKeywordArg(Args, 4, TEXT("first")));
}

TEST(DevCommandArgs, TooFewArgumentsRunNothingAndSayNothing)
{
    const struct
    {
        const char* Command;
        FParse Parse;
        // One argument short of what the command needs, while Enough has exactly the number
        // needed; hc.HandOffset, for instance, fails with five and runs with six.
        std::vector<const char*> TooFew;
        std::vector<const char*> Enough;
    } Cases[] = {
        {"hc.At", ParseAt, {"2"}, {"2", "stat"}},
        {"hc.Shot", ParseShot, {"intro"}, {"intro", "1"}},
        {"hc.HandOffset", ParseHandOffset, {"0", "0", "0", "1", "2"}, {"0", "0", "0", "1", "2", "3"}},
        {"hc.Capture", ParseCapture, {"2"}, {"2", "cap"}},
        {"hc.Record", ParseRecord, {"30", "2"}, {"30", "2", "rec"}},
    };
    for (const auto& Case : Cases)
    {
        // Starting with old text shows that a parser clears the refusal even when it returns
        // early.
        FString Refusal = "left over";
        EXPECT_FALSE(Case.Parse(TArray<FString>(), Refusal)) << Case.Command;
        EXPECT_TRUE(Refusal.IsEmpty()) << Case.Command;
        EXPECT_FALSE(Case.Parse(ArgsOf(Case.TooFew), Refusal)) << Case.Command << Describe(Case.TooFew);
        // False with an empty refusal means too few arguments; false with a text means a name was
        // turned down. The two must stay distinguishable.
        EXPECT_TRUE(Refusal.IsEmpty()) << Case.Command;
        EXPECT_TRUE(Case.Parse(ArgsOf(Case.Enough), Refusal)) << Case.Command << Describe(Case.Enough);
        EXPECT_TRUE(Refusal.IsEmpty()) << Case.Command;
    }
}

TEST(DevCommandArgs, NamesThatWouldLeaveSavedAreRefusedWithAReason)
{
    const struct
    {
        const char* Command;
        FParse Parse;
        // Puts the name where the command expects it (first, second or third) among otherwise
        // valid arguments, so that only the name can cause a refusal.
        std::function<std::vector<const char*>(const char*)> WithName;
    } Commands[] = {
        {"hc.Shot", ParseShot, [](const char* Name) { return std::vector<const char*>{Name, "1"}; }},
        {"hc.Capture", ParseCapture, [](const char* Name) { return std::vector<const char*>{"1", Name}; }},
        {"hc.Record", ParseRecord, [](const char* Name) { return std::vector<const char*>{"30", "1", Name}; }},
    };
    // Both slash directions, a drive prefix, a line break and the empty name are covered, and ".."
    // is refused even at the end of a longer name. A single dot inside a name is fine, as the
    // accepted "intro_2.v1" below shows.
    const char* const Refused[] = {"../escape", "..", ".", "", "/tmp/abs", "sub/dir", "sub\\dir", "C:drive",
                                   "a\nb", "up..", "..\\x"};
    for (const auto& Command : Commands)
    {
        for (const char* Name : Refused)
        {
            // A fresh string for each name, so the reason found must come from this very call.
            FString Refusal;
            EXPECT_FALSE(Command.Parse(ArgsOf(Command.WithName(Name)), Refusal)) << Command.Command << " " << Name;
            EXPECT_TRUE(Refusal.Contains("must be a plain name under Saved/")) << Command.Command << " " << Name;
        }
        FString Refusal;
        EXPECT_TRUE(Command.Parse(ArgsOf(Command.WithName("intro_2.v1")), Refusal)) << Command.Command;
        EXPECT_TRUE(Refusal.IsEmpty()) << Command.Command;
    }
}

TEST(DevCommandArgs, AtJoinsTheCommandLineWithSingleSpaces)
{
    FHCAtArgs At;
    ASSERT_TRUE(ParseAtArgs(ArgsOf({"2", "hc.Shot", "intro", "0.5"}), At));
    EXPECT_FLOAT_EQ(At.DelaySeconds, 2.0f);
    EXPECT_EQ(At.CommandLine.ToStdString(), "hc.Shot intro 0.5");
    // An argument that already holds spaces and a semicolon passes through unchanged, so one
    // delayed line can carry several commands.
    ASSERT_TRUE(ParseAtArgs(ArgsOf({"soon", "hc.Shot a 1; hc.Shot b 1"}), At));
    // "soon" reads as 0 and the parse still succeeds; turning down delays that are not above zero
    // is left to the code that uses the result.
    EXPECT_FLOAT_EQ(At.DelaySeconds, 0.0f);
    EXPECT_EQ(At.CommandLine.ToStdString(), "hc.Shot a 1; hc.Shot b 1");
}

TEST(DevCommandArgs, ShotTakesItsViewpointOnlyWithAllFiveNumbers)
{
    // The viewpoint needs seven arguments in total. They end in yaw then pitch, while FRotator
    // takes pitch first, so "45", "-10" becomes FRotator(-10, 45, 0). Unreadable numbers still
    // count towards the five and read as zero, and arguments after them are ignored.
    const struct
    {
        std::vector<const char*> Args;
        bool bViewpoint;
        FVector Location;
        FRotator Rotation;
    } Cases[] = {
        {{"intro", "0.5"}, false, FVector::ZeroVector, FRotator::ZeroRotator},
        {{"intro", "0.5", "100", "200", "300"}, false, FVector::ZeroVector, FRotator::ZeroRotator},
        {{"intro", "0.5", "100", "200", "300", "45"}, false, FVector::ZeroVector, FRotator::ZeroRotator},
        {{"intro", "0.5", "100", "200", "300", "45", "-10"}, true, FVector(100, 200, 300), FRotator(-10, 45, 0)},
        {{"intro", "0.5", "nan", "inf", "3", "x", "-10", "extra"}, true, FVector(0, 0, 3), FRotator(-10, 0, 0)},
    };
    for (const auto& Case : Cases)
    {
        FHCShotArgs Shot;
        FString Refusal;
        ASSERT_TRUE(ParseShotArgs(ArgsOf(Case.Args), Shot, Refusal)) << Describe(Case.Args);
        EXPECT_EQ(Shot.Name.ToStdString(), "intro");
        EXPECT_FLOAT_EQ(Shot.DelaySeconds, 0.5f);
        EXPECT_EQ(Shot.bHasViewpoint, Case.bViewpoint) << Describe(Case.Args);
        ExpectVector(Shot.ViewLocation, Case.Location, Describe(Case.Args));
        ExpectRotator(Shot.ViewRotation, Case.Rotation, Describe(Case.Args));
    }
}

TEST(DevCommandArgs, SquadReadsItsCountAndDistanceOrAPlacementAndCapsTheCount)
{
    const struct
    {
        std::vector<const char*> Args;
        // Keeps the number as typed, while Count is held between 0 and MaxSquadCharacters: -2
        // stays -2 here but gives a Count of 0.
        int32 Requested;
        int32 Count;
        // The second argument is read both as this distance and, once five arguments are there, as
        // the placement's X: "2 10 -20 30 -45" gives 10 for both.
        float Forward;
        bool bPlacement;
        FVector Centre;
        float Yaw;
    } Cases[] = {
        {{}, 3, 3, 450.0f, false, FVector::ZeroVector, 0.0f},
        {{"1"}, 1, 1, 450.0f, false, FVector::ZeroVector, 0.0f},
        {{"4", "300"}, 4, 4, 300.0f, false, FVector::ZeroVector, 0.0f},
        {{"3", "0", "0", "100"}, 3, 3, 0.0f, false, FVector::ZeroVector, 0.0f},
        {{"3", "0", "0", "100", "90"}, 3, 3, 0.0f, true, FVector(0, 0, 100), 90.0f},
        {{"2", "10", "-20", "30", "-45", "more"}, 2, 2, 10.0f, true, FVector(10, -20, 30), -45.0f},
        {{"1000000"}, 1000000, MaxSquadCharacters, 450.0f, false, FVector::ZeroVector, 0.0f},
        {{"-2"}, -2, 0, 450.0f, false, FVector::ZeroVector, 0.0f},
        {{"many", "far"}, 0, 0, 0.0f, false, FVector::ZeroVector, 0.0f},
    };
    for (const auto& Case : Cases)
    {
        const FHCSquadArgs Squad = ParseSquadArgs(ArgsOf(Case.Args));
        EXPECT_EQ(Squad.RequestedCount, Case.Requested) << Describe(Case.Args);
        EXPECT_EQ(Squad.Count, Case.Count) << Describe(Case.Args);
        EXPECT_FLOAT_EQ(Squad.ForwardCm, Case.Forward) << Describe(Case.Args);
        EXPECT_EQ(Squad.bHasPlacement, Case.bPlacement) << Describe(Case.Args);
        ExpectVector(Squad.Centre, Case.Centre, Describe(Case.Args));
        EXPECT_FLOAT_EQ(Squad.Yaw, Case.Yaw) << Describe(Case.Args);
    }
}

TEST(DevCommandArgs, HandOffsetIsPitchYawRollThenTranslationAtScaleOne)
{
    FTransform Offset;
    ASSERT_TRUE(ParseHandOffsetArgs(ArgsOf({"10", "20", "30", "1", "2", "3"}), Offset));
    ExpectRotator(Offset.Rotator(), FRotator(10, 20, 30), "rotation");
    ExpectVector(Offset.GetTranslation(), FVector(1, 2, 3), "translation");
    ExpectVector(Offset.GetScale3D(), FVector::OneVector, "scale");

    // Offset still holds the first parse's values, so the zeros expected here also show that a new
    // parse overwrites them.
    ASSERT_TRUE(ParseHandOffsetArgs(ArgsOf({"nan", "inf", "0", "1e400", "2", "-3"}), Offset));
    ExpectRotator(Offset.Rotator(), FRotator::ZeroRotator, "not finite");
    ExpectVector(Offset.GetTranslation(), FVector(0, 2, -3), "not finite");
}

TEST(DevCommandArgs, CaptureKeepsThePlayersViewOnlyForFirstAloneAndOtherwisePlacesItsCamera)
{
    const FVector DefaultLocation(0, -4300, 3300);
    const FRotator DefaultRotation(-38, 90, 0);
    const struct
    {
        std::vector<const char*> Args;
        // True only when "first" is the third and last argument, in either letter case. With five
        // values after the directory, "first" is read as a number instead and becomes X = 0.
        bool bPlayerView;
        FVector Location;
        // The camera takes pitch before yaw, the reverse of hc.Shot: "-20", "45" is FRotator(-20,
        // 45, 0).
        FRotator Rotation;
    } Cases[] = {
        {{"2", "cap"}, false, DefaultLocation, DefaultRotation},
        {{"2", "cap", "first"}, true, DefaultLocation, DefaultRotation},
        {{"2", "cap", "FIRST"}, true, DefaultLocation, DefaultRotation},
        {{"2", "cap", "first", "1"}, false, DefaultLocation, DefaultRotation},
        {{"2", "cap", "firstly"}, false, DefaultLocation, DefaultRotation},
        {{"2", "cap", "1", "2", "3", "4"}, false, DefaultLocation, DefaultRotation},
        {{"2", "cap", "100", "200", "300", "-20", "45"}, false, FVector(100, 200, 300), FRotator(-20, 45, 0)},
        {{"2", "cap", "first", "200", "300", "-20", "45"}, false, FVector(0, 200, 300), FRotator(-20, 45, 0)},
    };
    for (const auto& Case : Cases)
    {
        FHCCaptureArgs Capture;
        FString Refusal;
        ASSERT_TRUE(ParseCaptureArgs(ArgsOf(Case.Args), Capture, Refusal)) << Describe(Case.Args);
        EXPECT_FLOAT_EQ(Capture.Seconds, 2.0f);
        EXPECT_EQ(Capture.Directory.ToStdString(), "cap");
        EXPECT_EQ(Capture.bPlayerView, Case.bPlayerView) << Describe(Case.Args);
        ExpectVector(Capture.CameraLocation, Case.Location, Describe(Case.Args));
        ExpectRotator(Capture.CameraRotation, Case.Rotation, Describe(Case.Args));
    }
    FHCCaptureArgs Forever;
    FString Refusal;
    // An infinite duration reads as zero seconds, not as an endless capture.
    ASSERT_TRUE(ParseCaptureArgs(ArgsOf({"inf", "cap"}), Forever, Refusal));
    EXPECT_FLOAT_EQ(Forever.Seconds, 0.0f);
}

TEST(DevCommandArgs, RecordRoundsItsFrameTotalHalvesUpAndCapsItAtTheNamesThereAre)
{
    const struct
    {
        const char* Fps;
        const char* Seconds;
        // The product of rate and seconds, rounded with halves up and held between 0 and 100000:
        // 0.5 x 1 gives 1, while 0.49 x 1 gives 0. Two values of 1e300 multiply far beyond int32
        // and must still end at the limit.
        int32 Total;
        // Set only when the limit cut something off: 1000 x 100 is exactly 100000 and not capped,
        // 1000 x 100.001 is 100001 and capped. Raising a negative total to zero does not count.
        bool bCapped;
    } Cases[] = {
        {"30", "2", 60, false},
        {"30", "2.5", 75, false},
        {"0.5", "1", 1, false},
        {"0.49", "1", 0, false},
        {"30", "0", 0, false},
        {"-30", "2", 0, false},
        {"fast", "2", 0, false},
        {"inf", "2", 0, false},
        {"1000", "100", 100000, false},
        {"1000", "100.001", 100000, true},
        {"1e10", "1e10", 100000, true},
        {"1e300", "1e300", 100000, true},
        {"-1e300", "1e300", 0, false},
    };
    for (const auto& Case : Cases)
    {
        FHCRecordArgs Record;
        FString Refusal;
        // A total of zero frames is no parse failure, so callers have to handle it themselves.
        ASSERT_TRUE(ParseRecordArgs(ArgsOf({Case.Fps, Case.Seconds, "rec"}), Record, Refusal)) << Case.Fps;
        EXPECT_EQ(Record.FrameTotal, Case.Total) << Case.Fps << " x " << Case.Seconds;
        EXPECT_EQ(Record.bFrameTotalCapped, Case.bCapped) << Case.Fps << " x " << Case.Seconds;
        EXPECT_EQ(Record.Directory.ToStdString(), "rec");
    }
}
