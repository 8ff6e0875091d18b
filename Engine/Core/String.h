// FString: the engine's UTF-8 string; comparisons and hashing ignore letter case, as the engine's strings do.
#pragma once

#include "Core/Array.h"
#include "Core/CoreTypes.h"
#include "Core/Format.h"

#include <string>
#include <string_view>

namespace ESearchCase
{
// A plain enum inside a namespace: callers write ESearchCase::IgnoreCase, while the values still
// convert to integers implicitly as unscoped enumerators do.
enum Type
{
    CaseSensitive,
    IgnoreCase
};
}

namespace ESearchDir
{
// Chooses which occurrence counts when there are several. Splitting "a.b.c" at "." gives "a" and
// "b.c" from the start, but "a.b" and "c" from the end.
enum Type
{
    FromStart,
    FromEnd
};
}

// Lengths, indices and iteration all work on bytes, not on characters: "é" takes two bytes in
// UTF-8, so its Len() is 2 and an index can land in the middle of it.
class FString
{
public:
    FString() = default;
    // Null becomes the empty string here, since building a std::string from a null pointer is
    // undefined behaviour. The constructor is implicit, so literals can be passed wherever an
    // FString is expected.
    FString(const char* Text) : Data(Text != nullptr ? Text : "") {}
    FString(std::string Text) : Data(std::move(Text)) {}
    // Copies the viewed bytes, so the view needs no terminating zero and may expire afterwards.
    FString(std::string_view Text) : Data(Text) {}

    template <typename... ArgTypes>
    static FString Printf(const char* Format, ArgTypes... Args)
    {
        // Looks at the argument types alone. They are deduced by value, so a string literal counts
        // as a const char* here and not as an array.
        StaticCheckFormatArgs<ArgTypes...>();
        return FString(FormatArgs(Format, Args...));
    }

    // The C string, as the engine's strings hand it to printf-style calls.
    const char* operator*() const { return Data.c_str(); }
    // The reference, like the pointer from operator* and the view from View(), must not be used
    // after this string is modified or destroyed.
    const std::string& ToStdString() const { return Data; }
    std::string_view View() const { return Data; }

    int32 Len() const { return static_cast<int32>(Data.size()); }
    bool IsEmpty() const { return Data.empty(); }
    void Empty() { Data.clear(); }
    void Reset() { Data.clear(); }
    // Len() itself is out of range: "abc" accepts 0 to 2, and an empty string accepts no index.
    bool IsValidIndex(int32 Index) const { return Index >= 0 && Index < Len(); }
    char& operator[](int32 Index);
    char operator[](int32 Index) const;

    FString& operator+=(const FString& Other);
    FString& operator+=(const char* Other);
    FString& operator+=(char Character);
    FString& Append(const FString& Other) { return *this += Other; }
    FString& AppendChar(char Character) { return *this += Character; }

    // Case-sensitive unless told otherwise, unlike operator==: "Abc" and "abc" are equal under ==
    // but not under a plain Equals call.
    bool Equals(const FString& Other, ESearchCase::Type SearchCase = ESearchCase::CaseSensitive) const;
    // Three-way comparison: negative, zero or positive.
    int32 Compare(const FString& Other, ESearchCase::Type SearchCase = ESearchCase::CaseSensitive) const;

    bool StartsWith(const FString& Prefix, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase) const;
    bool EndsWith(const FString& Suffix, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase) const;
    bool Contains(const FString& Sub, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase) const;
    int32 Find(const FString& Sub, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase,
               ESearchDir::Type SearchDir = ESearchDir::FromStart, int32 StartPosition = INDEX_NONE) const;
    bool FindChar(char Character, int32& OutIndex) const;
    bool FindLastChar(char Character, int32& OutIndex) const;

