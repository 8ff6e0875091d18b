// The console: variables set and printed from text, commands with their arguments, unknown names, and the
// number rules (not a number, not finite).
#include "Console/AutoConsole.h"
#include "Console/ConsoleArgs.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// Keeps the text of each output call as one entry, so a test can check both the wording and how
// many lines were printed. The verbosity and the last argument are dropped.
class FCapturedOutput : public FOutputDevice
{
public:
    void Serialize(const char* Text, ELogVerbosity::Type, const char*) override { Lines.Add(Text); }
    TArray<FString> Lines;
};

// Both variables live for the whole run and keep their value between tests, so every check sets
// the value it reads.
TAutoConsoleVariable<int32> CVarTestWhole(TEXT("test.Whole"), 1, TEXT("A whole test variable."));
TAutoConsoleVariable<float> CVarTestReal(TEXT("test.Real"), 0.5f, TEXT("A real test variable."));
}

TEST(Console, VariablesSetAndPrintThroughExec)
{
    FCapturedOutput Output;
    // A name with a value sets the variable silently, and a name alone prints it, which is why one
    // line is expected from two commands. The printed name has its registered spelling although it
    // was typed in lower case.
    EXPECT_TRUE(IConsoleManager::Get().Exec("test.Whole 0; test.whole", nullptr, Output));
    EXPECT_EQ(CVarTestWhole.GetValueOnGameThread(), 0);
    ASSERT_EQ(Output.Lines.Num(), 1);
    EXPECT_STREQ(*Output.Lines[0], "test.Whole = 0");

    struct
    {
        const char* Text;
        float Expected;
    } const RealCases[] = {{"2.5", 2.5f}, {"abc", 0.0f}, {"inf", 0.0f}, {"nan", 0.0f}, {"1e999", 0.0f},
                           {"3xyz", 3.0f}, {"-0.25", -0.25f}};
    // The leading number counts, so 3xyz gives 3. Text without a number gives 0, and so does a
    // number that is not finite, such as 1e999, which overflows to infinity.
    for (const auto& Case : RealCases)
    {
        IConsoleManager::Get().Exec(FString("test.Real ") + Case.Text, nullptr, Output);
        EXPECT_EQ(CVarTestReal.GetValueOnGameThread(), Case.Expected) << Case.Text;
    }
    // A real variable read as a whole number truncates toward zero and clamps to the int32 range.
    struct
    {
        const char* Text;
        int32 Expected;
    } const RealAsWholeCases[] = {{"2.9", 2}, {"-2.9", -2}, {"3e9", 2147483647}, {"-1e30", -2147483647 - 1}};
    for (const auto& Case : RealAsWholeCases)
    {
        IConsoleManager::Get().Exec(FString("test.Real ") + Case.Text, nullptr, Output);
        // Goes through the lookup by name because the typed variable would return the float, not
        // the converted whole number.
        EXPECT_EQ(IConsoleManager::Get().FindConsoleVariable("test.Real")->GetInt(), Case.Expected) << Case.Text;
    }
    struct
    {
        const char* Text;
        int32 Expected;
    } const WholeCases[] = {{"7", 7}, {"2.7", 2}, {"abc", 0}, {"0x10", 0}, {"99999999999", 2147483647}};
    // Hexadecimal is not understood: 0x10 reads as the 0 before the x. 99999999999 is finite but
    // too large, so it clamps instead of becoming 0.
    for (const auto& Case : WholeCases)
    {
        IConsoleManager::Get().Exec(FString("test.Whole ") + Case.Text, nullptr, Output);
        EXPECT_EQ(CVarTestWhole.GetValueOnGameThread(), Case.Expected) << Case.Text;
    }
}

