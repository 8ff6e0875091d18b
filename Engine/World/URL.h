// FURL: a map to open and its options, as given on the command line or by a travel ("Foundry?Session=true").
#pragma once

#include "Core/Array.h"
#include "Core/String.h"

struct FURL
{
    // The map: a name ("Foundry") or an object path ("/Game/Maps/Foundry"); empty for no map.
    FString Map;
    // The options in order, each "Key" or "Key=Value".
    TArray<FString> Op;

    FURL() = default;

    // Reads "Map?Option?Option=Value". The map may hold only letters, digits and "_/.-" and no ".."; each option
    // only printable characters other than blanks and "?". Empty options ("??") are skipped. On failure OutURL is
    // left as it was and OutError says why.
    static bool Parse(const FString& Text, FURL& OutURL, FString& OutError);

    // The key of an option is the text before its first "=", or the whole option.
    bool HasOption(const FString& Key) const;
    // The text after "=" of the first option with this key, "" for an option without a value, Default without one.
    FString GetOption(const FString& Key, const FString& Default) const;
    // Adds an option, replacing an option with the same key. Refused (false) when not a valid option.
    bool AddOption(const FString& Option);

    // The map's short name: "/Game/Maps/Foundry.Foundry" gives "Foundry".
    FString GetMapName() const;
    // "Map?Option?Option"
    FString ToString() const;

    static bool IsValidMapName(const FString& Text);
    static bool IsValidOption(const FString& Text);
};
