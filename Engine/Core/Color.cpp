// FColor and FLinearColor: the sRGB curves, hex text and conversions.
#include "Core/Color.h"

#include "Core/Hash.h"

#include <array>
#include <cmath>

namespace
{
// The sRGB decoding of every byte value, computed once in double and stored as float.
const std::array<float, 256>& SRGBToLinearTable()
{
    // The lambda runs on the first call only, and C++ makes concurrent first callers wait for it,
    // so static initialisers elsewhere can convert colours in any order.
    static const std::array<float, 256> Table = [] {
        std::array<float, 256> Values{};
        for (int32 Byte = 0; Byte < 256; ++Byte)
        {
            const double Encoded = Byte / 255.0;
            // Near black the curve is a straight line. Byte 10 is 0.0392 and takes the line (about
            // 0.0030), while byte 11 is 0.0431 and takes the power branch (about 0.0034).
            const double Linear =
                Encoded <= 0.04045 ? Encoded / 12.92 : std::pow((Encoded + 0.055) / 1.055, 2.4);
            Values[static_cast<size_t>(Byte)] = static_cast<float>(Linear);
        }
        return Values;
    }();
    return Table;
}

double LinearToSRGB(double Linear)
{
    // Inverse of the table's curve, with the threshold on the linear side. Linear 0.5 encodes to
    // about 0.7354, which QuantizeToByte turns into 188.
    return Linear <= 0.0031308 ? Linear * 12.92 : 1.055 * std::pow(Linear, 1.0 / 2.4) - 0.055;
}

// A channel in [0, 1] (NaN counts as 1) to the nearest byte.
uint8 QuantizeToByte(double Value)
{
    // Adding 0.5 before the floor rounds to nearest: 0.5 gives 127.5 + 0.5 = 128. The clamp caps
    // the sum at 255.5, so the cast fits a byte.
    return static_cast<uint8>(std::floor(FMath::Clamp(Value, 0.0, 1.0) * 255.0 + 0.5));
}

// -1 for a character that is not a hex digit.
int32 HexDigitValue(char Character)
{
    if (Character >= '0' && Character <= '9')
    {
        return Character - '0';
    }
    if (Character >= 'a' && Character <= 'f')
    {
        return Character - 'a' + 10;
    }
    if (Character >= 'A' && Character <= 'F')
    {
        return Character - 'A' + 10;
    }
    return -1;
}
}

FLinearColor FColor::ReinterpretAsLinear() const
{
    // Byte 128 becomes about 0.502 here, but about 0.216 when decoded by the FLinearColor
    // constructor.
    return {R / 255.0f, G / 255.0f, B / 255.0f, A / 255.0f};
}

FString FColor::ToHex() const
{
    return FString::Printf("%02X%02X%02X%02X", R, G, B, A);
}

FColor FColor::FromHex(const FString& HexString)
{
    std::string_view Digits = HexString.View();
    if (!Digits.empty() && Digits.front() == '#')
    {
        Digits.remove_prefix(1);
    }
    const size_t Length = Digits.size();
    // Only these lengths pass, which keeps the digit indexing below in range.
    if (Length != 3 && Length != 4 && Length != 6 && Length != 8)
    {
        return Transparent;
    }
    const bool bShortForm = Length <= 4;
    const size_t Channels = bShortForm ? Length : Length / 2;
    // With three channels the loop never reaches the last slot, so alpha keeps its 255.
    uint8 Values[4] = {0, 0, 0, 255};
    for (size_t Channel = 0; Channel < Channels; ++Channel)
    {
        // In the short form High and Low read the same character, so "F80" gives FF, 88 and 00.
        const int32 High = HexDigitValue(Digits[bShortForm ? Channel : Channel * 2]);
        const int32 Low = HexDigitValue(Digits[bShortForm ? Channel : Channel * 2 + 1]);
        if (High < 0 || Low < 0)
        {
            // One bad digit discards the channels already read as well.
            return Transparent;
        }
        Values[Channel] = static_cast<uint8>(High * 16 + Low);
    }
    return {Values[0], Values[1], Values[2], Values[3]};
}

FString FColor::ToString() const
{
    return FString::Printf("(R=%d,G=%d,B=%d,A=%d)", R, G, B, A);
}

uint32 GetTypeHash(const FColor& Color)
{
    // Packs the bytes as 0xRRGGBBAA, so different colours always give the integer hash different
    // inputs.
    return GetTypeHash((uint32(Color.R) << 24) | (uint32(Color.G) << 16) | (uint32(Color.B) << 8) | Color.A);
}

FLinearColor::FLinearColor(const FColor& Color)
    : R(SRGBToLinearTable()[Color.R]), G(SRGBToLinearTable()[Color.G]), B(SRGBToLinearTable()[Color.B]),
      A(Color.A / 255.0f)
{
}

FColor FLinearColor::ToFColor(bool bSRGB) const
{
    // Clamping comes before the curve, so a bright value such as 4.0 saturates at 255 instead of
    // being encoded out of range.
    const auto Encode = [bSRGB](float Channel) {
        const double Clamped = FMath::Clamp(static_cast<double>(Channel), 0.0, 1.0);
        return QuantizeToByte(bSRGB ? LinearToSRGB(Clamped) : Clamped);
    };
    return {Encode(R), Encode(G), Encode(B), QuantizeToByte(A)};
}

FString FLinearColor::ToString() const
{
    return FString::Printf("(R=%f,G=%f,B=%f,A=%f)", R, G, B, A);
}