    FString Left(int32 Count) const;
    FString Right(int32 Count) const;
    // The default Count is the largest int32 and stands for "everything from Start on". Start +
    // Count would overflow for any Start above 0, so that sum must not be formed in int32.
    FString Mid(int32 Start, int32 Count = 0x7fffffff) const;
    FString LeftChop(int32 Count) const;
    FString RightChop(int32 Count) const;
    FString ToUpper() const;
    FString ToLower() const;
    FString TrimStart() const;
    FString TrimEnd() const;
    FString TrimStartAndEnd() const;
    FString Replace(const FString& From, const FString& To,
                    ESearchCase::Type SearchCase = ESearchCase::IgnoreCase) const;
    int32 ReplaceInline(const FString& From, const FString& To,
                        ESearchCase::Type SearchCase = ESearchCase::IgnoreCase);
    bool RemoveFromStart(const FString& Prefix, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase);
    bool RemoveFromEnd(const FString& Suffix, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase);

    // Splits at the first (or last) occurrence of Delimiter; false when it is absent.
    bool Split(const FString& Delimiter, FString* OutLeft, FString* OutRight,
               ESearchCase::Type SearchCase = ESearchCase::IgnoreCase,
               ESearchDir::Type SearchDir = ESearchDir::FromStart) const;
    int32 ParseIntoArray(TArray<FString>& OutParts, const char* Delimiter, bool bCullEmpty = true) const;
    // Splits at runs of blanks, tabs and line breaks.
    int32 ParseIntoArrayWS(TArray<FString>& OutParts) const;

    // True for an optional sign followed by digits with at most one decimal point.
    bool IsNumeric() const;
    bool ToBool() const;

    static FString FromInt(int32 Value);
    // The shortest text that reads back as Value, always with a decimal point ("1.0", "0.25").
    static FString SanitizeFloat(double Value);
    // Uses the count-and-character constructor, so even a zero character gives a string of length
    // 1.
    static FString Chr(char Character) { return FString(std::string(1, Character)); }
    static FString Join(const TArray<FString>& Parts, const char* Separator);

    friend bool operator==(const FString& A, const FString& B) { return A.Equals(B, ESearchCase::IgnoreCase); }
    // Wrapping B in an FString makes a null pointer compare like an empty string.
    friend bool operator==(const FString& A, const char* B) { return A.Equals(FString(B), ESearchCase::IgnoreCase); }
    // Ignores case just as operator== does, so ordered containers and equality agree on which
    // strings are the same.
    friend bool operator<(const FString& A, const FString& B) { return A.Compare(B, ESearchCase::IgnoreCase) < 0; }
    // A is a copy, so appending to it leaves the caller's left operand unchanged.
    friend FString operator+(FString A, const FString& B) { return A += B; }
    friend FString operator+(FString A, const char* B) { return A += B; }
    friend FString operator+(const char* A, const FString& B) { return FString(A) += B; }

    auto begin() { return Data.begin(); }
    auto end() { return Data.end(); }
    auto begin() const { return Data.begin(); }
    auto end() const { return Data.end(); }

private:
    // May contain zero bytes: Len() counts them, but code reading the C string from operator*
    // stops at the first one.
    std::string Data;
};

// Has to ignore case as operator== does: keys that compare equal, such as "Abc" and "ABC", must
// give the same hash or lookups would miss them.
uint32 GetTypeHash(const FString& Text);

// Character-string helpers with the C library's parsing rules.
struct FCString
{
    static int32 Atoi(const char* Text);
    static int64 Atoi64(const char* Text);
    static float Atof(const char* Text);
    static double Atod(const char* Text);
    static int32 Strtoi(const char* Text, char** End, int32 Base);
    static int32 Stricmp(const char* A, const char* B);
    static int32 Strlen(const char* Text);
};

inline FString LexToString(const FString& Value) { return Value; }
inline FString LexToString(int32 Value) { return FString::FromInt(Value); }
// The float widens to double exactly, and the text is the shortest for that double, so 0.1f gives
// "0.10000000149011612".
inline FString LexToString(float Value) { return FString::SanitizeFloat(Value); }
inline FString LexToString(double Value) { return FString::SanitizeFloat(Value); }
inline FString LexToString(bool Value) { return Value ? "true" : "false"; }
