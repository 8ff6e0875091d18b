// FString operations and the C-string helpers.
#include "Core/String.h"

#include "Core/Assert.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace
{
// Folds one byte. std::tolower is undefined for negative values other than EOF, hence the step
// through unsigned char for bytes above 127.
char FoldCase(char Character)
{
    return static_cast<char>(std::tolower(static_cast<unsigned char>(Character)));
}

bool IsBlank(char Character)
{
    return Character == ' ' || Character == '\t' || Character == '\r' || Character == '\n';
}

// Compares byte by byte, so folding never changes a length and texts of different sizes can be
// rejected at once. That test also keeps std::equal, which takes its length from A, within B.
bool SameText(std::string_view A, std::string_view B, ESearchCase::Type SearchCase)
{
    if (A.size() != B.size())
    {
        return false;
    }
    // The same bytes are the same text either way, and much cheaper to find than folding every character.
    if (A == B)
    {
        return true;
    }
    if (SearchCase == ESearchCase::CaseSensitive)
    {
        return false;
    }
    return std::equal(A.begin(), A.end(), B.begin(), [](char X, char Y) { return FoldCase(X) == FoldCase(Y); });
}

// Index of Sub in Text at or after From (or at or before From when searching backwards); npos when absent.
size_t FindText(std::string_view Text, std::string_view Sub, ESearchCase::Type SearchCase, bool bFromEnd,
                size_t From)
{
    // Without this the unsigned subtraction below would wrap to a huge start.
    if (Sub.size() > Text.size())
    {
        return std::string_view::npos;
    }
    const size_t LastStart = Text.size() - Sub.size();
    if (bFromEnd)
    {
        // Start is one too high on entry because the condition decrements it before the body runs;
        // this way index 0 is still tried and the unsigned counter ends the loop without wrapping
        // into it. Searching "abcabc" for "abc" from 6 begins at 3, the last place where it fits.
        for (size_t Start = std::min(From, LastStart) + 1; Start-- > 0;)
        {
            if (SameText(Text.substr(Start, Sub.size()), Sub, SearchCase))
            {
                return Start;
            }
        }
        return std::string_view::npos;
    }
    // A From beyond LastStart skips the loop and reports no match. An empty Sub matches at From
    // itself if that is within the text.
    for (size_t Start = From; Start <= LastStart; ++Start)
    {
        if (SameText(Text.substr(Start, Sub.size()), Sub, SearchCase))
        {
            return Start;
        }
    }
    return std::string_view::npos;
}

// Brings a caller's count into [0, Length], so negative counts act as 0 and large ones as the
// whole text.
int32 ClampCount(int32 Count, int32 Length)
{
    return std::clamp(Count, 0, Length);
}
}

char& FString::operator[](int32 Index)
{
    checkf(IsValidIndex(Index), "String index out of bounds: %d of %d", Index, Len());
    return Data[static_cast<size_t>(Index)];
}

char FString::operator[](int32 Index) const
{
    checkf(IsValidIndex(Index), "String index out of bounds: %d of %d", Index, Len());
    return Data[static_cast<size_t>(Index)];
}

FString& FString::operator+=(const FString& Other)
{
    Data += Other.Data;
    return *this;
}

// A null Other appends nothing; std::string itself would not accept it.
FString& FString::operator+=(const char* Other)
{
    if (Other != nullptr)
    {
        Data += Other;
    }
    return *this;
}

FString& FString::operator+=(char Character)
{
    Data.push_back(Character);
    return *this;
}

bool FString::Equals(const FString& Other, ESearchCase::Type SearchCase) const
{
    return SameText(Data, Other.Data, SearchCase);
}

// Use only the sign of the result: the two branches need not return the same magnitudes. The
// case-insensitive branch reads C strings and so stops at an embedded zero byte.
int32 FString::Compare(const FString& Other, ESearchCase::Type SearchCase) const
{
    if (SearchCase == ESearchCase::CaseSensitive)
    {
        return Data.compare(Other.Data);
    }
    return strcasecmp(Data.c_str(), Other.Data.c_str());
}

bool FString::StartsWith(const FString& Prefix, ESearchCase::Type SearchCase) const
{
    return Prefix.Data.size() <= Data.size() &&
           SameText(std::string_view(Data).substr(0, Prefix.Data.size()), Prefix.Data, SearchCase);
}