TEST(Console, CommandsGetTheirArgumentsAndUnknownNamesAreReported)
{
    // Declared before the command because the lambda holds a reference to it, and locals are
    // destroyed in reverse order.
    TArray<FString> Received;
    FAutoConsoleCommand Command(TEXT("test.Echo"), TEXT("Echoes."),
                                FConsoleCommandWithArgsDelegate::CreateLambda(
                                    [&Received](const TArray<FString>& Args) { Received = Args; }));
    FCapturedOutput Output;
    // A run of spaces separates arguments without creating empty ones, and quotes group words and
    // are then removed.
    EXPECT_TRUE(IConsoleManager::Get().Exec("test.echo  one \"two words\"   3", nullptr, Output));
    EXPECT_EQ(Received, (TArray<FString>{"one", "two words", "3"}));

    // One unknown name makes the whole call return false, but the commands after it still run:
    // test.Echo without arguments replaces the earlier three with an empty array.
    EXPECT_FALSE(IConsoleManager::Get().Exec("test.Missing 1; test.Echo", nullptr, Output));
    ASSERT_EQ(Output.Lines.Num(), 1);
    EXPECT_STREQ(*Output.Lines[0], "Command not recognized: test.Missing 1");
    EXPECT_TRUE(Received.IsEmpty());
}

TEST(Console, AutoObjectsUnregisterWhenDestroyed)
{
    {
        FAutoConsoleCommand Command(TEXT("test.Scoped"), TEXT(""), FConsoleCommandDelegate::CreateLambda([] {}));
        EXPECT_NE(IConsoleManager::Get().FindConsoleObject("TEST.SCOPED"), nullptr);
    }
    // The command left the registry when its scope closed, so the name no longer leads to a
    // destroyed object.
    EXPECT_EQ(IConsoleManager::Get().FindConsoleObject("test.Scoped"), nullptr);
}

TEST(Console, ArgumentNumbers)
{
    EXPECT_EQ(ConsoleArgToReal("  12abc"), 12.0);
    EXPECT_EQ(ConsoleArgToReal("-inf"), 0.0);
    // One below the int32 minimum clamps to it. The minimum is written as a subtraction because
    // 2147483648 does not fit an int.
    EXPECT_EQ(ConsoleArgToWhole("-2147483649"), -2147483647 - 1);
    EXPECT_EQ(ConsoleArgToWhole(""), 0);
}

TEST(Console, WholeNumbersReadTheWholeRealNumberThenClamp)
{
    struct FCase
    {
        const char* Text;
        int32 Expected;
    };
    // 1e3 shows that the text is read as a real number first, since a whole-number reader would
    // stop at the e and give 1. 1e10 is finite and clamps, while 1e400 exceeds a double and gives
    // 0.
    const FCase Cases[] = {
        {"42", 42},
        {"-7", -7},
        {"2.7", 2},
        {"-2.7", -2},
        {"1e3", 1000},
        {"1e400", 0},  // not finite
        {"-1e400", 0}, // not finite
        {"1e10", std::numeric_limits<int32>::max()},
        {"-1e10", std::numeric_limits<int32>::min()},
        {"12abc", 12},
        {"nan", 0},
        {"abc", 0},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(ConsoleArgToWhole(Case.Text), Case.Expected) << Case.Text;
    }
}

TEST(Console, CommandsSplitAtSemicolonsOutsideQuotes)
{
    struct FCase
    {
        const char* Line;
        TArray<FString> Expected;
    };
    // Pieces keep their blanks and quotes, and empty pieces are kept too, so two bare semicolons
    // give three pieces. An unclosed quote protects the rest of the line.
    const FCase Cases[] = {
        {"a; b", {"a", " b"}},
        {"say \"x; y\"; quit", {"say \"x; y\"", " quit"}},
        {"say \"open; still", {"say \"open; still"}},
        {";;", {"", "", ""}},
        {"", {""}},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(SplitConsoleCommands(Case.Line), Case.Expected) << Case.Line;
    }

    TArray<FString> Received;
    // Appends instead of assigning, so that the arguments of both runs remain visible.
    FAutoConsoleCommand Echo(TEXT("test.QuotedEcho"), TEXT(""),
                             FConsoleCommandWithArgsDelegate::CreateLambda(
                                 [&Received](const TArray<FString>& Args) { Received.Append(Args); }));
    EXPECT_TRUE(IConsoleManager::Get().Exec("test.QuotedEcho \"a; b\"; test.QuotedEcho c"));
    EXPECT_EQ(Received, (TArray<FString>{"a; b", "c"}));
}
