// FName: an interned base plus a number; names that differ only in letter case are the same name.
#pragma once

#include "Core/CoreTypes.h"
#include "Core/String.h"

// "Bot_12" is the base "Bot" with the number 12, so numbered names (every spawned object's) share one interned
// base instead of each adding an entry to the table forever. A text ends in a number when it ends in '_' and
// decimal digits without a leading zero ("Bot_0", "Bot_12"; not "Bot_01", "Bot_", "_3"); other texts are a base
// alone. The number is stored plus one, 0 meaning none (the internal number).
class FName
{
public:
    FName() = default;
    FName(const char* Text);
    FName(const FString& Text) : FName(*Text) {}
    // Base's text with the internal number InNumber (0 for none, N + 1 for "_N"), whatever number Base has.
    FName(FName Base, int32 InNumber) : Index(Base.Index), Number(InNumber) {}

    bool IsNone() const { return Index == 0 && Number == 0; }
    bool IsValid() const { return true; }
    // The spelling the base was first created with, then "_N" when the name has a number.
    FString ToString() const;
    // The interned base; names with different numbers share it.
    uint32 GetComparisonIndex() const { return static_cast<uint32>(Index); }
    // The internal number: 0 for none, N + 1 for "_N".
    int32 GetNumber() const { return Number; }

    friend bool operator==(FName A, FName B) { return A.Index == B.Index && A.Number == B.Number; }
    friend bool operator<(FName A, FName B) { return A.ToString() < B.ToString(); }
    // Orders by creation of the base, then by number, instead of by text: cheap, stable within one process.
    bool FastLess(FName Other) const { return Index != Other.Index ? Index < Other.Index : Number < Other.Number; }

private:
    int32 Index = 0;
    int32 Number = 0;
};

inline const FName NAME_None;

inline uint32 GetTypeHash(FName Name)
{
    return Name.GetComparisonIndex() * 0x9E3779B1u ^ static_cast<uint32>(Name.GetNumber()) * 0x85EBCA77u;
}

inline FString LexToString(FName Name)
{
    return Name.ToString();
}
