// The base canvas: it draws nowhere.
#include "World/Canvas.h"

// Gives each draw call an empty body, so code drawing on a plain UCanvas runs without effect; a
// subclass overrides the calls to produce output.
void UCanvas::DrawLine(const FVector2D&, const FVector2D&, const FLinearColor&, float) {}

void UCanvas::DrawRect(const FLinearColor&, float, float, float, float) {}

void UCanvas::DrawTexture(UTexture2D*, float, float, float, float, float, float, float, float, const FLinearColor&,
                          EBlendMode, float, const FVector2D&)
{
}

void UCanvas::DrawText(const FString&, const FLinearColor&, float, float, UFont*, float) {}