bool FString::EndsWith(const FString& Suffix, ESearchCase::Type SearchCase) const
{
    // The size test must come first: with a longer Suffix the start of the substring would wrap
    // below zero and substr would throw.
    return Suffix.Data.size() <= Data.size() &&
           SameText(std::string_view(Data).substr(Data.size() - Suffix.Data.size()), Suffix.Data, SearchCase);
}

bool FString::Contains(const FString& Sub, ESearchCase::Type SearchCase) const
{
    return Find(Sub, SearchCase) != INDEX_NONE;
}

// StartPosition limits where a match may begin, in either direction. INDEX_NONE means the whole
// text, other negative values mean 0. Searching "abcabc" for "abc" from the end finds 3 by
// default, but 0 with a StartPosition of 2.
int32 FString::Find(const FString& Sub, ESearchCase::Type SearchCase, ESearchDir::Type SearchDir,
                    int32 StartPosition) const
{
    const bool bFromEnd = SearchDir == ESearchDir::FromEnd;
    size_t From = bFromEnd ? Data.size() : 0;
    if (StartPosition != INDEX_NONE)
    {
        From = static_cast<size_t>(std::max(StartPosition, 0));
    }
    const size_t Found = FindText(Data, Sub.Data, SearchCase, bFromEnd, From);
    return Found == std::string_view::npos ? INDEX_NONE : static_cast<int32>(Found);
}

// On a miss OutIndex is overwritten with INDEX_NONE, not left as it was.
bool FString::FindChar(char Character, int32& OutIndex) const
{
    const size_t Found = Data.find(Character);
    OutIndex = Found == std::string::npos ? INDEX_NONE : static_cast<int32>(Found);
    return OutIndex != INDEX_NONE;
}

bool FString::FindLastChar(char Character, int32& OutIndex) const
{
    const size_t Found = Data.rfind(Character);
    OutIndex = Found == std::string::npos ? INDEX_NONE : static_cast<int32>(Found);
    return OutIndex != INDEX_NONE;
}

FString FString::Left(int32 Count) const
{
    return FString(Data.substr(0, static_cast<size_t>(ClampCount(Count, Len()))));
}

FString FString::Right(int32 Count) const
{
    const int32 Kept = ClampCount(Count, Len());
    return FString(Data.substr(Data.size() - static_cast<size_t>(Kept)));
}

// Start is clamped first, then Count to what remains after it, so no sum of the two can overflow
// and substr never gets a start past the end. On "abcdef", Mid(4, 10) keeps 2 characters: "ef".
FString FString::Mid(int32 Start, int32 Count) const
{
    const int32 First = ClampCount(Start, Len());
    const int32 Kept = ClampCount(Count, Len() - First);
    return FString(Data.substr(static_cast<size_t>(First), static_cast<size_t>(Kept)));
}

// Drops Count characters from the end: LeftChop(2) of "abcdef" is Left(4), "abcd". Clamping before
// the subtraction makes a negative Count drop nothing.
FString FString::LeftChop(int32 Count) const
{
    return Left(Len() - ClampCount(Count, Len()));
}

// The mirror of LeftChop: RightChop(2) of "abcdef" is Right(4), "cdef".
FString FString::RightChop(int32 Count) const
{
    return Right(Len() - ClampCount(Count, Len()));
}

// Works on single bytes, so the characters of a multi-byte encoding are not converted as units.
FString FString::ToUpper() const
{
    std::string Result = Data;
    std::transform(Result.begin(), Result.end(), Result.begin(),
                   [](char C) { return static_cast<char>(std::toupper(static_cast<unsigned char>(C))); });
    return FString(std::move(Result));
}

FString FString::ToLower() const
{
    std::string Result = Data;
    std::transform(Result.begin(), Result.end(), Result.begin(), FoldCase);
    return FString(std::move(Result));
}

FString FString::TrimStart() const
{
    size_t First = 0;
    while (First < Data.size() && IsBlank(Data[First]))
    {
        ++First;
    }
    // For a text of blanks alone First equals the size, which substr accepts and answers with an
    // empty string.
    return FString(Data.substr(First));
}

FString FString::TrimEnd() const
{
    size_t Last = Data.size();
    // Last is one past the kept text; testing it against 0 first keeps the index from wrapping.
    while (Last > 0 && IsBlank(Data[Last - 1]))
    {
        --Last;
    }
    return FString(Data.substr(0, Last));
}

FString FString::TrimStartAndEnd() const
{
    return TrimStart().TrimEnd();
}

