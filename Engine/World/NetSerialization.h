// The wire form of values: ranged integers, finite floats, bounded strings and quantised vectors, each one
// serialise routine for writing, reading and measuring (Core/BitStream.h).
#pragma once

#include "Core/Array.h"
#include "Core/BitStream.h"
#include "Core/CoreTypes.h"
#include "Core/MathUtility.h"
#include "Core/Name.h"
#include "Core/Rotator.h"
#include "Core/String.h"
#include "Core/Vector.h"
#include "World/NetQuantize.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>

namespace NetSerialization
{
// Bits that hold every value of 0..Span.
constexpr int32 BitsForSpan(uint32 Span)
{
    return Span == 0 ? 1 : 32 - std::countl_zero(Span);
}

// The longest string a value may carry (a map name, a class name, a remote-call text argument).
inline constexpr int32 MaxStringBytes = 256;
// FVector_NetQuantize keeps whole centimetres within +-2^23 cm (84 km) on each axis.
inline constexpr int32 QuantizedLocationBits = 24;
// FVector_NetQuantizeNormal keeps each component in [-1, 1] to 16 bits.
inline constexpr int32 QuantizedNormalBits = 16;
}

// An integer in [Min, Max]: a reader refuses a value outside it, a writer clamps into it.
template <typename Stream, typename IntType>
bool SerializeRangedInt(Stream& S, IntType& Value, int64 Min, int64 Max)
{
    static_assert(std::is_integral_v<IntType>);
    const uint32 Span = static_cast<uint32>(Max - Min);
    const int32 Bits = NetSerialization::BitsForSpan(Span);
    uint32 Offset = 0;
    if constexpr (Stream::bIsWriting)
    {
        const int64 Clamped = std::clamp<int64>(static_cast<int64>(Value), Min, Max);
        Offset = static_cast<uint32>(Clamped - Min);
    }
    if (!S.SerializeBits(Offset, Bits))
    {
        return false;
    }
    if constexpr (Stream::bIsReading)
    {
        if (Offset > Span)
        {
            return S.Fail();
        }
        Value = static_cast<IntType>(Min + static_cast<int64>(Offset));
    }
    return true;
}

template <typename Stream>
bool SerializeBool(Stream& S, bool& Value)
{
    uint32 Bit = Value ? 1u : 0u;
    if (!S.SerializeBits(Bit, 1))
    {
        return false;
    }
    Value = Bit != 0;
    return true;
}

// An integer in [0, Max]: two bits choose how many of its low bits follow, one of Widths (rising, the last all
// those Max needs). A reader refuses a value above Max, a writer clamps into it.
template <typename Stream>
bool SerializeClassedUnsigned(Stream& S, uint32& Value, uint32 Max, const int32 (&Widths)[4])
{
    uint32 Class = 3;
    uint32 Bits = 0;
    if constexpr (Stream::bIsWriting)
    {
        Bits = std::min(Value, Max);
        Class = 0;
        while (Class < 3 && Widths[Class] < 32 && (Bits >> Widths[Class]) != 0)
        {
            ++Class;
        }
    }
    if (!S.SerializeBits(Class, 2) || !S.SerializeBits(Bits, Widths[Class]))
    {
        return false;
    }
    if constexpr (Stream::bIsReading)
    {
        if (Bits > Max)
        {
            return S.Fail();
        }
        Value = Bits;
    }
    return true;
}

// An integer in [0, Max] that is usually small: two bits choose how many of its low bits follow (a quarter, half,
// three quarters or all of those Max needs).
template <typename Stream>
bool SerializeCompactUnsigned(Stream& S, uint32& Value, uint32 Max)
{
    const int32 FullBits = NetSerialization::BitsForSpan(Max);
    const int32 Widths[4] = {std::max(1, FullBits / 4), std::max(1, FullBits / 2), std::max(1, FullBits * 3 / 4),
                             FullBits};
    return SerializeClassedUnsigned(S, Value, Max, Widths);
}

// An integer in [0, Max] that is most often below 8: two bits choose 1, 3, 6 or all the bits Max needs.
template <typename Stream>
bool SerializeSmallUnsigned(Stream& S, uint32& Value, uint32 Max)
{
    const int32 Widths[4] = {1, 3, 6, std::max(6, NetSerialization::BitsForSpan(Max))};
    return SerializeClassedUnsigned(S, Value, Max, Widths);
}

