// The process-wide command line text.
#include "Core/CommandLine.h"

#include "Core/String.h"

#include <cctype>

namespace
{
// Unguarded: the launcher sets it before any other thread starts.
FString& CommandLineText()
{
    static FString Text;
    return Text;
}

bool HasBlank(const FString& Text)
{
    for (const char Character : Text)
    {
        if (std::isspace(static_cast<unsigned char>(Character)))
        {
            return true;
        }
    }
    return false;
}

// Quotes an argument that holds blanks: what follows the first '=' when the blanks are all after it (so that
// "-Key=" still starts the token), otherwise the whole argument.
FString QuoteArgument(const FString& Argument)
{
    if (!HasBlank(Argument) || Argument.Contains("\""))
    {
        return Argument;
    }
    int32 Equals = INDEX_NONE;
    if (Argument.FindChar('=', Equals) && !HasBlank(Argument.Left(Equals)))
    {
        return Argument.Left(Equals + 1) + "\"" + Argument.Mid(Equals + 1) + "\"";
    }
    return "\"" + Argument + "\"";
}

void AppendWithBlank(FString& Line, const FString& Text)
{
    if (!Line.IsEmpty() && !Text.IsEmpty() && !std::isspace(static_cast<unsigned char>(Line[Line.Len() - 1])) &&
        !std::isspace(static_cast<unsigned char>(Text[0])))
    {
        Line += ' ';
    }
    Line += Text;
}
}

void FCommandLine::Set(const TCHAR* NewCommandLine)
{
    CommandLineText() = FString(NewCommandLine);
}

void FCommandLine::Set(int32 ArgC, const char* const* ArgV)
{
    FString Text;
    for (int32 Index = 1; Index < ArgC; ++Index)
    {
        if (ArgV[Index] != nullptr)
        {
            AppendWithBlank(Text, QuoteArgument(FString(ArgV[Index])));
        }
    }
    CommandLineText() = std::move(Text);
}

const TCHAR* FCommandLine::Get()
{
    return *CommandLineText();
}

void FCommandLine::Append(const TCHAR* Text)
{
    AppendWithBlank(CommandLineText(), FString(Text));
}
