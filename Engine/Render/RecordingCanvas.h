// URecordingCanvas: the renderer's canvas: it turns a HUD's draw calls into coloured, textured triangles in order.
#pragma once

#include "Core/Array.h"
#include "Object/ObjectPtr.h"
#include "World/Canvas.h"

// One corner of a canvas triangle: canvas pixels, texture coordinates and a linear colour with alpha.
struct FCanvasVertex
{
    float X, Y;
    float U, V;
    float R, G, B, A;
};

enum class ECanvasTexture : uint8
{
    None,
    // A UTexture2D, tinted.
    Picture,
    // A UTrueTypeFont's coverage atlas, coloured.
    Glyphs,
};

// Consecutive triangles drawn with one texture and blend mode.
struct FCanvasBatch
{
    int32 FirstVertex = 0;
    int32 NumVertices = 0;
    ECanvasTexture TextureKind = ECanvasTexture::None;
    TObjectPtr<UObject> Texture;
    EBlendMode BlendMode = BLEND_Translucent;
};

class URecordingCanvas : public UCanvas
{
    GENERATED_BODY(URecordingCanvas, UCanvas)

public:
    // Empties the canvas for a frame of the given size.
    void Begin(int32 InSizeX, int32 InSizeY);

    void DrawLine(const FVector2D& Start, const FVector2D& End, const FLinearColor& Color, float Thickness) override;
    void DrawRect(const FLinearColor& Color, float X, float Y, float Width, float Height) override;
    void DrawTexture(UTexture2D* Texture, float X, float Y, float Width, float Height, float U, float V, float UL,
                     float VL, const FLinearColor& Tint, EBlendMode BlendMode, float Rotation,
                     const FVector2D& Pivot) override;
    void DrawText(const FString& Text, const FLinearColor& Color, float X, float Y, UFont* Font, float Scale) override;

    const TArray<FCanvasVertex>& GetVertices() const { return Vertices; }
    const TArray<FCanvasBatch>& GetBatches() const { return Batches; }

private:
    // Two triangles over the corners A, B, C, D (in order around the quad), each with its texture coordinates.
    void AddQuad(const FVector2D Corners[4], const FVector2D UVs[4], const FLinearColor& Color, ECanvasTexture Kind,
                 UObject* Texture, EBlendMode BlendMode);

    TArray<FCanvasVertex> Vertices;
    TArray<FCanvasBatch> Batches;
};