// A signed integer that is usually near 0 (a change, a count): one bit for 0, else its sign folded into its
// lowest bit and two bits choosing 3, 8, 16 or all 32 bits for what follows.
template <typename Stream>
bool SerializeCompactSigned(Stream& S, int32& Value)
{
    bool bNonZero = Value != 0;
    if (!SerializeBool(S, bNonZero))
    {
        return false;
    }
    if (!bNonZero)
    {
        Value = 0;
        return true;
    }
    constexpr int32 Widths[4] = {3, 8, 16, 32};
    uint32 Folded = 0;
    uint32 Class = 3;
    if constexpr (Stream::bIsWriting)
    {
        Folded = ((static_cast<uint32>(Value) << 1) ^ static_cast<uint32>(Value >> 31)) - 1u;
        Class = 0;
        while (Class < 3 && (Folded >> Widths[Class]) != 0)
        {
            ++Class;
        }
    }
    if (!S.SerializeBits(Class, 2) || !S.SerializeBits(Folded, Widths[Class]))
    {
        return false;
    }
    if constexpr (Stream::bIsReading)
    {
        // Folded counts from 1 (0 has its own bit); all ones would stand for a 33rd value.
        if (Folded == 0xffffffffu)
        {
            return S.Fail();
        }
        const uint32 Unfolded = Folded + 1u;
        Value = static_cast<int32>((Unfolded >> 1) ^ (0u - (Unfolded & 1u)));
    }
    return true;
}

// A float as its 32 bits; a reader refuses NaN and infinities, a writer sends them as 0.
template <typename Stream>
bool SerializeFloat(Stream& S, float& Value)
{
    uint32 Bits = 0;
    if constexpr (Stream::bIsWriting)
    {
        Bits = std::bit_cast<uint32>(std::isfinite(Value) ? Value : 0.0f);
    }
    if (!S.SerializeBits(Bits, 32))
    {
        return false;
    }
    if constexpr (Stream::bIsReading)
    {
        const float Read = std::bit_cast<float>(Bits);
        if (!std::isfinite(Read))
        {
            return S.Fail();
        }
        Value = Read;
    }
    return true;
}

// A double as its 64 bits, checked finite like a float.
template <typename Stream>
bool SerializeDouble(Stream& S, double& Value)
{
    uint64 Bits = 0;
    if constexpr (Stream::bIsWriting)
    {
        Bits = std::bit_cast<uint64>(std::isfinite(Value) ? Value : 0.0);
    }
    uint32 Low = static_cast<uint32>(Bits);
    uint32 High = static_cast<uint32>(Bits >> 32);
    if (!S.SerializeBits(Low, 32) || !S.SerializeBits(High, 32))
    {
        return false;
    }
    if constexpr (Stream::bIsReading)
    {
        const double Read = std::bit_cast<double>((static_cast<uint64>(High) << 32) | Low);
        if (!std::isfinite(Read))
        {
            return S.Fail();
        }
        Value = Read;
    }
    return true;
}

// A value in [Min, Max] kept to Bits bits: a reader gets a value in the range, a writer clamps (0 for NaN).
template <typename Stream>
bool SerializeQuantizedDouble(Stream& S, double& Value, double Min, double Max, int32 Bits)
{
    const uint32 Steps = Bits >= 32 ? 0xffffffffu : (1u << Bits) - 1u;
    uint32 Step = 0;
    if constexpr (Stream::bIsWriting)
    {
        const double Clamped = std::isfinite(Value) ? std::clamp(Value, Min, Max) : std::clamp(0.0, Min, Max);
        Step = static_cast<uint32>(std::lround((Clamped - Min) / (Max - Min) * Steps));
    }
    if (!S.SerializeBits(Step, Bits))
    {
        return false;
    }
    if constexpr (Stream::bIsReading)
    {
        Value = Min + (Max - Min) * static_cast<double>(Step) / Steps;
    }
    return true;
}

// UTF-8 text of at most MaxBytes bytes, without NUL bytes.
template <typename Stream>
bool SerializeString(Stream& S, FString& Value, int32 MaxBytes = NetSerialization::MaxStringBytes)
{
    int32 Length = 0;
    if constexpr (Stream::bIsWriting)
    {
        Length = std::min(Value.Len(), MaxBytes);
    }
    if (!SerializeRangedInt(S, Length, 0, MaxBytes))
    {
        return false;
    }
    std::string Text(static_cast<size_t>(Length), '\0');
    for (int32 Index = 0; Index < Length; ++Index)
    {
        uint32 Byte = 0;
        if constexpr (Stream::bIsWriting)
        {
            Byte = static_cast<unsigned char>((*Value)[Index]);
        }
        if (!S.SerializeBits(Byte, 8))
        {
            return false;
        }
        if constexpr (Stream::bIsReading)
        {
            if (Byte == 0)
            {
                return S.Fail();
            }
            Text[static_cast<size_t>(Index)] = static_cast<char>(Byte);
        }
    }
    if constexpr (Stream::bIsReading)
    {
        Value = FString(Text.c_str());
    }
    return true;
}

