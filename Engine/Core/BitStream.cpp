// Bit streams for wire formats: writing, bounded reading and alignment.
#include "Core/BitStream.h"

bool FBitWriter::SerializeBits(uint32& Value, int32 Bits)
{
    if (bFailed || Bits < 1 || Bits > 32 || (NumBits + Bits + 7) / 8 > MaxBytes)
    {
        bFailed = true;
        return false;
    }
    for (int32 Bit = 0; Bit < Bits; ++Bit)
    {
        const int32 ByteIndex = NumBits / 8;
        if (ByteIndex == Bytes.Num())
        {
            Bytes.Add(0);
        }
        if ((Value >> Bit) & 1u)
        {
            Bytes[ByteIndex] = static_cast<uint8>(Bytes[ByteIndex] | (1u << (NumBits % 8)));
        }
        ++NumBits;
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
    for (int32 Bit = 0; Bit < Bits; ++Bit)
    {
        const uint32 BitValue = (Data[Position / 8] >> (Position % 8)) & 1u;
        Value |= BitValue << Bit;
        ++Position;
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
