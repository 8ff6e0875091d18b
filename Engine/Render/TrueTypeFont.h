// UTrueTypeFont: a font baked from a TrueType file at one pixel size into a coverage atlas, through stb_truetype.
#pragma once

#include "Core/Array.h"
#include "Core/String.h"
#include "World/Font.h"

// Printable ASCII (32 to 126) is baked; any other byte draws as '?'. Positions count from the top of the line.
class UTrueTypeFont : public UFont
{
    GENERATED_BODY(UTrueTypeFont, UFont)

public:
    // The engine's medium and large fonts from DejaVu Sans; false (and no fonts) when the file is missing or bad.
    static bool MakeEngineFonts(UTrueTypeFont*& OutMedium, UTrueTypeFont*& OutLarge, FString& OutError);

    // False with OutError when the file does not read or its glyphs do not fit the atlas. The glyphs are baked
    // Oversample times larger than PixelHeight and laid out at PixelHeight, so that text drawn scaled up stays sharp.
    bool Bake(const FString& FontFile, float PixelHeight, FString& OutError, int32 Oversample = 1);

    float GetLineHeight() const override { return LineHeight; }
    FVector2D MeasureText(const FString& Text) const override;

    struct FGlyphQuad
    {
        // Pixel rectangle relative to the pen at the top of the line, and its atlas coordinates.
        float X0, Y0, X1, Y1;
        float U0, V0, U1, V1;
    };
    // The quads of Text laid out from (0, 0).
    TArray<FGlyphQuad> LayOut(const FString& Text) const;

    static constexpr int32 AtlasSize = 1024;
    // AtlasSize × AtlasSize coverage bytes.
    const TArray<uint8>& GetAtlas() const { return Atlas; }

private:
    struct FBakedGlyph
    {
        uint16 X0, Y0, X1, Y1;
        float XOffset, YOffset, Advance;
    };
    TArray<uint8> Atlas;
    TArray<FBakedGlyph> Glyphs;
    float LineHeight = 0.0f;
    float Ascent = 0.0f;
    // Layout pixels per baked pixel.
    float LayoutScale = 1.0f;
};
