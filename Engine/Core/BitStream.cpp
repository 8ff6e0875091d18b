// Bit streams for wire formats: writing, bounded reading and alignment.
#include "Core/BitStream.h"

#include <algorithm>

bool FBitWriter::SerializeBits(uint32& Value, int32 Bits)
{
    if (bFailed || Bits < 1 || Bits > 32 || (NumBits + Bits + 7) / 8 > MaxBytes)
    {
        bFailed = true;
        return false;
    }
    // A byte's worth at a time: the free bits of the last byte, then whole bytes.
    uint32 Left = Bits == 32 ? Value : Value & ((1u << Bits) - 1u);
    for (int32 Remaining = Bits; Remaining > 0;)
    {
        const int32 Offset = NumBits % 8;
        if (Offset == 0)
        {
            Bytes.Add(0);
        }
        const int32 Taken = std::min(8 - Offset, Remaining);
        Bytes[Bytes.Num() - 1] = static_cast<uint8>(Bytes[Bytes.Num() - 1] | ((Left & ((1u << Taken) - 1u)) << Offset));
        Left >>= Taken;
        Remaining -= Taken;
        NumBits += Taken;
    }
    return true;
}

bool FBitWriter::Align()
{
    const int32 Padding = (8 - NumBits % 8) % 8;
    if (Padding == 0)
    {
        return !bFailed;
    }
    uint32 Zero = 0;
    return SerializeBits(Zero, Padding);
}

TArray<uint8> FBitWriter::GetBytes() const
{
    return Bytes;
}

bool FBitReader::SerializeBits(uint32& Value, int32 Bits)
{
    Value = 0;
    if (bFailed || Bits < 1 || Bits > 32 || Bits > GetBitsLeft())
    {
        bFailed = true;
        return false;
    }
    // A byte's worth at a time, as the writer puts them.
    for (int32 Done = 0; Done < Bits;)
    {
        const int32 Offset = Position % 8;
        const int32 Taken = std::min(8 - Offset, Bits - Done);
        const uint32 Part = (static_cast<uint32>(Data[Position / 8]) >> Offset) & ((1u << Taken) - 1u);
        Value |= Part << Done;
        Done += Taken;
        Position += Taken;
    }
    return true;
}

bool FBitReader::Align()
{
    const int32 Padding = (8 - Position % 8) % 8;
    if (Padding == 0)
    {
        return !bFailed;
    }
    uint32 Skipped = 0;
    if (!SerializeBits(Skipped, Padding))
    {
        return false;
    }
    return Skipped == 0 ? true : Fail();
}
