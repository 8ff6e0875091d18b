// Token scanning for switches, values and console arguments.
#include "Core/Parse.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string_view>

namespace
{
// Finds switches and values in a text by cutting it into tokens at blanks outside quotes.
// NextToken returns views that still hold their quotes and moves a cursor; Param, Token and
// FindValueText drive it, and the Value and Bool forms convert what FindValueText gives them.
// Lookups scan from the start of the stream and stop at the first match, whereas Token moves the
// caller's pointer on. NextToken and WithoutQuotes must agree on quotes and escapes, so both ask
// IsEscape.
bool IsBlank(char Character)
{
    return Character == ' ' || Character == '\t' || Character == '\r' || Character == '\n';
}

bool IsSwitchMark(char Character)
{
    return Character == '-' || Character == '/';
}

bool StartsWithIgnoringCase(std::string_view Text, std::string_view Prefix)
{
    // FString's == ignores case, which Param and Bool rely on as well.
    return Prefix.size() <= Text.size() && FString(Text.substr(0, Prefix.size())) == FString(Prefix);
}

// Inside a quoted stretch, a backslash before a quote or another backslash makes that character literal.
bool IsEscape(std::string_view Text, size_t Index)
{
    // A backslash that ends the text has nothing to escape and stays an ordinary character.
    return Text[Index] == '\\' && Index + 1 < Text.size() && (Text[Index + 1] == '"' || Text[Index + 1] == '\\');
}

// Returns the next token at or after Cursor (moving Cursor past it), or an empty view at the end of the text.
std::string_view NextToken(std::string_view Text, size_t& Cursor)
{
    while (Cursor < Text.size() && IsBlank(Text[Cursor]))
    {
        ++Cursor;
    }
    const size_t Start = Cursor;
    bool bQuoted = false;
    while (Cursor < Text.size() && (bQuoted || !IsBlank(Text[Cursor])))
    {
        if (bQuoted && IsEscape(Text, Cursor))
        {
            // Both characters are skipped so that an escaped quote does not end the quoted
            // stretch.
            Cursor += 2;
            continue;
        }
        // A quote may open in the middle of a token, so -a="x y" stays whole.
        bQuoted ^= Text[Cursor] == '"';
        ++Cursor;
    }
    // The quotes remain in the view, so a token of just "" is not empty and does not end the
    // callers' loops early.
    return Text.substr(Start, Cursor - Start);
}

// The text of a token without the quotes that group it, escaped quotes and backslashes inside them made literal.
FString WithoutQuotes(std::string_view Text)
{
    std::string Result;
    Result.reserve(Text.size());
    bool bQuoted = false;
    for (size_t Index = 0; Index < Text.size(); ++Index)
    {
        if (bQuoted && IsEscape(Text, Index))
        {
            Result += Text[++Index];
        }
        else if (Text[Index] == '"')
        {
            bQuoted = !bQuoted;
        }
        else
        {
            Result += Text[Index];
        }
    }
    return FString(std::move(Result));
}

bool FindValueText(const TCHAR* Stream, const TCHAR* Match, FString& OutText)
{
    if (Stream == nullptr || Match == nullptr || *Match == '\0')
    {
        return false;
    }
    const std::string_view Text(Stream);
    const std::string_view Wanted(Match);
    // A Match with its own mark is compared with the whole token; without one, a single leading
    // mark is dropped from the token first.
    const bool bMatchHasMark = IsSwitchMark(Wanted.front());
    size_t Cursor = 0;
    for (std::string_view Token = NextToken(Text, Cursor); !Token.empty(); Token = NextToken(Text, Cursor))
    {
        std::string_view Body = Token;
        if (!bMatchHasMark && IsSwitchMark(Body.front()))
        {
            Body.remove_prefix(1);
        }
        if (StartsWithIgnoringCase(Body, Wanted))
        {
            // Only the prefix is compared, so the = must be part of Match: with "Map", the token
            // -MapName=a would match and give "Name=a".
            OutText = WithoutQuotes(Body.substr(Wanted.size()));
            return true;
        }
    }
    return false;
}

// An optional sign and at least one digit, nothing else.
bool IsDecimalInteger(const FString& Text)
{
    int32 Index = Text.Len() > 0 && (Text[0] == '-' || Text[0] == '+') ? 1 : 0;
    // Catches the empty text and a lone sign, where no digit follows.
    if (Index >= Text.Len())
    {
        return false;
    }
    for (; Index < Text.Len(); ++Index)
    {
        if (Text[Index] < '0' || Text[Index] > '9')
        {
            return false;
        }
    }
    return true;
}

bool ParseReal(const FString& Text, double& OutNumber)
{
    // strtod skips leading blanks by itself, so a quoted value such as " 5" has to be turned away
    // here.
    if (Text.IsEmpty() || IsBlank(Text[0]))
    {
        return false;
    }
    char* End = nullptr;
    const double Number = std::strtod(*Text, &End);
    // The number must use up the whole text: "1.5x" stops at the x and fails.
    if (End != *Text + Text.Len())
    {
        return false;
    }
    // Covers "inf" and "nan" as well as overflow, such as 1e999.
    OutNumber = std::isfinite(Number) ? Number : 0.0;
    return true;
}
}

