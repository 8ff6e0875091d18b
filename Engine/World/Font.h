// UFont: a typeface at a pixel size, as the HUD names it; the renderer gives it its glyphs.
#pragma once

#include "Core/Vector2D.h"
#include "Object/Object.h"

// The engine's fonts are GEngine->GetMediumFont() and GetLargeFont(); they exist once a renderer has started.
class UFont : public UObject
{
    GENERATED_BODY(UFont, UObject)

public:
    // The height of a line at scale 1, in pixels.
    virtual float GetLineHeight() const { return 0.0f; }
    // The size Text takes at scale 1, in pixels.
    virtual FVector2D MeasureText(const FString& /*Text*/) const { return FVector2D(0.0, 0.0); }
};
