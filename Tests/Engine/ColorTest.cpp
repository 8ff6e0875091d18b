// FColor and FLinearColor: the sRGB curves, quantising, hex text and constants.
#include "Core/Color.h"

#include <gtest/gtest.h>

// Checks colour conversion in both directions, then hex text and linear arithmetic, comparing
// results with exact bytes or worked values. Bytes are decoded to linear floats and encoded back,
// with the flag of ToFColor choosing between the sRGB curve and plain scaling by 255. Alpha stays
// off the curve on both paths. Values outside 0 to 1 survive arithmetic and are clamped when they
// are quantised or clamped on request. The tests share no state beyond the named colour constants,
// so they can run in any order.
TEST(Color, SRGBRoundTripsEveryByte)
{
    // Starts below zero because byte 0 decodes to 0.0 and must still pass the strict comparison.
    float Previous = -1.0f;
    // The counter is wider than a byte: a uint8 would wrap from 255 to 0 and the loop would not
    // end.
    for (int32 Value = 0; Value < 256; ++Value)
    {
        const uint8 Byte = static_cast<uint8>(Value);
        const FColor Original(Byte, Byte, Byte, Byte);
        const FLinearColor Linear(Original);
        EXPECT_GT(Linear.R, Previous) << "decoding must rise strictly, byte " << Value;
        Previous = Linear.R;
        EXPECT_EQ(Linear.ToFColor(true), Original) << "byte " << Value;
        EXPECT_EQ(Original.ReinterpretAsLinear().ToFColor(false), Original) << "byte " << Value;
        EXPECT_FLOAT_EQ(Linear.A, Value / 255.0f);
    }
}

TEST(Color, SRGBCurveValues)
{
    struct
    {
        uint8 Byte;
        float Linear;
    } const Cases[] = {
        {0, 0.0f},
        {255, 1.0f},
        // 10 / 255 lies on the linear toe: 10 / 255 / 12.92.
        {10, 0.0030352698f},
        // ((128 / 255 + 0.055) / 1.055)^2.4
        {128, 0.21586050f},
        {243, 0.89626938f},
    };
    for (const auto& Case : Cases)
    {
        // The tolerance is about two float steps near 0.9. The byte is cast to int because a uint8
        // would print as a character.
        EXPECT_NEAR(FLinearColor::FromSRGBColor(FColor(Case.Byte, 0, 0)).R, Case.Linear, 1e-7) << int(Case.Byte);
    }
    // Linear 0.5 encodes to 0.7354 × 255 = 187.52, which rounds to 188.
    EXPECT_EQ(FLinearColor(0.5f, 0.5f, 0.5f, 0.5f).ToFColor(true), FColor(188, 188, 188, 128));
}

TEST(Color, QuantisingClampsEachChannel)
{
    // 0.5 × 255 = 127.5 rounds up to 128.
    EXPECT_EQ(FLinearColor(2.0f, -1.0f, 0.5f, 1.5f).ToFColor(false), FColor(255, 0, 128, 255));
    EXPECT_EQ(FLinearColor(2.0f, -1.0f, 0.0f, -0.5f).ToFColor(true), FColor(255, 0, 0, 0));
    EXPECT_EQ(FLinearColor::White.ToFColor(true), FColor::White);
    EXPECT_EQ(FLinearColor::Transparent.ToFColor(true), FColor::Transparent);
}

TEST(Color, HexText)
{
    // A short form doubles its digits, so 8 becomes 0x88 = 136, and a missing alpha reads as 255.
    // A wrong length or a character that is no hex digit gives Transparent.
    struct
    {
        const char* Text;
        FColor Color;
    } const Cases[] = {
        {"FF8000", {255, 128, 0, 255}},
        {"#ff800080", {255, 128, 0, 128}},
        {"F80", {255, 136, 0, 255}},
        {"#F808", {255, 136, 0, 136}},
        {"00000000", {0, 0, 0, 0}},
        {"GG0000", FColor::Transparent},
        {"12345", FColor::Transparent},
        {"", FColor::Transparent},
        {"#", FColor::Transparent},
        {"FF 000", FColor::Transparent},
    };
    for (const auto& Case : Cases)
    {
        EXPECT_EQ(FColor::FromHex(Case.Text), Case.Color) << '"' << Case.Text << '"';
    }
    EXPECT_STREQ(*FColor::Orange.ToHex(), "F39C12FF");
    // Small channels need their leading zero: the text is 0102FE09, while 12FE9 would have five
    // digits and be rejected.
    EXPECT_EQ(FColor::FromHex(FColor(1, 2, 254, 9).ToHex()), FColor(1, 2, 254, 9));
    EXPECT_STREQ(*FColor(255, 0, 7, 128).ToString(), "(R=255,G=0,B=7,A=128)");
}

TEST(Color, LinearArithmeticAndText)
{
    const FLinearColor Ember(1.0f, 0.6f, 0.05f, 1.0f);
    EXPECT_TRUE((Ember * 2.0f).Equals(FLinearColor(2.0f, 1.2f, 0.1f, 2.0f)));
    EXPECT_TRUE((Ember - Ember).Equals(FLinearColor::Transparent));
    // Alpha takes part in the arithmetic like the other channels: 0.5 × 1 + 1 = 1.5, left
    // unclamped.
    EXPECT_TRUE((0.5f * FLinearColor::White + FLinearColor::Black).Equals(FLinearColor(0.5f, 0.5f, 0.5f, 1.5f)));
    EXPECT_TRUE(Ember.CopyWithNewOpacity(0.25f).Equals(FLinearColor(1.0f, 0.6f, 0.05f, 0.25f)));
    EXPECT_TRUE((Ember * 3.0f).GetClamped().Equals(FLinearColor(1.0f, 1.0f, 0.15f, 1.0f)));
    EXPECT_FALSE(Ember.Equals(FLinearColor(1.0f, 0.6f, 0.051f, 1.0f)));
    EXPECT_STREQ(*FLinearColor::Red.ToString(), "(R=1.000000,G=0.000000,B=0.000000,A=1.000000)");
    EXPECT_EQ(FColor::Orange, FColor(243, 156, 18, 255));
    EXPECT_EQ(FColor::White.WithAlpha(0), FColor(255, 255, 255, 0));
}
