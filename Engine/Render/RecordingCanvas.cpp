// The recording canvas: lines, rectangles, textures and text as quads, batched while their state stays the same.
#include "Render/RecordingCanvas.h"

#include "Core/MathUtility.h"
#include "Object/Casts.h"
#include "Render/Texture2D.h"
#include "Render/TrueTypeFont.h"
#include "World/Engine.h"

#include <algorithm>
#include <cmath>

// Each draw call is reduced to four corners with texture coordinates and handed to AddQuad, which
// appends six vertices and either extends the last batch or opens a new one. Only the last batch
// is compared, so draw order is kept even when an earlier batch had the same state. Begin must run
// before a frame's draws, or they pile up on those of the previous frame.
void URecordingCanvas::Begin(int32 InSizeX, int32 InSizeY)
{
    SizeX = InSizeX;
    SizeY = InSizeY;
    Vertices.Reset();
    Batches.Reset();
}

void URecordingCanvas::AddQuad(const FVector2D Corners[4], const FVector2D UVs[4], const FLinearColor& Color,
                               ECanvasTexture Kind, UObject* Texture, EBlendMode BlendMode)
{
    // A quad joins the last batch only when kind, texture and blend mode all match. Lines and
    // rectangles share one state, so a rectangle after a line adds no batch, while a texture
    // between them splits them into three.
    const bool bSameState = !Batches.IsEmpty() && Batches.Last().TextureKind == Kind &&
                            Batches.Last().Texture.Get() == Texture && Batches.Last().BlendMode == BlendMode;
    if (!bSameState)
    {
        FCanvasBatch Batch;
        // The batch starts where the next vertex will land, so it must be opened before the
        // vertices are added.
        Batch.FirstVertex = Vertices.Num();
        Batch.TextureKind = Kind;
        Batch.Texture = Texture;
        Batch.BlendMode = BlendMode;
        Batches.Add(Batch);
    }
    // The corners split along the diagonal from 0 to 2, giving triangles 0-1-2 and 0-2-3. The
    // vertices are written out in full, without an index list.
    for (const int32 Corner : {0, 1, 2, 0, 2, 3})
    {
        Vertices.Add(FCanvasVertex{static_cast<float>(Corners[Corner].X), static_cast<float>(Corners[Corner].Y),
                                   static_cast<float>(UVs[Corner].X), static_cast<float>(UVs[Corner].Y), Color.R,
                                   Color.G, Color.B, Color.A});
    }
    Batches.Last().NumVertices += 6;
}

void URecordingCanvas::DrawLine(const FVector2D& Start, const FVector2D& End, const FLinearColor& Color,
                                float Thickness)
{
    const FVector2D Along = End - Start;
    const double Length = Along.Size();
    // A line without length has no direction, and the division below would be by zero.
    if (Length <= 0.0)
    {
        return;
    }
    // Across is the line's perpendicular scaled to half the thickness, which is at least one pixel
    // in full. From (0,0) to (10,0) with thickness 2 it is (0,10) * 0.1 = (0,1), so the quad spans
    // Y from -1 to 1.
    const FVector2D Across = FVector2D(-Along.Y, Along.X) * (0.5 * std::max(Thickness, 1.0f) / Length);
    const FVector2D Corners[4] = {Start - Across, End - Across, End + Across, Start + Across};
    const FVector2D UVs[4] = {};
    AddQuad(Corners, UVs, Color, ECanvasTexture::None, nullptr, BLEND_Translucent);
}

void URecordingCanvas::DrawRect(const FLinearColor& Color, float X, float Y, float Width, float Height)
{
    // Sorting the edges lets a negative size grow the other way: X 10 with Width -4 covers 6 to
    // 10.
    const double X0 = std::min(X, X + Width);
    const double X1 = std::max(X, X + Width);
    const double Y0 = std::min(Y, Y + Height);
    const double Y1 = std::max(Y, Y + Height);
    const FVector2D Corners[4] = {FVector2D(X0, Y0), FVector2D(X1, Y0), FVector2D(X1, Y1), FVector2D(X0, Y1)};
    const FVector2D UVs[4] = {};
    AddQuad(Corners, UVs, Color, ECanvasTexture::None, nullptr, BLEND_Translucent);
}

void URecordingCanvas::DrawTexture(UTexture2D* Texture, float X, float Y, float Width, float Height, float U, float V,
                                   float UL, float VL, const FLinearColor& Tint, EBlendMode BlendMode, float Rotation,
                                   const FVector2D& Pivot)
{
    if (Texture == nullptr)
    {
        return;
    }
    // Pivot is a fraction of the size, so (0.5, 0.5) turns the picture about its centre and (0, 0)
    // about its X, Y corner.
    const FVector2D Origin(X + Pivot.X * Width, Y + Pivot.Y * Height);
    const double Radians = FMath::DegreesToRadians(static_cast<double>(Rotation));
    const double Cos = std::cos(Radians);
    const double Sin = std::sin(Radians);
    // Rotates a corner about Origin. At 90 degrees a point one pixel along +X from the pivot moves
    // to one pixel along +Y.
    auto Place = [&](double CX, double CY) {
        const FVector2D Local(CX - Origin.X, CY - Origin.Y);
        return FVector2D(Origin.X + Local.X * Cos - Local.Y * Sin, Origin.Y + Local.X * Sin + Local.Y * Cos);
    };
    const FVector2D Corners[4] = {Place(X, Y), Place(X + Width, Y), Place(X + Width, Y + Height),
                                  Place(X, Y + Height)};
    // UL and VL are extents added to U and V, not end coordinates.
    const FVector2D UVs[4] = {FVector2D(U, V), FVector2D(U + UL, V), FVector2D(U + UL, V + VL), FVector2D(U, V + VL)};
    // An opaque request is recorded as translucent, so it can share a batch with translucent draws
    // of the same texture.
    AddQuad(Corners, UVs, Tint, ECanvasTexture::Picture, Texture, BlendMode == BLEND_Opaque ? BLEND_Translucent : BlendMode);
}

void URecordingCanvas::DrawText(const FString& Text, const FLinearColor& Color, float X, float Y, UFont* Font,
                                float Scale)
{
    // Without a font the engine's medium font is used; a font of another class than UTrueTypeFont
    // draws nothing.
    UTrueTypeFont* Face = Cast<UTrueTypeFont>(Font != nullptr ? Font : GEngine->GetMediumFont());
    if (Face == nullptr)
    {
        return;
    }
    for (const UTrueTypeFont::FGlyphQuad& Glyph : Face->LayOut(Text))
    {
        // Scale applies to the glyph's offset and size but not to the text origin: with X 100, X0
        // 4 and Scale 2 the left edge is at 108. The texture coordinates stay unscaled.
        const FVector2D Corners[4] = {FVector2D(X + Glyph.X0 * Scale, Y + Glyph.Y0 * Scale),
                                      FVector2D(X + Glyph.X1 * Scale, Y + Glyph.Y0 * Scale),
                                      FVector2D(X + Glyph.X1 * Scale, Y + Glyph.Y1 * Scale),
                                      FVector2D(X + Glyph.X0 * Scale, Y + Glyph.Y1 * Scale)};
        const FVector2D UVs[4] = {FVector2D(Glyph.U0, Glyph.V0), FVector2D(Glyph.U1, Glyph.V0),
                                  FVector2D(Glyph.U1, Glyph.V1), FVector2D(Glyph.U0, Glyph.V1)};
        AddQuad(Corners, UVs, Color, ECanvasTexture::Glyphs, Face, BLEND_Translucent);
    }
}