// ---- NetSerialize: the wire form of each type a replicated property or a remote-call argument may have. A type
// without one does not compile into a binding.

template <typename Stream>
bool NetSerialize(Stream& S, bool& Value)
{
    return SerializeBool(S, Value);
}

// Integers of one byte travel as their range; wider ones in the compact forms, small values in few bits.
template <typename Stream, typename IntType>
    requires(std::is_integral_v<IntType> && !std::is_same_v<IntType, bool> && sizeof(IntType) <= 4)
bool NetSerialize(Stream& S, IntType& Value)
{
    if constexpr (sizeof(IntType) == 1)
    {
        return SerializeRangedInt(S, Value, static_cast<int64>(std::numeric_limits<IntType>::min()),
                                  static_cast<int64>(std::numeric_limits<IntType>::max()));
    }
    else if constexpr (std::is_signed_v<IntType>)
    {
        int32 Wide = static_cast<int32>(Value);
        if (!SerializeCompactSigned(S, Wide))
        {
            return false;
        }
        if constexpr (Stream::bIsReading)
        {
            if (Wide < std::numeric_limits<IntType>::min() || Wide > std::numeric_limits<IntType>::max())
            {
                return S.Fail();
            }
        }
        Value = static_cast<IntType>(Wide);
        return true;
    }
    else
    {
        uint32 Wide = static_cast<uint32>(Value);
        if (!SerializeCompactUnsigned(S, Wide, std::numeric_limits<IntType>::max()))
        {
            return false;
        }
        Value = static_cast<IntType>(Wide);
        return true;
    }
}

template <typename Stream, typename EnumType>
    requires std::is_enum_v<EnumType>
bool NetSerialize(Stream& S, EnumType& Value)
{
    using FUnderlying = std::underlying_type_t<EnumType>;
    FUnderlying Raw = static_cast<FUnderlying>(Value);
    if (!NetSerialize(S, Raw))
    {
        return false;
    }
    Value = static_cast<EnumType>(Raw);
    return true;
}

template <typename Stream>
bool NetSerialize(Stream& S, float& Value)
{
    return SerializeFloat(S, Value);
}

template <typename Stream>
bool NetSerialize(Stream& S, double& Value)
{
    return SerializeDouble(S, Value);
}

template <typename Stream>
bool NetSerialize(Stream& S, FString& Value)
{
    return SerializeString(S, Value);
}

template <typename Stream>
bool NetSerialize(Stream& S, FName& Value)
{
    FString Text = Value.ToString();
    if (!SerializeString(S, Text))
    {
        return false;
    }
    Value = FName(Text);
    return true;
}

// Full vectors and rotators travel as finite doubles.
template <typename Stream>
bool NetSerialize(Stream& S, FVector& Value)
{
    return SerializeDouble(S, Value.X) && SerializeDouble(S, Value.Y) && SerializeDouble(S, Value.Z);
}

template <typename Stream>
bool NetSerialize(Stream& S, FRotator& Value)
{
    return SerializeDouble(S, Value.Pitch) && SerializeDouble(S, Value.Yaw) && SerializeDouble(S, Value.Roll);
}

// Whole centimetres: first how many bits the largest axis needs (with its sign), then each axis in that many.
template <typename Stream>
bool NetSerialize(Stream& S, FVector_NetQuantize& Value)
{
    constexpr int32 Limit = (1 << (NetSerialization::QuantizedLocationBits - 1)) - 1;
    double* Axes[3] = {&Value.X, &Value.Y, &Value.Z};
    int32 Centimetres[3] = {};
    int32 Bits = 1;
    if constexpr (Stream::bIsWriting)
    {
        for (int32 Index = 0; Index < 3; ++Index)
        {
            const double Axis = *Axes[Index];
            Centimetres[Index] =
                std::isfinite(Axis) ? static_cast<int32>(std::clamp<double>(std::round(Axis), -Limit, Limit)) : 0;
            const uint32 Magnitude = static_cast<uint32>(Centimetres[Index] < 0 ? -Centimetres[Index] : Centimetres[Index]);
            Bits = std::max(Bits, NetSerialization::BitsForSpan(Magnitude) + 1);
        }
    }
    if (!SerializeRangedInt(S, Bits, 1, NetSerialization::QuantizedLocationBits))
    {
        return false;
    }
    const int32 Largest = (1 << (Bits - 1)) - 1;
    for (int32 Index = 0; Index < 3; ++Index)
    {
        if (!SerializeRangedInt(S, Centimetres[Index], -Largest, Largest))
        {
            return false;
        }
        if constexpr (Stream::bIsReading)
        {
            *Axes[Index] = Centimetres[Index];
        }
    }
    return true;
}

