// Runs of bits: cutting them out of a writer and copying them into another.
#include "Net/NetBits.h"

#include <algorithm>

FNetBits FNetBits::FromWriter(const FBitWriter& Writer)
{
    FNetBits Bits;
    Bits.Bytes = Writer.GetBytes();
    Bits.NumBits = Writer.GetNumBits();
    return Bits;
}

bool FNetBits::WriteTo(FBitWriter& Writer) const
{
    FBitReader Reader = MakeReader();
    for (int32 Done = 0; Done < NumBits;)
    {
        const int32 Chunk = std::min(32, NumBits - Done);
        uint32 Value = 0;
        if (!Reader.SerializeBits(Value, Chunk) || !Writer.SerializeBits(Value, Chunk))
        {
            return false;
        }
        Done += Chunk;
    }
    return true;
}
