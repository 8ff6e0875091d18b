// The player's console: what typing keeps, backspace over whole characters, a line run as typed with its answers
// shown, and the bounded line and answer list.
#include "Console/AutoConsole.h"
#include "Console/GameConsole.h"

#include <gtest/gtest.h>

namespace
{
TAutoConsoleVariable<int32> CVarConsoleWhole(TEXT("gameconsole.Whole"), 3, TEXT("A whole variable for the console."));

// The command stays registered for the whole run, so its count carries over between tests and is
// compared with an earlier reading.
int32 CommandRuns = 0;
FAutoConsoleCommandWithWorldAndArgs CountingCommand(
    TEXT("gameconsole.Count"), TEXT("Counts its runs and says so."),
    FConsoleCommandWithWorldAndArgsDelegate::CreateLambda([](const TArray<FString>&, UWorld*) {
        ++CommandRuns;
        // The command answers through the log, which the console must capture while the command
        // runs.
        UE_LOG(LogTemp, Display, TEXT("counted %d"), CommandRuns);
    }));
}

TEST(GameConsole, TypingKeepsPrintableTextButNotTheConsoleKeyNorControlCharacters)
{
    FGameConsole Console;
    // The key characters ` and ~ are dropped wherever they occur, as are tab, line feed and delete
    // (0x7f), while multi-byte letters pass.
    const struct
    {
        const char* Typed;
        const char* Line;
    } Cases[] = {
        {"hc.PlaySession 5", "hc.PlaySession 5"},
        {"`stat~", "stat"},
        {"a\tb\nc\x7f", "abc"},
        {"Grüße", "Grüße"},
    };
    for (const auto& Case : Cases)
    {
        Console.Type(Case.Typed);
        EXPECT_EQ(Console.GetLine().ToStdString(), Case.Line) << Case.Typed;
        // Submitting empties the line, so the next case starts from nothing.
        Console.Submit(nullptr);
    }

    Console.Type("aü");
    Console.Backspace();
    EXPECT_EQ(Console.GetLine().ToStdString(), "a") << "backspace takes the whole two-byte character";
    Console.Backspace();
    // One more backspace than there are characters: on an empty line it must do nothing.
    Console.Backspace();
    EXPECT_TRUE(Console.GetLine().IsEmpty());

    // Forty characters over the limit. The excess is dropped and the line stays at the limit.
    Console.Type(std::string(FGameConsole::MaxLineLength + 40, 'x').c_str());
    EXPECT_EQ(Console.GetLine().Len(), FGameConsole::MaxLineLength);
}

TEST(GameConsole, ALineRunsAsTypedAndItsAnswersAreShown)
{
    FGameConsole Console;
    // The line is echoed once, without its outer blanks, although it holds two commands. The first
    // sets the value silently and the second prints it.
    Console.Type("  gameconsole.Whole 7; gameconsole.Whole ");
    Console.Submit(nullptr);
    EXPECT_EQ(CVarConsoleWhole.GetValueOnGameThread(), 7);
    EXPECT_TRUE(Console.GetLine().IsEmpty());

    const int32 RunsBefore = CommandRuns;
    Console.Type("gameconsole.Count; no.such.thing");
    Console.Submit(nullptr);
    EXPECT_EQ(CommandRuns, RunsBefore + 1);
    // Logged between submissions, so it must not appear among the shown lines.
    UE_LOG(LogTemp, Display, TEXT("a line logged while no command runs"));
    // The line is empty here, and submitting it adds neither an echo nor an answer.
    Console.Submit(nullptr);

    TArray<FString> Expected;
    Expected.Add("> gameconsole.Whole 7; gameconsole.Whole");
    Expected.Add("gameconsole.Whole = 7");
    Expected.Add("> gameconsole.Count; no.such.thing");
    Expected.Add(FString::Printf("counted %d", CommandRuns));
    Expected.Add("Command not recognized: no.such.thing");
    ASSERT_EQ(Console.GetShownLines().Num(), Expected.Num());
    for (int32 Index = 0; Index < Expected.Num(); ++Index)
    {
        EXPECT_EQ(Console.GetShownLines()[Index], Expected[Index]) << Index;
    }

    // Each run adds an echo and an answer, twice as many lines as fit, so older lines must give
    // way while the newest answer stays last.
    for (int32 Run = 0; Run < FGameConsole::MaxShownLines; ++Run)
    {
        Console.Type("gameconsole.Whole");
        Console.Submit(nullptr);
    }
    EXPECT_EQ(Console.GetShownLines().Num(), FGameConsole::MaxShownLines);
    EXPECT_EQ(Console.GetShownLines().Last(), FString("gameconsole.Whole = 7"));
}
