// Scans over JSON text that step around strings: byte positions, nesting depth and overflowing numbers.
#include "Core/JsonTextScan.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
// Walks raw JSON bytes without building values: it turns an offset into a line and column, finds
// nesting that goes too deep and blanks out numbers a double cannot hold. The depth and number
// scans share one string skipper, so brackets and digits inside quotes are not taken for structure
// or numbers. Both go byte by byte and do not need the text to be valid JSON.
bool IsDigit(char Character)
{
    return Character >= '0' && Character <= '9';
}

bool IsNumberCharacter(char Character)
{
    return IsDigit(Character) || Character == '-' || Character == '+' || Character == '.' || Character == 'e' ||
           Character == 'E';
}

// Offset just past the string literal that opens at Start (Text[Start] is the quote).
size_t SkipString(std::string_view Text, size_t Start)
{
    size_t Cursor = Start + 1;
    while (Cursor < Text.size())
    {
        const char Character = Text[Cursor];
        if (Character == '\\')
        {
            // An escape takes two bytes, so the quote in \" does not end the string. A backslash
            // as the last byte moves the cursor one past the end, which the final min pulls back.
            Cursor += 2;
            continue;
        }
        ++Cursor;
        if (Character == '"')
        {
            break;
        }
    }
    return std::min(Cursor, Text.size());
}

// True when Token is a whole number in JSON's grammar: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
bool IsJsonNumber(std::string_view Token)
{
    size_t Cursor = 0;
    // Consumes a run of digits and returns its length; 0 tells the caller that a required digit is
    // missing.
    const auto Digits = [&Token, &Cursor]() {
        const size_t Start = Cursor;
        while (Cursor < Token.size() && IsDigit(Token[Cursor]))
        {
            ++Cursor;
        }
        return Cursor - Start;
    };
    if (Cursor < Token.size() && Token[Cursor] == '-')
    {
        ++Cursor;
    }
    // A leading 0 stands alone: for "01" the cursor stops at 1 of 2, so the last check refuses the
    // token.
    if (Cursor < Token.size() && Token[Cursor] == '0')
    {
        ++Cursor;
    }
    else if (Digits() == 0)
    {
        return false;
    }
    if (Cursor < Token.size() && Token[Cursor] == '.')
    {
        ++Cursor;
        if (Digits() == 0)
        {
            return false;
        }
    }
    if (Cursor < Token.size() && (Token[Cursor] == 'e' || Token[Cursor] == 'E'))
    {
        ++Cursor;
        if (Cursor < Token.size() && (Token[Cursor] == '+' || Token[Cursor] == '-'))
        {
            ++Cursor;
        }
        if (Digits() == 0)
        {
            return false;
        }
    }
    return Cursor == Token.size();
}
}

JsonTextScan::FTextPosition JsonTextScan::LocateByteOffset(std::string_view Text, size_t ByteOffset)
{
    FTextPosition Position;
    const size_t End = std::min(ByteOffset, Text.size());
    for (size_t Index = 0; Index < End; ++Index)
    {
        const unsigned char Byte = static_cast<unsigned char>(Text[Index]);
        if (Byte == '\n')
        {
            ++Position.Line;
            Position.Column = 1;
        }
        else if ((Byte & 0xC0) != 0x80)
        {
            // Bytes of the form 10xxxxxx continue a UTF-8 character and add no column, so a
            // two-byte character counts once.
            ++Position.Column;
        }
    }
    return Position;
}

size_t JsonTextScan::FindOpeningBeyondDepth(std::string_view Text, int32 MaxDepth)
{
    int32 Depth = 0;
    size_t Cursor = 0;
    while (Cursor < Text.size())
    {
        const char Character = Text[Cursor];
        if (Character == '"')
        {
            Cursor = SkipString(Text, Cursor);
            continue;
        }
        if (Character == '{' || Character == '[')
        {
            if (++Depth > MaxDepth)
            {
                // With MaxDepth 2, "[[[" returns 2, the offset of the third bracket.
                return Cursor;
            }
        }
        else if (Character == '}' || Character == ']')
        {
            --Depth;
        }
        ++Cursor;
    }
    return std::string_view::npos;
}

int32 JsonTextScan::ZeroOverflowingNumbers(std::string& Text)
{
    int32 Replaced = 0;
    size_t Cursor = 0;
    while (Cursor < Text.size())
    {
        const char Character = Text[Cursor];
        if (Character == '"')
        {
            Cursor = SkipString(Text, Cursor);
            continue;
        }
        if (!IsDigit(Character) && Character != '-')
        {
            ++Cursor;
            continue;
        }
        const size_t Start = Cursor;
        while (Cursor < Text.size() && IsNumberCharacter(Text[Cursor]))
        {
            ++Cursor;
        }
        const std::string Token = Text.substr(Start, Cursor - Start);
        // Malformed tokens such as "1e" stay as they are. On overflow strtod gives an infinity,
        // while a number too small for a double comes back finite and is kept.
        if (IsJsonNumber(Token) && !std::isfinite(std::strtod(Token.c_str(), nullptr)))
        {
            // The replacement has the token's length, so Start and Cursor stay valid: "1e999"
            // becomes a 0 and four blanks.
            Text.replace(Start, Token.size(), Token.size(), ' ');
            Text[Start] = '0';
            ++Replaced;
        }
    }
    return Replaced;
}
