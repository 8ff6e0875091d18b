// The command line: arguments (the input split at NUL bytes) joined into one text, the switches and values read
// from it, and the launch options. Every argument that is not empty reads back exactly, as one token.
#include "FuzzSupport.h"

#include "Core/CommandLine.h"
#include "Core/Parse.h"
#include "Launch/LaunchOptions.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> SplitAtNul(const uint8_t* Data, size_t Size)
{
    std::vector<std::string> Arguments(1, "halcrest");
    std::string Current;
    for (size_t Index = 0; Index < Size; ++Index)
    {
        if (Data[Index] == 0)
        {
            Arguments.push_back(std::move(Current));
            Current.clear();
        }
        else
        {
            Current += static_cast<char>(Data[Index]);
        }
    }
    Arguments.push_back(std::move(Current));
    return Arguments;
}


// A failed read leaves its output alone.
template <typename T>
void ReadValue(const TCHAR* Line, const TCHAR* Match, T Untouched)
{
    T Value = Untouched;
    if (!FParse::Value(Line, Match, Value))
    {
        FUZZ_REQUIRE(Value == Untouched);
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const std::vector<std::string> Arguments = SplitAtNul(Data, Size);
    std::vector<const char*> ArgV;
    for (const std::string& Argument : Arguments)
    {
        ArgV.push_back(Argument.c_str());
    }
    FCommandLine::Set(static_cast<int32>(ArgV.size()), ArgV.data());
    const FString Line(FCommandLine::Get());

    // An empty argument adds nothing to the text.
    const TCHAR* Cursor = *Line;
    FString Token;
    for (size_t Index = 1; Index < Arguments.size(); ++Index)
    {
        if (!Arguments[Index].empty())
        {
            FUZZ_REQUIRE(FParse::Token(Cursor, Token));
            FUZZ_REQUIRE(Token.ToStdString() == Arguments[Index]);
        }
    }
    FUZZ_REQUIRE(!FParse::Token(Cursor, Token));

    ReadValue<int32>(*Line, TEXT("port="), 7);
    ReadValue<float>(*Line, TEXT("seconds="), 7.f);
    ReadValue<double>(*Line, TEXT("seconds="), 7.0);
    ReadValue<FString>(*Line, TEXT("ExecCmds="), FString("untouched"));
    bool bOnOff = true;
    if (!FParse::Bool(*Line, TEXT("log="), bOnOff))
    {
        FUZZ_REQUIRE(bOnOff);
    }
    float Seconds = 0.f;
    if (FParse::Value(*Line, TEXT("seconds="), Seconds))
    {
        FUZZ_REQUIRE(std::isfinite(Seconds));
    }

    const FLaunchOptions Options = ParseLaunchOptions(*Line);
    FUZZ_REQUIRE(std::isfinite(Options.Seconds) && Options.Seconds >= 0.0);
    FUZZ_REQUIRE(!Options.MapUrl.StartsWith("-") && !Options.MapUrl.StartsWith("/"));
    FUZZ_REQUIRE(Options.bServer == FParse::Param(*Line, TEXT("server")));
    return 0;
}