// A place in whole centimetres that may travel as its difference from Near, a place that both ends have, or from
// OtherNear: a flag, then either the place as above or each axis's difference as a compact signed integer,
// whichever is shortest (after a flag telling which place it goes against, when there are both). Value holds
// whole centimetres afterwards on both ends. A reader refuses a difference without a place to go against, and one
// that leaves the range.
template <typename Stream>
bool NetSerializeNear(Stream& S, FVector_NetQuantize& Value, const FVector* Near, const FVector* OtherNear = nullptr)
{
    constexpr int32 Limit = (1 << (NetSerialization::QuantizedLocationBits - 1)) - 1;
    const auto Whole = [](double Axis) {
        return std::isfinite(Axis) ? static_cast<int32>(std::clamp<double>(std::round(Axis), -Limit, Limit)) : 0;
    };
    const auto DifferenceBits = [&Whole](const FVector& From, const FVector& To) {
        FBitMeasurer Measurer;
        for (int32 Index = 0; Index < 3; ++Index)
        {
            int32 Difference = Whole(To[Index]) - Whole(From[Index]);
            SerializeCompactSigned(Measurer, Difference);
        }
        return Measurer.GetNumBits();
    };
    const bool bBoth = Near != nullptr && OtherNear != nullptr;
    bool bNear = false;
    bool bOther = false;
    if constexpr (Stream::bIsWriting)
    {
        Value = FVector_NetQuantize(Whole(Value.X), Whole(Value.Y), Whole(Value.Z));
        FBitMeasurer WholeBits;
        FVector_NetQuantize Copy = Value;
        NetSerialize(WholeBits, Copy);
        const int32 NearBits = Near != nullptr ? DifferenceBits(*Near, Value) : WholeBits.GetNumBits();
        const int32 OtherBits = OtherNear != nullptr ? DifferenceBits(*OtherNear, Value) : WholeBits.GetNumBits();
        bOther = OtherBits < NearBits;
        bNear = std::min(NearBits, OtherBits) + (bBoth ? 1 : 0) < WholeBits.GetNumBits();
    }
    if (!SerializeBool(S, bNear))
    {
        return false;
    }
    if (!bNear)
    {
        return NetSerialize(S, Value);
    }
    if (bBoth && !SerializeBool(S, bOther))
    {
        return false;
    }
    const FVector* From = bBoth ? (bOther ? OtherNear : Near) : (Near != nullptr ? Near : OtherNear);
    if constexpr (Stream::bIsReading)
    {
        if (From == nullptr)
        {
            return S.Fail();
        }
    }
    int32 Differences[3] = {};
    for (int32 Index = 0; Stream::bIsWriting && Index < 3; ++Index)
    {
        Differences[Index] = Whole(Value[Index]) - Whole((*From)[Index]);
    }
    for (int32 Index = 0; Index < 3; ++Index)
    {
        if (!SerializeCompactSigned(S, Differences[Index]))
        {
            return false;
        }
        if constexpr (Stream::bIsReading)
        {
            const int64 Axis = int64{Whole((*From)[Index])} + Differences[Index];
            if (Axis < -Limit || Axis > Limit)
            {
                return S.Fail();
            }
            Value[Index] = static_cast<double>(Axis);
        }
    }
    return true;
}

template <typename Stream>
bool NetSerialize(Stream& S, FVector_NetQuantizeNormal& Value)
{
    return SerializeQuantizedDouble(S, Value.X, -1.0, 1.0, NetSerialization::QuantizedNormalBits) &&
           SerializeQuantizedDouble(S, Value.Y, -1.0, 1.0, NetSerialization::QuantizedNormalBits) &&
           SerializeQuantizedDouble(S, Value.Z, -1.0, 1.0, NetSerialization::QuantizedNormalBits);
}

// Arrays of at most MaxArrayElements values.
namespace NetSerialization
{
inline constexpr int32 MaxArrayElements = 256;
}

template <typename Stream, typename ElementType>
bool NetSerialize(Stream& S, TArray<ElementType>& Values)
{
    int32 Count = Values.Num();
    if constexpr (Stream::bIsWriting)
    {
        Count = std::min(Count, NetSerialization::MaxArrayElements);
    }
    if (!SerializeRangedInt(S, Count, 0, NetSerialization::MaxArrayElements))
    {
        return false;
    }
    if constexpr (Stream::bIsReading)
    {
        Values.Reset();
        Values.AddDefaulted(Count);
    }
    for (int32 Index = 0; Index < Count; ++Index)
    {
        if (!NetSerialize(S, Values[Index]))
        {
            return false;
        }
    }
    return true;
}
