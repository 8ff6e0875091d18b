// The HUD's owner and owning pawn, and its draw calls onto the frame's canvas.
#include "World/HUD.h"

#include "World/PlayerController.h"

// Forwards a HUD's draw calls to the current frame's canvas and finds the player behind the HUD
// through its actor owner. Each draw call reads Canvas anew and does nothing when it is null, so a
// call made outside the frame's drawing is dropped without an error. Lines and rectangles pass
// through unchanged, while text and textures first have their scale applied.
APlayerController* AHUD::GetOwningPlayerController() const
{
    return Cast<APlayerController>(GetOwner());
}

APawn* AHUD::GetOwningPawn() const
{
    const APlayerController* Controller = GetOwningPlayerController();
    return Controller != nullptr ? Controller->GetPawn() : nullptr;
}

void AHUD::DrawLine(float StartScreenX, float StartScreenY, float EndScreenX, float EndScreenY, FLinearColor LineColor,
                    float LineThickness)
{
    if (UCanvas* Target = Canvas.Get())
    {
        Target->DrawLine(FVector2D(StartScreenX, StartScreenY), FVector2D(EndScreenX, EndScreenY), LineColor,
                         LineThickness);
    }
}

void AHUD::DrawRect(FLinearColor RectColor, float ScreenX, float ScreenY, float ScreenW, float ScreenH)
{
    if (UCanvas* Target = Canvas.Get())
    {
        Target->DrawRect(RectColor, ScreenX, ScreenY, ScreenW, ScreenH);
    }
}

void AHUD::DrawText(const FString& Text, FLinearColor TextColor, float ScreenX, float ScreenY, UFont* Font,
                    float Scale, bool bScalePosition)
{
    if (UCanvas* Target = Canvas.Get())
    {
        // Only the position is scaled here; the text's size is left to the canvas, which receives
        // Scale either way. With Scale 2, ScreenX 100 stays 100 without the flag and becomes 200
        // with it.
        const float PositionScale = bScalePosition ? Scale : 1.0f;
        Target->DrawText(Text, TextColor, ScreenX * PositionScale, ScreenY * PositionScale, Font, Scale);
    }
}

void AHUD::DrawTexture(UTexture2D* Texture, float ScreenX, float ScreenY, float ScreenW, float ScreenH, float TextureU,
                       float TextureV, float TextureUWidth, float TextureVHeight, FLinearColor TintColor,
                       EBlendMode BlendMode, float Scale, bool bScalePosition, float Rotation, FVector2D RotPivot)
{
    UCanvas* Target = Canvas.Get();
    if (Target == nullptr || Texture == nullptr)
    {
        return;
    }
    // The canvas call takes no scale, so the size is multiplied here whatever the flag says. With
    // Scale 2, a 64 pixel wide texture at X 10 is drawn 128 wide, at 10 or, with the flag, at 20.
    const float PositionScale = bScalePosition ? Scale : 1.0f;
    Target->DrawTexture(Texture, ScreenX * PositionScale, ScreenY * PositionScale, ScreenW * Scale, ScreenH * Scale,
                        TextureU, TextureV, TextureUWidth, TextureVHeight, TintColor, BlendMode, Rotation, RotPivot);
}