FString FString::Replace(const FString& From, const FString& To, ESearchCase::Type SearchCase) const
{
    FString Result = *this;
    Result.ReplaceInline(From, To, SearchCase);
    return Result;
}

int32 FString::ReplaceInline(const FString& From, const FString& To, ESearchCase::Type SearchCase)
{
    // An empty From would match at Cursor without moving it, and the loop would never end.
    if (From.IsEmpty())
    {
        return 0;
    }
    // The result is built aside and Data stays untouched until the end, so From and To may even be
    // this same string.
    std::string Result;
    int32 Replacements = 0;
    size_t Cursor = 0;
    for (;;)
    {
        const size_t Found = FindText(Data, From.Data, SearchCase, false, Cursor);
        if (Found == std::string_view::npos)
        {
            break;
        }
        Result.append(Data, Cursor, Found - Cursor);
        Result += To.Data;
        // The search resumes behind the match in the old text: inserted text is not searched again
        // and matches don't overlap. Replacing "aa" by "b" in "aaa" gives "ba" and one
        // replacement.
        Cursor = Found + From.Data.size();
        ++Replacements;
    }
    Result.append(Data, Cursor);
    Data = std::move(Result);
    return Replacements;
}

// Returns true only when characters were removed. An empty Prefix therefore gives false, although
// StartsWith accepts it, and a loop that repeats until false comes to an end.
bool FString::RemoveFromStart(const FString& Prefix, ESearchCase::Type SearchCase)
{
    if (Prefix.IsEmpty() || !StartsWith(Prefix, SearchCase))
    {
        return false;
    }
    Data.erase(0, Prefix.Data.size());
    return true;
}

bool FString::RemoveFromEnd(const FString& Suffix, ESearchCase::Type SearchCase)
{
    if (Suffix.IsEmpty() || !EndsWith(Suffix, SearchCase))
    {
        return false;
    }
    Data.erase(Data.size() - Suffix.Data.size());
    return true;
}

// Cuts at one match and leaves the delimiter out of both sides. "a.b.c" split at "." gives "a" and
// "b.c" from the start, "a.b" and "c" from the end. Without a match both outputs keep their old
// values; either may be null when it isn't wanted.
bool FString::Split(const FString& Delimiter, FString* OutLeft, FString* OutRight, ESearchCase::Type SearchCase,
                    ESearchDir::Type SearchDir) const
{
    const int32 Found = Find(Delimiter, SearchCase, SearchDir);
    if (Found == INDEX_NONE)
    {
        return false;
    }
    if (OutLeft != nullptr)
    {
        *OutLeft = Left(Found);
    }
    if (OutRight != nullptr)
    {
        *OutRight = Mid(Found + Delimiter.Len());
    }
    return true;
}

// Matches Delimiter by exact case and replaces the old contents of OutParts. "a,,b" gives "a", "",
// "b", or just "a", "b" with bCullEmpty. Without culling, an empty text yields one empty part and
// a trailing delimiter adds one.
int32 FString::ParseIntoArray(TArray<FString>& OutParts, const char* Delimiter, bool bCullEmpty) const
{
    OutParts.Reset();
    const std::string_view Separator(Delimiter != nullptr ? Delimiter : "");
    // A null or empty delimiter can't divide anything, so the whole text is the single part.
    if (Separator.empty())
    {
        if (!bCullEmpty || !Data.empty())
        {
            OutParts.Add(*this);
        }
        return OutParts.Num();
    }
    size_t Cursor = 0;
    for (;;)
    {
        const size_t Found = Data.find(Separator, Cursor);
        // The last part has no delimiter behind it and runs to the end of the text.
        const size_t End = Found == std::string::npos ? Data.size() : Found;
        if (!bCullEmpty || End > Cursor)
        {
            OutParts.Add(FString(Data.substr(Cursor, End - Cursor)));
        }
        if (Found == std::string::npos)
        {
            break;
        }
        Cursor = Found + Separator.size();
    }
    return OutParts.Num();
}

// Runs of blanks count as one separator, so no part is ever empty, and leading or trailing blanks
// add nothing.
int32 FString::ParseIntoArrayWS(TArray<FString>& OutParts) const
{
    OutParts.Reset();
    size_t Cursor = 0;
    while (Cursor < Data.size())
    {
        while (Cursor < Data.size() && IsBlank(Data[Cursor]))
        {
            ++Cursor;
        }
        const size_t Start = Cursor;
        while (Cursor < Data.size() && !IsBlank(Data[Cursor]))
        {
            ++Cursor;
        }
        if (Cursor > Start)
        {
            OutParts.Add(FString(Data.substr(Start, Cursor - Start)));
        }
    }
    return OutParts.Num();
}

