// UCanvas: the 2-D surface a HUD draws on for one frame: its size and the draw calls, in canvas pixels.
#pragma once

#include "Core/Color.h"
#include "Core/String.h"
#include "Core/Vector2D.h"
#include "Object/Object.h"
#include "World/BlendMode.h"

class UFont;
class UTexture2D;

// Pixels count from the top-left corner, x to the right and y down. The renderer hands the HUD a canvas of its
// own kind that records these calls and draws them over the frame; this base draws nowhere.
class UCanvas : public UObject
{
    GENERATED_BODY(UCanvas, UObject)

public:
    int32 SizeX = 0;
    int32 SizeY = 0;

    // A line Thickness pixels wide (at least one).
    virtual void DrawLine(const FVector2D& Start, const FVector2D& End, const FLinearColor& Color, float Thickness);
    // A rectangle with its colour's alpha; a negative width or height extends it left or up from (X, Y).
    virtual void DrawRect(const FLinearColor& Color, float X, float Y, float Width, float Height);
    // The part (U, V, UL, VL) of Texture, in texture coordinates from 0 to 1, stretched over the rectangle and
    // multiplied by Tint; turned by Rotation degrees about Pivot (0…1 within the rectangle).
    virtual void DrawTexture(UTexture2D* Texture, float X, float Y, float Width, float Height, float U, float V,
                             float UL, float VL, const FLinearColor& Tint, EBlendMode BlendMode, float Rotation,
                             const FVector2D& Pivot);
    // Text with its top-left at (X, Y) in Font (the medium font when null) at Scale.
    virtual void DrawText(const FString& Text, const FLinearColor& Color, float X, float Y, UFont* Font, float Scale);
};
