// AHUD: the overlay a player controller owns; DrawHUD is where a game draws it each rendered frame.
#pragma once

#include "Core/Color.h"
#include "Object/ObjectPtr.h"
#include "World/Actor.h"
#include "World/BlendMode.h"
#include "World/Canvas.h"

class APawn;
class APlayerController;
class UFont;
class UTexture2D;

class AHUD : public AActor
{
    GENERATED_BODY(AHUD, AActor)

public:
    // The owner as a player controller (null for any other owner).
    APlayerController* GetOwningPlayerController() const;
    // That controller's pawn.
    APawn* GetOwningPawn() const;

    // The canvas of the frame being drawn; null outside DrawHUD.
    TObjectPtr<UCanvas> Canvas;

    // Called once per rendered frame by the renderer with Canvas set; headless worlds that draw nothing never
    // call it.
    virtual void DrawHUD() {}

    // The draw calls a HUD makes in DrawHUD, in canvas pixels; each does nothing without a canvas. With
    // bScalePosition, positions (and sizes) are multiplied by Scale too.
    void DrawLine(float StartScreenX, float StartScreenY, float EndScreenX, float EndScreenY,
                  FLinearColor LineColor, float LineThickness = 0.0f);
    void DrawRect(FLinearColor RectColor, float ScreenX, float ScreenY, float ScreenW, float ScreenH);
    void DrawText(const FString& Text, FLinearColor TextColor, float ScreenX, float ScreenY, UFont* Font = nullptr,
                  float Scale = 1.0f, bool bScalePosition = false);
    void DrawTexture(UTexture2D* Texture, float ScreenX, float ScreenY, float ScreenW, float ScreenH,
                     float TextureU, float TextureV, float TextureUWidth, float TextureVHeight,
                     FLinearColor TintColor = FLinearColor::White, EBlendMode BlendMode = BLEND_Translucent,
                     float Scale = 1.0f, bool bScalePosition = false, float Rotation = 0.0f,
                     FVector2D RotPivot = FVector2D(0.0, 0.0));
};
