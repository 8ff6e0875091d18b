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
    // The next NumBits bits of Reader. False when fewer are left.
    static bool Read(FBitReader& Reader, int32 NumBits, FNetBits& Out);
    // Copies the bits to the end of Writer.
    bool WriteTo(FBitWriter& Writer) const;
    FBitReader MakeReader() const { return FBitReader(Bytes.GetData(), Bytes.Num()); }
    bool IsEmpty() const { return NumBits == 0; }
    // The bits in which Now differs from Base, both as long: Now xor Base without its trailing zeros (empty
    // when they are equal). A value that changes a little, such as a float, differs in its first bits only.
    static FNetBits Difference(const FNetBits& Now, const FNetBits& Base);
    // Base with the bits of Difference (at most as long) flipped where Difference has ones.
    static FNetBits ApplyDifference(const FNetBits& Base, const FNetBits& Difference);

    friend bool operator==(const FNetBits& A, const FNetBits& B)
    {
        return A.NumBits == B.NumBits && A.Bytes.Num() == B.Bytes.Num() &&
               std::equal(A.Bytes.GetData(), A.Bytes.GetData() + A.Bytes.Num(), B.Bytes.GetData());
    }
};
