// A run of bits cut out of a stream: one property's wire value as a snapshot keeps it and compares it.
#pragma once

#include "Core/Array.h"
#include "Core/BitStream.h"

#include <algorithm>

struct FNetBits
{
    TArray<uint8> Bytes;
    int32 NumBits = 0;

    // What Writer has written so far.
    static FNetBits FromWriter(const FBitWriter& Writer);
    // Copies the bits to the end of Writer.
    bool WriteTo(FBitWriter& Writer) const;
    FBitReader MakeReader() const { return FBitReader(Bytes.GetData(), Bytes.Num()); }
    bool IsEmpty() const { return NumBits == 0; }

    friend bool operator==(const FNetBits& A, const FNetBits& B)
    {
        return A.NumBits == B.NumBits && A.Bytes.Num() == B.Bytes.Num() &&
               std::equal(A.Bytes.GetData(), A.Bytes.GetData() + A.Bytes.Num(), B.Bytes.GetData());
    }
};