// Accepts an optional sign, digits and at most one point, with at least one digit: "-1.5", ".5"
// and "1." pass, while "-", ".", "1e5" and " 1" fail.
bool FString::IsNumeric() const
{
    if (Data.empty())
    {
        return false;
    }
    size_t Index = (Data[0] == '-' || Data[0] == '+') ? 1 : 0;
    bool bDigits = false;
    bool bPoint = false;
    for (; Index < Data.size(); ++Index)
    {
        const char Character = Data[Index];
        // A second point falls through to the digit test and fails there.
        if (Character == '.' && !bPoint)
        {
            bPoint = true;
        }
        else if (std::isdigit(static_cast<unsigned char>(Character)))
        {
            bDigits = true;
        }
        else
        {
            return false;
        }
    }
    return bDigits;
}

// Besides the three words, any text whose leading integer is not 0 counts as true: "2" and "-1"
// do, "0.5" does not, since Atoi stops at the point.
bool FString::ToBool() const
{
    return Equals("true", ESearchCase::IgnoreCase) || Equals("yes", ESearchCase::IgnoreCase) ||
           Equals("on", ESearchCase::IgnoreCase) || FCString::Atoi(**this) != 0;
}

FString FString::FromInt(int32 Value)
{
    return FString(std::to_string(Value));
}

// Writes the shortest text that reads back as the same double, and makes sure it looks like a
// floating-point number: 3 becomes "3.0", while "0.1" and "1e+30" stay as they are.
FString FString::SanitizeFloat(double Value)
{
    if (!std::isfinite(Value))
    {
        return FString(std::isnan(Value) ? "nan" : (Value > 0 ? "inf" : "-inf"));
    }
    char Buffer[64];
    const auto Result = std::to_chars(Buffer, Buffer + sizeof(Buffer), Value);
    // to_chars writes no terminating zero, so its end pointer sets the length.
    std::string Text(Buffer, Result.ptr);
    if (Text.find_first_of(".e") == std::string::npos)
    {
        Text += ".0";
    }
    return FString(std::move(Text));
}

// A null Separator joins the parts directly, because appending null does nothing.
FString FString::Join(const TArray<FString>& Parts, const char* Separator)
{
    FString Result;
    for (int32 Index = 0; Index < Parts.Num(); ++Index)
    {
        if (Index > 0)
        {
            Result += Separator;
        }
        Result += Parts[Index];
    }
    return Result;
}

uint32 GetTypeHash(const FString& Text)
{
    // FNV-1a over the lower-cased bytes, so that strings equal ignoring case hash alike.
    uint32 Hash = 2166136261u;
    for (const char Character : Text)
    {
        // The uint8 cast stops a negative char from spreading its sign into the upper bits. The
        // product wraps modulo 2^32.
        Hash = (Hash ^ static_cast<uint8>(FoldCase(Character))) * 16777619u;
    }
    return Hash;
}

// Reads the leading decimal integer after optional blanks and ignores the rest: "12abc" gives 12,
// and text without digits gives 0, as does null.
int32 FCString::Atoi(const char* Text)
{
    return Text != nullptr ? static_cast<int32>(std::strtol(Text, nullptr, 10)) : 0;
}

int64 FCString::Atoi64(const char* Text)
{
    return Text != nullptr ? static_cast<int64>(std::strtoll(Text, nullptr, 10)) : 0;
}

// Parses as double and then narrows; null is handled by Atod.
float FCString::Atof(const char* Text)
{
    return static_cast<float>(Atod(Text));
}

double FCString::Atod(const char* Text)
{
    return Text != nullptr ? std::strtod(Text, nullptr) : 0.0;
}

// End, when not null, receives the first character that was not parsed; it equals Text when there
// was no number.
int32 FCString::Strtoi(const char* Text, char** End, int32 Base)
{
    return static_cast<int32>(std::strtol(Text, End, Base));
}

int32 FCString::Stricmp(const char* A, const char* B)
{
    return strcasecmp(A, B);
}

int32 FCString::Strlen(const char* Text)
{
    return Text != nullptr ? static_cast<int32>(std::strlen(Text)) : 0;
}