bool FParse::Param(const TCHAR* Stream, const TCHAR* Param)
{
    if (Stream == nullptr || Param == nullptr || *Param == '\0')
    {
        return false;
    }
    const std::string_view Text(Stream);
    const FString Wanted(Param);
    size_t Cursor = 0;
    for (std::string_view Token = NextToken(Text, Cursor); !Token.empty(); Token = NextToken(Text, Cursor))
    {
        // For a lone "-" the rest is empty, which cannot equal Wanted because an empty Param was
        // refused above.
        if (IsSwitchMark(Token.front()) && FString(Token.substr(1)) == Wanted)
        {
            return true;
        }
    }
    return false;
}

bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, FString& Value)
{
    return FindValueText(Stream, Match, Value);
}

bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, int32& Value)
{
    FString Text;
    if (!FindValueText(Stream, Match, Text) || !IsDecimalInteger(Text))
    {
        return false;
    }
    // strtoll saturates at the 64-bit limits, which the clamp below carries on to 32 bits.
    const long long Wide = std::strtoll(*Text, nullptr, 10);
    // For example, 3000000000 becomes 2147483647.
    Value = static_cast<int32>(std::clamp<long long>(Wide, std::numeric_limits<int32>::min(),
                                                     std::numeric_limits<int32>::max()));
    return true;
}

bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, float& Value)
{
    double Number = 0.0;
    if (!FParse::Value(Stream, Match, Number))
    {
        return false;
    }
    const float Narrowed = static_cast<float>(Number);
    // A double such as 1e300 is finite but beyond a float's range, so finiteness is tested again
    // after narrowing.
    Value = std::isfinite(Narrowed) ? Narrowed : 0.0f;
    return true;
}

bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, double& Value)
{
    FString Text;
    return FindValueText(Stream, Match, Text) && ParseReal(Text, Value);
}

bool FParse::Bool(const TCHAR* Stream, const TCHAR* Match, bool& bOnOff)
{
    FString Text;
    if (!FindValueText(Stream, Match, Text))
    {
        return false;
    }
    if (Text == "true" || Text == "yes" || Text == "on" || Text == "1")
    {
        bOnOff = true;
        return true;
    }
    if (Text == "false" || Text == "no" || Text == "off" || Text == "0")
    {
        bOnOff = false;
        return true;
    }
    return false;
}

bool FParse::Token(const TCHAR*& Stream, FString& OutToken)
{
    if (Stream == nullptr)
    {
        return false;
    }
    const std::string_view Text(Stream);
    size_t Cursor = 0;
    const std::string_view Token = NextToken(Text, Cursor);
    // Stream moves even when only blanks were left, and then rests on the terminator, so further
    // calls keep returning false.
    Stream += Cursor;
    if (Token.empty())
    {
        return false;
    }
    OutToken = WithoutQuotes(Token);
    return true;
}
