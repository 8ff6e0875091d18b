// The console's typed lines: what the player's console keeps of typed text, splitting at ';', the name and its
// arguments, quotes, and the number rules of its variables. A console of the target's own holds two variables and a
// command, so no game command runs.
#include "FuzzSupport.h"

#include "Console/ConsoleArgs.h"
#include "Console/ConsoleManager.h"
#include "Console/GameConsole.h"

#include <cmath>

namespace
{
class FDiscardOutput final : public FOutputDevice
{
public:
    void Serialize(const char*, ELogVerbosity::Type, const char*) override {}
};

void RequireArgumentsAreUnquoted(const TArray<FString>& Args)
{
    for (const FString& Arg : Args)
    {
        FUZZ_REQUIRE(!Arg.Contains("\""));
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const FString Line = FuzzInputText(Data, Size);

    // The number rules: every text reads as a finite number, and a value printed reads back as itself.
    const double Real = ConsoleArgToReal(Line);
    FUZZ_REQUIRE(std::isfinite(Real));
    const int32 Whole = ConsoleArgToWhole(Line);
    FUZZ_REQUIRE(ConsoleArgToWhole(FString::FromInt(Whole)) == Whole);
    RequireArgumentsAreUnquoted(SplitConsoleArguments(Line));

    // Typed into the player's console: bounded, no control characters, and backspace always shortens the line.
    FGameConsole Typed;
    Typed.Type(Line);
    const std::string Kept = Typed.GetLine().ToStdString();
    FUZZ_REQUIRE(Kept.size() <= static_cast<size_t>(FGameConsole::MaxLineLength));
    for (const char Character : Kept)
    {
        FUZZ_REQUIRE(static_cast<unsigned char>(Character) >= 0x20 && Character != 0x7f);
    }
    while (!Typed.GetLine().IsEmpty())
    {
        const int32 Before = Typed.GetLine().Len();
        Typed.Backspace();
        FUZZ_REQUIRE(Typed.GetLine().Len() < Before);
    }

    IConsoleManager Console;
    IConsoleVariable* WholeVariable = Console.RegisterConsoleVariable("fuzz.Whole", 0, "A whole number");
    IConsoleVariable* RealVariable = Console.RegisterConsoleVariable("fuzz.Real", 0.0f, "A real number");
    int32 CommandRuns = 0;
    const auto TakeArguments = [&CommandRuns](const TArray<FString>& Args) {
        RequireArgumentsAreUnquoted(Args);
        ++CommandRuns;
    };
    Console.RegisterConsoleCommand("fuzz.Args", "Takes any arguments",
                                   FConsoleCommandWithArgsDelegate::CreateLambda(TakeArguments));
    FDiscardOutput Output;
    Console.Exec(Line, nullptr, Output);

    FUZZ_REQUIRE(CommandRuns <= Line.Len());
    FUZZ_REQUIRE(std::isfinite(RealVariable->GetFloat()));
    for (IConsoleVariable* Variable : {WholeVariable, RealVariable})
    {
        const int32 AsInt = Variable->GetInt();
        const FString Printed = Variable->GetString();
        Variable->Set(Printed);
        FUZZ_REQUIRE(Variable->GetString().ToStdString() == Printed.ToStdString());
        FUZZ_REQUIRE(Variable->GetInt() == AsInt);
    }
    return 0;
}
