// FName: an interned name; names that differ only in letter case are the same name.
#pragma once

#include "Core/CoreTypes.h"
#include "Core/String.h"

class FName
{
public:
    FName() = default;
    FName(const char* Text);
    FName(const FString& Text) : FName(*Text) {}

    bool IsNone() const { return Index == 0; }
    bool IsValid() const { return true; }
    // The spelling the name was first created with.
    FString ToString() const;
    uint32 GetComparisonIndex() const { return static_cast<uint32>(Index); }

    friend bool operator==(FName A, FName B) { return A.Index == B.Index; }
    friend bool operator<(FName A, FName B) { return A.ToString() < B.ToString(); }
    // Orders by creation instead of by text: cheap, stable within one process.
    bool FastLess(FName Other) const { return Index < Other.Index; }

private:
    int32 Index = 0;
};

inline const FName NAME_None;

inline uint32 GetTypeHash(FName Name)
{
    return Name.GetComparisonIndex() * 0x9E3779B1u;
}

inline FString LexToString(FName Name)
{
    return Name.ToString();
}
