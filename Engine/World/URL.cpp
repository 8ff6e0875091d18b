// Parsing and reading of map URLs; both parts are outside input and checked character by character.
#include "World/URL.h"

namespace
{
// Turns "Map?Option?Option=Value" text into a map name and an ordered option list, and back into
// text. Parse checks the pieces with the two validators and builds its result in a local before
// handing it over; AddOption applies the same option check and the same count limit. Lookup and
// replacement share OptionKey, so they agree on what a key is.
constexpr int32 MaxMapLength = 256;
constexpr int32 MaxOptionLength = 256;
constexpr int32 MaxOptions = 64;

FString OptionKey(const FString& Option)
{
    // "Session=true" finds "=" at 7 and gives "Session". An "=" at 0 leaves no key text, so "=x"
    // is its own key.
    int32 Equals = INDEX_NONE;
    return Option.FindChar('=', Equals) && Equals > 0 ? Option.Left(Equals) : Option;
}
}

// Empty text passes, since a URL may name no map.
bool FURL::IsValidMapName(const FString& Text)
{
    if (Text.Len() > MaxMapLength || Text.Contains(".."))
    {
        return false;
    }
    for (const char Character : Text)
    {
        const bool bAllowed = (Character >= 'a' && Character <= 'z') || (Character >= 'A' && Character <= 'Z') ||
                              (Character >= '0' && Character <= '9') || Character == '_' || Character == '/' ||
                              Character == '.' || Character == '-';
        if (!bAllowed)
        {
            return false;
        }
    }
    return true;
}

bool FURL::IsValidOption(const FString& Text)
{
    if (Text.IsEmpty() || Text.Len() > MaxOptionLength)
    {
        return false;
    }
    for (const char Character : Text)
    {
        // Where char is signed, bytes from 0x80 up are negative and would fail the blank test; as
        // unsigned they pass, so UTF-8 text is accepted.
        const unsigned char Byte = static_cast<unsigned char>(Character);
        if (Byte <= ' ' || Byte == 0x7f || Character == '?')
        {
            return false;
        }
    }
    return true;
}

bool FURL::Parse(const FString& Text, FURL& OutURL, FString& OutError)
{
    TArray<FString> Parts;
    // Empty pieces have to stay in the list: "?Session=true" must give an empty Parts[0], or the
    // option would be read as the map.
    Text.ParseIntoArray(Parts, "?", false);
    FURL Parsed;
    if (!Parts.IsEmpty())
    {
        Parsed.Map = Parts[0].TrimStartAndEnd();
        if (!IsValidMapName(Parsed.Map))
        {
            OutError = FString::Printf("The map name \"%s\" may hold only letters, digits and _/.- and no \"..\"",
                                       *Parsed.Map);
            return false;
        }
    }
    for (int32 Index = 1; Index < Parts.Num(); ++Index)
    {
        if (Parts[Index].IsEmpty())
        {
            continue;
        }
        if (!IsValidOption(Parts[Index]))
        {
            OutError = FString::Printf("The URL option \"%s\" is not valid (printable, no blanks, at most %d "
                                       "characters)",
                                       *Parts[Index], MaxOptionLength);
            return false;
        }
        // Repeated keys each take a place here, although GetOption reads the first of them.
        if (Parsed.Op.Num() == MaxOptions)
        {
            OutError = FString::Printf("A URL holds at most %d options", MaxOptions);
            return false;
        }
        Parsed.Op.Add(Parts[Index]);
    }
    OutURL = Parsed;
    return true;
}

bool FURL::HasOption(const FString& Key) const
{
    return Op.ContainsByPredicate([&Key](const FString& Option) { return OptionKey(Option) == Key; });
}

FString FURL::GetOption(const FString& Key, const FString& Default) const
{
    for (const FString& Option : Op)
    {
        if (OptionKey(Option) == Key)
        {
            // A longer option has "=" right after the key: "Session=true" loses 7 + 1 characters
            // and leaves "true". Equal lengths mean there is no value.
            return Option.Len() > Key.Len() ? Option.RightChop(Key.Len() + 1) : FString();
        }
    }
    return Default;
}

bool FURL::AddOption(const FString& Option)
{
    if (!IsValidOption(Option))
    {
        return false;
    }
    const FString Key = OptionKey(Option);
    for (FString& Existing : Op)
    {
        if (OptionKey(Existing) == Key)
        {
            // Replacing in place keeps the option's position and works on a full list, because the
            // limit is tested after this search.
            Existing = Option;
            return true;
        }
    }
    if (Op.Num() == MaxOptions)
    {
        return false;
    }
    Op.Add(Option);
    return true;
}

FString FURL::GetMapName() const
{
    int32 Slash = INDEX_NONE;
    // The path goes first, so that a dot in a directory name cannot cut the result:
    // "/Game/Maps/Foundry.Foundry" becomes "Foundry.Foundry", then "Foundry".
    FString Name = Map.FindLastChar('/', Slash) ? Map.RightChop(Slash + 1) : Map;
    int32 Dot = INDEX_NONE;
    return Name.FindChar('.', Dot) ? Name.Left(Dot) : Name;
}

FString FURL::ToString() const
{
    FString Text = Map;
    for (const FString& Option : Op)
    {
        Text += "?";
        Text += Option;
    }
    return Text;
}
