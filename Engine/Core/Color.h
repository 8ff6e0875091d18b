// FColor (8-bit sRGB-encoded RGBA) and FLinearColor (float linear RGBA), with the sRGB conversions between them.
#pragma once

#include "Core/CoreTypes.h"
#include "Core/MathUtility.h"
#include "Core/String.h"

// Holds colours in two forms: compact bytes for storage and text, and floats for arithmetic. Bytes
// turn into floats through the FLinearColor constructor, which undoes the sRGB curve; the sums,
// scales and blends then happen on linear values, and ToFColor brings the result back to bytes.
// ReinterpretAsLinear is the way across that skips the curve, for bytes that hold plain numbers.
// The float channels may leave [0, 1] between these steps, and the clamp on the way back brings
// them into range. The early declaration lets FColor name FLinearColor as a return type before it
// is defined.
struct FLinearColor;

struct FColor
{
    uint8 R = 0;
    uint8 G = 0;
    uint8 B = 0;
    uint8 A = 0;

    // The constants are only declared here because the type is still incomplete inside its own
    // body; the inline constexpr definitions follow the struct.
    static const FColor White;
    static const FColor Black;
    static const FColor Transparent;
    static const FColor Red;
    static const FColor Green;
    static const FColor Blue;
    static const FColor Yellow;
    static const FColor Cyan;
    static const FColor Magenta;
    static const FColor Orange;
    static const FColor Purple;

    // Transparent black.
    constexpr FColor() = default;
    // Alpha defaults to opaque here, whereas a default-constructed colour has alpha 0. FColor(0,
    // 0, 0) therefore equals Black, and FColor() equals Transparent.
    constexpr FColor(uint8 InR, uint8 InG, uint8 InB, uint8 InA = 255) : R(InR), G(InG), B(InB), A(InA) {}

    constexpr bool operator==(const FColor& C) const { return R == C.R && G == C.G && B == C.B && A == C.A; }
    constexpr bool operator!=(const FColor& C) const { return !(*this == C); }

    constexpr FColor WithAlpha(uint8 Alpha) const { return {R, G, B, Alpha}; }
    // The bytes divided by 255, without sRGB decoding (FLinearColor(FColor) decodes).
    FLinearColor ReinterpretAsLinear() const;

    // "RRGGBBAA" in upper-case hex.
    FString ToHex() const;
    // Reads "RRGGBB", "RRGGBBAA", "RGB" or "RGBA" (one digit standing for two equal ones), with or without a
    // leading '#', in either case; a missing alpha is 255. Anything else reads as transparent black.
    static FColor FromHex(const FString& HexString);

    // "(R=255,G=0,B=0,A=255)"
    FString ToString() const;
};

// Being inline, these definitions can sit in a header included by many sources and still name one
// object each.
inline constexpr FColor FColor::White{255, 255, 255};
inline constexpr FColor FColor::Black{0, 0, 0};
inline constexpr FColor FColor::Transparent{0, 0, 0, 0};
inline constexpr FColor FColor::Red{255, 0, 0};
inline constexpr FColor FColor::Green{0, 255, 0};
inline constexpr FColor FColor::Blue{0, 0, 255};
inline constexpr FColor FColor::Yellow{255, 255, 0};
inline constexpr FColor FColor::Cyan{0, 255, 255};
inline constexpr FColor FColor::Magenta{255, 0, 255};
inline constexpr FColor FColor::Orange{243, 156, 18};
inline constexpr FColor FColor::Purple{169, 7, 228};

uint32 GetTypeHash(const FColor& Color);

struct FLinearColor
{
    // Nothing keeps the channels within [0, 1]: a sum or a scale may go above 1 or below 0, and
    // stays so until GetClamped or ToFColor.
    float R = 0.0f;
    float G = 0.0f;
    float B = 0.0f;
    float A = 0.0f;

    static const FLinearColor White;
    static const FLinearColor Gray;
    static const FLinearColor Black;
    static const FLinearColor Transparent;
    static const FLinearColor Red;
    static const FLinearColor Green;
    static const FLinearColor Blue;
    static const FLinearColor Yellow;

    // Transparent black.
    constexpr FLinearColor() = default;
    constexpr FLinearColor(float InR, float InG, float InB, float InA = 1.0f) : R(InR), G(InG), B(InB), A(InA) {}
    // The tag's value is ignored: ForceInit and ForceInitToZero both leave the zero defaults
    // above.
    explicit constexpr FLinearColor(EForceInit) {}
    // Decodes an 8-bit sRGB colour: each of R, G, B through the sRGB curve, alpha divided by 255.
    FLinearColor(const FColor& Color);

