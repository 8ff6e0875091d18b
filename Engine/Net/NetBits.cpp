// Runs of bits: cutting them out of a writer, copying them into another, and their differences.
#include "Net/NetBits.h"

#include <algorithm>

// Moves runs of bits between streams in chunks of up to 32, the width of the integer carrying
// them, and builds xor differences from them. Difference xors two runs and cuts the trailing
// zeros; ApplyDifference brings that result back to the base's length and xors it onto the base,
// which restores the newer run when both runs were equally long.
FNetBits FNetBits::FromWriter(const FBitWriter& Writer)
{
    FNetBits Bits;
    Bits.Bytes = Writer.GetBytes();
    Bits.NumBits = Writer.GetNumBits();
    return Bits;
}

bool FNetBits::Read(FBitReader& Reader, int32 NumBits, FNetBits& Out)
{
    // Bits round up to whole bytes, so 9 bits take 2; an empty run still gets one byte.
    FBitWriter Writer(std::max(1, (NumBits + 7) / 8));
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
    // Out changes only once every chunk has been read; after a failure it keeps its old value,
    // though Reader may have moved on.
    Out = FromWriter(Writer);
    return true;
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

namespace
{
// A xor B over their first NumBits bits (both have at least that many).
FBitWriter Xor(const FNetBits& A, const FNetBits& B, int32 NumBits)
{
    FBitWriter Writer(std::max(1, (NumBits + 7) / 8));
    FBitReader ReaderA = A.MakeReader();
    FBitReader ReaderB = B.MakeReader();
    for (int32 Done = 0; Done < NumBits;)
    {
        const int32 Chunk = std::min(32, NumBits - Done);
        uint32 ValueA = 0;
        uint32 ValueB = 0;
        ReaderA.SerializeBits(ValueA, Chunk);
        ReaderB.SerializeBits(ValueB, Chunk);
        uint32 Flipped = ValueA ^ ValueB;
        Writer.SerializeBits(Flipped, Chunk);
        Done += Chunk;
    }
    return Writer;
}

// The length of Bits without its trailing zero bits.
int32 LengthWithoutTrailingZeros(const FBitWriter& Writer)
{
    const TArray<uint8> Bytes = Writer.GetBytes();
    for (int32 Bit = Writer.GetNumBits() - 1; Bit >= 0; --Bit)
    {
        // Bits count from the lowest of each byte, so bit 10 is bit 2 of byte 1.
        if ((Bytes[Bit / 8] >> (Bit % 8)) & 1u)
        {
            return Bit + 1;
        }
    }
    return 0;
}

// The first NumBits bits of Writer's.
FNetBits Prefix(const FBitWriter& Writer, int32 NumBits)
{
    const FNetBits All = FNetBits::FromWriter(Writer);
    FBitReader Reader = All.MakeReader();
    FNetBits Cut;
    FNetBits::Read(Reader, NumBits, Cut);
    return Cut;
}
}

FNetBits FNetBits::Difference(const FNetBits& Now, const FNetBits& Base)
{
    const FBitWriter Flipped = Xor(Now, Base, std::min(Now.NumBits, Base.NumBits));
    // For example, 13 (1101) against 9 (1001) in four bits gives 0100: the last one is bit 2, so
    // three bits are kept.
    return Prefix(Flipped, LengthWithoutTrailingZeros(Flipped));
}

FNetBits FNetBits::ApplyDifference(const FNetBits& Base, const FNetBits& Difference)
{
    FNetBits Padded = Difference;
    // Xor reads as many bits as Base has, more than a shortened Difference may hold. NumBits can
    // stay as it was, since Xor goes by the count passed to it.
    Padded.Bytes.SetNum((Base.NumBits + 7) / 8);
    return FNetBits::FromWriter(Xor(Base, Padded, Base.NumBits));
}
