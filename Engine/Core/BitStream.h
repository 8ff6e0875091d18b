// Bit streams for wire formats: one writer, one bounded reader and one measurer that share a serialise routine.
#pragma once

#include "Core/Array.h"
#include "Core/CoreTypes.h"

// A message's serialise routine is written once, as a template over the stream:
//   template <typename Stream> bool Serialize(Stream& S) { return S.SerializeBits(Value, 7) && ...; }
// and serves writing (FBitWriter), reading (FBitReader) and counting (FBitMeasurer). Every call answers false
// when it fails; a reader fails as soon as it would read past its end, and stays failed, so a caller checks once.
// Bits go least significant first into little-endian 32-bit words: the format does not depend on the machine.

class FBitWriter
{
public:
    static constexpr bool bIsWriting = true;
    static constexpr bool bIsReading = false;

    // The writer refuses (and stays failed) beyond MaxBytes.
    explicit FBitWriter(int32 InMaxBytes = 1400) : MaxBytes(InMaxBytes) {}

    // Writes the low Bits bits (1 to 32) of Value.
    bool SerializeBits(uint32& Value, int32 Bits);
    // Fills up to the next whole byte with zero bits.
    bool Align();

    bool IsOk() const { return !bFailed; }
    int32 GetNumBits() const { return NumBits; }
    int32 GetNumBytes() const { return (NumBits + 7) / 8; }
    // The written bytes, the last one padded with zero bits.
    TArray<uint8> GetBytes() const;

private:
    TArray<uint8> Bytes;
    int32 NumBits = 0;
    int32 MaxBytes = 0;
    bool bFailed = false;
};

class FBitReader
{
public:
    static constexpr bool bIsWriting = false;
    static constexpr bool bIsReading = true;

    // Reads from Data, which must outlive the reader.
    FBitReader(const uint8* InData, int32 InNumBytes) : Data(InData), NumBytes(InNumBytes > 0 ? InNumBytes : 0) {}

    // Reads Bits bits (1 to 32) into Value; false (Value 0) past the end.
    bool SerializeBits(uint32& Value, int32 Bits);
    // Skips to the next whole byte; false when the skipped bits are not zero (a writer never sets them).
    bool Align();

    bool IsOk() const { return !bFailed; }
    // Marks the stream failed: a value read was out of its declared range.
    bool Fail()
    {
        bFailed = true;
        return false;
    }
    int32 GetBitsLeft() const { return NumBytes * 8 - Position; }
    // True when every byte was consumed (what remains is the padding of the last byte).
    bool IsAtEnd() const { return GetBitsLeft() < 8; }

private:
    const uint8* Data = nullptr;
    int32 NumBytes = 0;
    int32 Position = 0;
    bool bFailed = false;
};

class FBitMeasurer
{
public:
    static constexpr bool bIsWriting = true;
    static constexpr bool bIsReading = false;

    bool SerializeBits(uint32&, int32 Bits)
    {
        NumBits += Bits;
        return true;
    }
    bool Align()
    {
        NumBits = (NumBits + 7) / 8 * 8;
        return true;
    }
    bool IsOk() const { return true; }
    int32 GetNumBits() const { return NumBits; }
    int32 GetNumBytes() const { return (NumBits + 7) / 8; }

private:
    int32 NumBits = 0;
};
