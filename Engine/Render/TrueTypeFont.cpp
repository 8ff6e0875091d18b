// TrueType fonts: the file read whole, its printable glyphs baked once, text laid out glyph by glyph.
#include "Render/TrueTypeFont.h"

#include "Core/FileHelper.h"
#include "Object/Object.h"

#include <algorithm>
#include <cmath>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace
{
// Bake has stb_truetype draw a fixed run of characters into one atlas and keeps each glyph's
// rectangle, offset and advance. LayOut and MeasureText then walk a text byte by byte, moving
// along by each advance. Glyph values are kept in baked pixels and multiplied by LayoutScale on
// use, whereas Ascent and LineHeight are already in layout pixels. Until a Bake has succeeded,
// LayOut returns no quads.
constexpr int32 FirstGlyph = 32;
constexpr int32 GlyphCount = 95;
const char* const EngineFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

bool UTrueTypeFont::MakeEngineFonts(UTrueTypeFont*& OutMedium, UTrueTypeFont*& OutLarge, FString& OutError)
{
    UTrueTypeFont* Medium = NewObject<UTrueTypeFont>(GetTransientPackage(), FName("MediumFont"));
    UTrueTypeFont* Large = NewObject<UTrueTypeFont>(GetTransientPackage(), FName("LargeFont"));
    // The HUD draws the large font scaled up to about four times its size.
    if (!Medium->Bake(EngineFontFile, 20.0f, OutError) || !Large->Bake(EngineFontFile, 24.0f, OutError, 4))
    {
        return false;
    }
    // Rooting keeps garbage collection from taking the fonts. It waits until both have baked, so a
    // failure leaves neither rooted and both outputs untouched.
    Medium->AddToRoot();
    Large->AddToRoot();
    OutMedium = Medium;
    OutLarge = Large;
    return true;
}

bool UTrueTypeFont::Bake(const FString& FontFile, float PixelHeight, FString& OutError, int32 Oversample)
{
    const int32 Factor = std::max(Oversample, 1);
    // A height of 24 with a factor of 4 is baked at 96 pixels and laid out with a LayoutScale of
    // 0.25.
    const float BakedHeight = PixelHeight * static_cast<float>(Factor);
    TArray<uint8> File;
    if (!FFileHelper::LoadFileToArray(File, *FontFile))
    {
        OutError = FString::Printf("the font %s cannot be read", *FontFile);
        return false;
    }
    stbtt_fontinfo Info;
    if (stbtt_InitFont(&Info, File.GetData(), stbtt_GetFontOffsetForIndex(File.GetData(), 0)) == 0)
    {
        OutError = FString::Printf("%s is not a TrueType font", *FontFile);
        return false;
    }
    TArray<uint8> Pixels;
    Pixels.SetNumZeroed(AtlasSize * AtlasSize);
    stbtt_bakedchar Baked[GlyphCount];
    // The result is positive only when every glyph fitted; zero or a negative number means that
    // some were left out.
    if (stbtt_BakeFontBitmap(File.GetData(), 0, BakedHeight, Pixels.GetData(), AtlasSize, AtlasSize, FirstGlyph,
                             GlyphCount, Baked) <= 0)
    {
        OutError = FString::Printf("the glyphs of %s at %.0f pixels do not fit the atlas", *FontFile, BakedHeight);
        return false;
    }
    int Ascend = 0;
    int Descend = 0;
    int Gap = 0;
    stbtt_GetFontVMetrics(&Info, &Ascend, &Descend, &Gap);
    // Uses the layout height, not the baked one, so the line metrics do not depend on Oversample.
    const float Scale = stbtt_ScaleForPixelHeight(&Info, PixelHeight);
    // Members are written only from here on, after the last check, so a failed Bake leaves an
    // earlier font usable.
    Ascent = Ascend * Scale;
    // Descend is negative below the baseline, so subtracting it adds: with 1900, -500 and no gap,
    // a line is 2400 font units high.
    LineHeight = (Ascend - Descend + Gap) * Scale;
    Glyphs.Reset();
    for (const stbtt_bakedchar& Glyph : Baked)
    {
        Glyphs.Add(FBakedGlyph{Glyph.x0, Glyph.y0, Glyph.x1, Glyph.y1, Glyph.xoff, Glyph.yoff, Glyph.xadvance});
    }
    Atlas = std::move(Pixels);
    LayoutScale = 1.0f / static_cast<float>(Factor);
    return true;
}

TArray<UTrueTypeFont::FGlyphQuad> UTrueTypeFont::LayOut(const FString& Text) const
{
    TArray<FGlyphQuad> Quads;
    if (Glyphs.IsEmpty())
    {
        return Quads;
    }
    float Pen = 0.0f;
    const float Texel = 1.0f / AtlasSize;
    for (const char Character : Text)
    {
        const int32 Code = static_cast<unsigned char>(Character);
        const int32 Index = (Code >= FirstGlyph && Code < FirstGlyph + GlyphCount ? Code : '?') - FirstGlyph;
        const FBakedGlyph& Glyph = Glyphs[Index];
        // Only the quad's corner snaps to a whole pixel. Pen keeps its fraction, so rounding
        // errors do not add up along the line.
        const float X0 = std::round(Pen + Glyph.XOffset * LayoutScale);
        // YOffset counts from the baseline; adding Ascent makes it count from the top of the line.
        const float Y0 = std::round(Ascent + Glyph.YOffset * LayoutScale);
        Quads.Add(FGlyphQuad{X0, Y0, X0 + (Glyph.X1 - Glyph.X0) * LayoutScale, Y0 + (Glyph.Y1 - Glyph.Y0) * LayoutScale,
                             Glyph.X0 * Texel, Glyph.Y0 * Texel, Glyph.X1 * Texel, Glyph.Y1 * Texel});
        Pen += Glyph.Advance * LayoutScale;
    }
    return Quads;
}

FVector2D UTrueTypeFont::MeasureText(const FString& Text) const
{
    float Width = 0.0f;
    for (const char Character : Text)
    {
        const int32 Code = static_cast<unsigned char>(Character);
        const int32 Index = (Code >= FirstGlyph && Code < FirstGlyph + GlyphCount ? Code : '?') - FirstGlyph;
        // The width is the sum of the advances, not the right edge of the last quad. Before a
        // Bake, both width and height are 0.
        Width += Glyphs.IsValidIndex(Index) ? Glyphs[Index].Advance * LayoutScale : 0.0f;
    }
    return FVector2D(Width, LineHeight);
}