    // Gives the same result as the implicit constructor, but makes the decoding visible where it
    // is called.
    static FLinearColor FromSRGBColor(const FColor& Color) { return FLinearColor(Color); }
    // Clamps each channel to [0, 1] and rounds to bytes, encoding R, G and B with the sRGB curve when bSRGB
    // (alpha is never encoded).
    FColor ToFColor(bool bSRGB) const;
    FColor ToFColorSRGB() const { return ToFColor(true); }

    // The arithmetic below treats alpha like the other channels, so White + White has alpha 2 and
    // White * 0.5f has alpha 0.5. Use CopyWithNewOpacity afterwards when the opacity must stay
    // fixed.
    constexpr FLinearColor operator+(const FLinearColor& C) const { return {R + C.R, G + C.G, B + C.B, A + C.A}; }
    constexpr FLinearColor operator-(const FLinearColor& C) const { return {R - C.R, G - C.G, B - C.B, A - C.A}; }
    constexpr FLinearColor operator*(const FLinearColor& C) const { return {R * C.R, G * C.G, B * C.B, A * C.A}; }
    // At run time a zero divisor gives an infinity or NaN in that channel; in a constant
    // expression it does not compile.
    constexpr FLinearColor operator/(const FLinearColor& C) const { return {R / C.R, G / C.G, B / C.B, A / C.A}; }
    constexpr FLinearColor operator*(float Scale) const { return {R * Scale, G * Scale, B * Scale, A * Scale}; }
    constexpr FLinearColor operator/(float Scale) const { return {R / Scale, G / Scale, B / Scale, A / Scale}; }
    friend constexpr FLinearColor operator*(float Scale, const FLinearColor& C) { return C * Scale; }
    constexpr FLinearColor& operator+=(const FLinearColor& C) { return *this = *this + C; }
    constexpr FLinearColor& operator-=(const FLinearColor& C) { return *this = *this - C; }
    constexpr FLinearColor& operator*=(const FLinearColor& C) { return *this = *this * C; }
    constexpr FLinearColor& operator*=(float Scale) { return *this = *this * Scale; }
    constexpr FLinearColor& operator/=(float Scale) { return *this = *this / Scale; }

    // Exact float comparison, so a colour with a NaN channel is not even equal to itself. Use
    // Equals for computed values.
    constexpr bool operator==(const FLinearColor& C) const { return R == C.R && G == C.G && B == C.B && A == C.A; }
    constexpr bool operator!=(const FLinearColor& C) const { return !(*this == C); }
    // The tolerance applies to each channel on its own and is inclusive; the differences are not
    // added up. A NaN channel makes the result false.
    bool Equals(const FLinearColor& C, float Tolerance = UE_KINDA_SMALL_NUMBER) const
    {
        return FMath::Abs(R - C.R) <= Tolerance && FMath::Abs(G - C.G) <= Tolerance &&
               FMath::Abs(B - C.B) <= Tolerance && FMath::Abs(A - C.A) <= Tolerance;
    }

    // Alpha is clamped to the same range as the colour channels, and the result stays in float
    // without rounding.
    FLinearColor GetClamped(float MinValue = 0.0f, float MaxValue = 1.0f) const
    {
        return {FMath::Clamp(R, MinValue, MaxValue), FMath::Clamp(G, MinValue, MaxValue),
                FMath::Clamp(B, MinValue, MaxValue), FMath::Clamp(A, MinValue, MaxValue)};
    }
    constexpr FLinearColor CopyWithNewOpacity(float NewOpacity) const { return {R, G, B, NewOpacity}; }

    // "(R=1.000000,G=0.000000,B=0.000000,A=1.000000)"
    FString ToString() const;
};

inline constexpr FLinearColor FLinearColor::White{1.0f, 1.0f, 1.0f};
inline constexpr FLinearColor FLinearColor::Gray{0.5f, 0.5f, 0.5f};
inline constexpr FLinearColor FLinearColor::Black{0.0f, 0.0f, 0.0f};
inline constexpr FLinearColor FLinearColor::Transparent{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr FLinearColor FLinearColor::Red{1.0f, 0.0f, 0.0f};
inline constexpr FLinearColor FLinearColor::Green{0.0f, 1.0f, 0.0f};
inline constexpr FLinearColor FLinearColor::Blue{0.0f, 0.0f, 1.0f};
inline constexpr FLinearColor FLinearColor::Yellow{1.0f, 1.0f, 0.0f};
