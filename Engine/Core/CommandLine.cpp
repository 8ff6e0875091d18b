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

bool NeedsQuotes(const FString& Text)
{
    for (const char Character : Text)
    {
        if (Character == '"' || std::isspace(static_cast<unsigned char>(Character)))
        {
            return true;
        }
    }
    return false;
}

// Text in quotes, its quotes and backslashes escaped, as the parse helpers read it back.
FString Quoted(const FString& Text)
{
    FString Result("\"");
    for (const char Character : Text)
    {
        if (Character == '"' || Character == '\\')
        {
            Result += '\\';
        }
        Result += Character;
    }
    return Result + "\"";
}

// Quotes what follows a switch's '=' (or the whole argument when it is not "name=value") when it needs quotes.
FString QuoteArgument(const FString& Argument)
{
    if (!NeedsQuotes(Argument))
    {
        return Argument;
    }
    int32 Equals = INDEX_NONE;
    if (Argument.FindChar('=', Equals) && !NeedsQuotes(Argument.Left(Equals)))
    {
        return Argument.Left(Equals + 1) + Quoted(Argument.Mid(Equals + 1));
    }
    return Quoted(Argument);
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
