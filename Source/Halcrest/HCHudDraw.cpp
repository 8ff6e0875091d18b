// The HUD's frame and its core widgets: crosshair, hit marker, vitals, ammunition, ability bar, DPS, damage numbers.
#include "HCHud.h"

#include "HCBoss.h"
#include "HCHudModel.h"
#include "HCPlayerCharacter.h"
#include "Render/Texture2D.h"
#include "Render/ObjectLoading.h"
#include "World/Engine.h"
#include "World/Font.h"
#include "World/PlayerController.h"
#include "World/World.h"

// Draws one HUD frame in immediate mode, with sizes given for a canvas 1080 high and multiplied by
// HudScale. The frame first sets that scale, follows the pawn's weapon, refreshes the boss at
// intervals and prunes old hits. It then builds a single model that the vitals, ammunition,
// ability and boss widgets share, so they agree within the frame. The hit marker and damage
// numbers bypass the model and read the HUD's own hit records. Widgets need a valid canvas and the
// current scale, so they belong after those first steps.
const FLinearColor AHCHud::PanelColor(0.006995410f, 0.008568126f, 0.01032982f, 1.0f);
const FLinearColor AHCHud::TextColor(0.5711249f, 0.6104956f, 0.6444797f, 1.0f);
const FLinearColor AHCHud::BrightColor(0.9046612f, 0.9301109f, 0.9559733f, 1.0f);
const FLinearColor AHCHud::ShieldColor(0.2746773f, 0.5647115f, 1.0f, 1.0f);
const FLinearColor AHCHud::AlertColor(1.0f, 0.04373503f, 0.02955683f, 1.0f);
const FLinearColor AHCHud::AccentColor(1.0f, 0.8148466f, 0.5520114f, 1.0f);
const FLinearColor AHCHud::DimColor(0.45f, 0.45f, 0.45f, 1.0f);

namespace
{
// This is 1 / 1080, so a canvas 2160 high gives a scale of 2.
constexpr float ReferenceHeightInverse = 0.0009259259f;
// The refresh can walk the world's actors and trace a line, so it runs at most five times a second
// rather than every frame.
constexpr double BossRefreshSeconds = 0.2;
constexpr double HitMarkerSeconds = 0.15;

// The colour is taken by value, so the shared constants keep their own alpha.
FLinearColor WithAlpha(FLinearColor Color, float Alpha)
{
    Color.A = Alpha;
    return Color;
}

UFont* MediumFont()
{
    return GEngine->GetMediumFont();
}
}

float AHCHud::Width() const
{
    return Canvas != nullptr ? static_cast<float>(Canvas->SizeX) : 0.0f;
}

float AHCHud::Height() const
{
    return Canvas != nullptr ? static_cast<float>(Canvas->SizeY) : 0.0f;
}

void AHCHud::DrawHUD()
{
    Super::DrawHUD();
    if (Canvas == nullptr)
    {
        return;
    }
    // Every widget below multiplies by this scale, so it has to be set before the first one draws.
    HudScale = Height() * ReferenceHeightInverse;
    AHCPlayerCharacter* Character = Cast<AHCPlayerCharacter>(GetOwningPawn());
    if (Character != nullptr)
    {
        // Binding again each frame picks up a change of weapon or pawn; an unchanged weapon costs
        // only a comparison.
        BindToWeapon(Character->GetWeapon());
    }
    const double Time = Now();
    if (Time >= NextBossRefreshTime)
    {
        NextBossRefreshTime = Time + BossRefreshSeconds;
        RefreshBossBar();
    }
    PruneHits();
    const FHCHudModel Model = BuildHudModel(Character, GetBarBoss(), GetRecentDps());

    const float U = HudScale;
    DrawCrosshair(Width() * 0.5f, Height() * 0.5f);
    DrawVitals(Model);
    DrawAmmunition(Model);
    DrawAbilityBar(Model);
    DrawText(FString::Printf(TEXT("DPS %4.0f"), Model.Dps), TextColor, Width() - 220.0f * U, 36.0f * U,
             MediumFont(), 1.6f * U);
    DrawBossBar(Model);
    DrawCallouts();
    DrawNotices();
    if (AHCPlayerCharacter* ScreenOwner = GetHudCharacter())
    {
        // The talent screen wins if both flags are set, so the two are never drawn over each
        // other.
        if (ScreenOwner->bTalentScreenOpen)
        {
            DrawTalentScreen(ScreenOwner);
        }
        else if (ScreenOwner->bInventoryScreenOpen)
        {
            DrawInventoryScreen(ScreenOwner);
        }
    }
    // Drawn last, so the numbers lie on top of an open screen too.
    DrawDamageNumbers();
}

void AHCHud::DrawCrosshair(float CenterX, float CenterY)
{
    const float U = HudScale;
    const FLinearColor Cross = WithAlpha(BrightColor, 0.9f);
    // The four arms run from 10 units to 4 units from the centre, leaving the aim point clear.
    // Their thickness of 2 is not scaled.
    DrawLine(CenterX - 10.0f * U, CenterY, CenterX - 4.0f * U, CenterY, Cross, 2.0f);
    DrawLine(CenterX + 4.0f * U, CenterY, CenterX + 10.0f * U, CenterY, Cross, 2.0f);
    DrawLine(CenterX, CenterY - 10.0f * U, CenterX, CenterY - 4.0f * U, Cross, 2.0f);
    DrawLine(CenterX, CenterY + 4.0f * U, CenterX, CenterY + 10.0f * U, Cross, 2.0f);

    const double SinceHit = Now() - LastHitTime;
    // LastHitTime starts at -10, so no marker shows before the first hit, even at world time 0.
    if (SinceHit >= HitMarkerSeconds)
    {
        return;
    }
    // The factor is 1 / HitMarkerSeconds and must change with it: alpha is 0.5 after 0.075 s and
    // reaches 0 as the marker ends.
    const FLinearColor Marker = WithAlpha(BrightColor, 1.0f - static_cast<float>(SinceHit) * 6.6666665f);
    const float D = 14.0f * U;
    // Each pass draws the upper and lower diagonal of one side, from 14 units in to 7.7 on both
    // axes, so the middle of the cross stays open.
    for (const float Side : {-1.0f, 1.0f})
    {
        DrawLine(CenterX + Side * D, CenterY - D, CenterX + 0.55f * Side * D, CenterY - 0.55f * D, Marker, 2.5f);
        DrawLine(CenterX + Side * D, CenterY + D, CenterX + 0.55f * Side * D, CenterY + 0.55f * D, Marker, 2.5f);
    }
}

void AHCHud::DrawVitals(const FHCHudModel& Model)
{
    const float U = HudScale;
    const float Y0 = Height() - 150.0f * U;
    DrawRect(PanelColor, 36.0f * U, Height() - 164.0f * U, 464.0f * U, 112.0f * U);
    // A character without a shield has a maximum of 0, which must not be divided by; its bar is
    // drawn empty.
    const float ShieldFraction =
        Model.MaxShield > 0.0f ? FMath::Clamp(Model.Shield / Model.MaxShield, 0.0f, 1.0f) : 0.0f;
    DrawBar(48.0f * U, Y0, 440.0f * U, 22.0f * U, ShieldFraction, ShieldColor);
    const float Ratio = Model.MaxHealth > 0.0f ? Model.Health / Model.MaxHealth : 0.0f;
    // Negative health counts as 0 and health above the maximum as 1, which also keeps the colour
    // blend below in range.
    const float F = Ratio > 0.0f ? FMath::Min(Ratio, 1.0f) : 0.0f;
    // Blends linearly from AlertColor at F = 0 to BrightColor at F = 1. The factors are the
    // differences between those two colours, so a change to either must be carried over here.
    const FLinearColor HealthColor(1.0f - 0.09533882f * F, 0.043735027f + 0.88637584f * F,
                                   0.029556833f + 0.9264165f * F, 1.0f);
    DrawBar(48.0f * U, Y0 + 34.0f * U, 440.0f * U, 30.0f * U, F, HealthColor);
    DrawText(FString::Printf(TEXT("%3.0f"), Model.Shield), ShieldColor, 426.0f * U, Y0 - 2.0f * U, MediumFont(),
             1.6f * U);
    DrawText(FString::Printf(TEXT("%3.0f / %3.0f"), Model.Health, Model.MaxHealth), TextColor, 56.0f * U,
             Y0 + 68.0f * U, MediumFont(), 1.6f * U);
    if (!Model.bAlive)
    {
        DrawText(TEXT("DOWN"), AlertColor, 398.0f * U, Y0 + 68.0f * U, MediumFont(), 1.6f * U);
    }
}

void AHCHud::DrawAmmunition(const FHCHudModel& Model)
{
    const float U = HudScale;
    const float L = Width() - 360.0f * U;
    const float M = Height() - 150.0f * U;
    DrawRect(PanelColor, L - 12.0f * U, M - 14.0f * U, 330.0f * U, 112.0f * U);
    if (UTexture2D* Magazine = LoadIcon(TEXT("ammunition_magazine")))
    {
        DrawTexture(Magazine, L, M, 64.0f * U, 64.0f * U, 0.0f, 0.0f, 1.0f, 1.0f);
    }
    // The division is between integers: a magazine of 30 turns to the alert colour at 6 rounds and
    // is still bright at 7. Below a size of 5 the limit is 0, so only an empty magazine alerts.
    const FLinearColor CountColor = Model.Ammo > Model.MagazineSize / 5 ? BrightColor : AlertColor;
    DrawText(FString::Printf(TEXT("%2d"), Model.Ammo), CountColor, L + 80.0f * U, M - 6.0f * U,
             GEngine->GetLargeFont(), 3.84f * U);
    DrawText(FString::Printf(TEXT("/ %d"), Model.MagazineSize), TextColor, L + 190.0f * U, M + 24.0f * U,
             MediumFont(), 1.6f * U);
    if (Model.bReloading)
    {
        if (UTexture2D* Reload = LoadIcon(TEXT("reload")))
        {
            DrawTexture(Reload, L + 250.0f * U, M + 4.0f * U, 56.0f * U, 56.0f * U, 0.0f, 0.0f, 1.0f, 1.0f);
        }
        DrawText(TEXT("RELOADING"), TextColor, L + 80.0f * U, M + 70.0f * U, MediumFont(), 1.6f * U);
    }
}

void AHCHud::DrawAbilityBar(const FHCHudModel& Model)
{
    const float U = HudScale;
    const int32 Slots = Model.Abilities.Num();
    // Slots are 76 wide with gaps of 16, so three take 260 units. The step of 92 in the loop is
    // the sum of the two and must follow any change to either.
    const float RowWidth = static_cast<float>(Slots - 1) * 16.0f * U + static_cast<float>(Slots) * 76.0f * U;
    const float Left = (Width() - RowWidth) * 0.5f;
    const float Top = Height() - 150.0f * U;
    static const TCHAR* const KeyLabels[] = {TEXT("Q"), TEXT("E"), TEXT("F")};
    for (int32 Slot = 0; Slot < Slots; ++Slot)
    {
        const FHCHudAbility& Ability = Model.Abilities[Slot];
        const float X = Left + static_cast<float>(Slot) * 92.0f * U;
        DrawRect(PanelColor, X, Top, 76.0f * U, 76.0f * U);
        if (UTexture2D* Icon = LoadIcon(Ability.Icon))
        {
            DrawTexture(Icon, X + 6.0f * U, Top + 6.0f * U, 64.0f * U, 64.0f * U, 0.0f, 0.0f, 1.0f, 1.0f,
                        Ability.bReady ? FLinearColor::White : DimColor);
        }
        // The shade and countdown appear only when no charge is left; an ability that recharges
        // with a charge in hand stays uncovered. Rounding up shows 2.3 s as 3, and the 0.05 s
        // threshold drops the last instant that would still read 1.
        if (Ability.CooldownRemaining > 0.05f && Ability.Charges == 0)
        {
            DrawRect(WithAlpha(PanelColor, 0.6f), X, Top, 76.0f * U, 76.0f * U);
            DrawText(FString::Printf(TEXT("%.0f"), FMath::CeilToFloat(Ability.CooldownRemaining)), BrightColor,
                     X + 24.32f * U, Top + 21.28f * U, MediumFont(), 1.92f * U);
        }
        // The minimum keeps the index within the three labels, so any slot past the third also
        // shows the last one.
        DrawText(KeyLabels[FMath::Min(Slot, 2)], TextColor, X + 5.0f * U, Top - 2.0f * U, MediumFont(), 1.28f * U);
        if (Ability.Charges > 1)
        {
            DrawText(FString::Printf(TEXT("x%d"), Ability.Charges), AccentColor, X + 46.0f * U, Top + 52.0f * U,
                     MediumFont(), 1.28f * U);
        }
    }
    // Only the zero maximum is handled here; DrawBar clamps the fraction itself.
    const float ResourceFraction = Model.ResourceMax > 0.0f ? Model.Resource / Model.ResourceMax : 0.0f;
    DrawBar(Left, Top + 86.0f * U, RowWidth, 10.0f * U, ResourceFraction, WithAlpha(TextColor, 0.85f));
}

void AHCHud::DrawDamageNumbers()
{
    const double Time = Now();
    DamageNumbers.RemoveAll([Time](const FHCDamageNumber& Number) { return Time - Number.Time > DamageNumberSeconds; });
    const APlayerController* Controller = GetOwningPlayerController();
    if (Controller == nullptr)
    {
        return;
    }
    const float U = HudScale;
    for (const FHCDamageNumber& Number : DamageNumbers)
    {
        FVector2D Screen;
        // A number whose location has no screen position is skipped for this frame but stays in
        // the list, so it can appear if the view turns to it in time.
        if (!Controller->ProjectWorldLocationToScreen(Number.Location, Screen, false))
        {
            continue;
        }
        const float Age = static_cast<float>(Time - Number.Time);
        // Size grows with damage between fixed limits: 30 damage gives 0.5 + 0.8 = 1.3, and from
        // 60 upwards it stays at 1.8, before the HUD scale and font factor.
        const float Scale = FMath::Clamp(Number.Damage / 60.0f + 0.8f, 0.8f, 1.8f) * U * 1.6f;
        // The fade factor is 1 / DamageNumberSeconds, so alpha reaches 0 just as the number
        // expires. Over those 0.8 s it climbs 56 units from the projected point.
        DrawText(FString::Printf(TEXT("%.0f"), Number.Damage), WithAlpha(BrightColor, 1.0f - Age * 1.25f),
                 static_cast<float>(Screen.X), static_cast<float>(Screen.Y) - Age * 70.0f * U, MediumFont(), Scale);
    }
}

void AHCHud::DrawBar(float X, float Y, float W, float H, float Fraction, const FLinearColor& Color)
{
    DrawRect(PanelColor, X, Y, W, H);
    // The inset takes 4 pixels off the width, so a bar of 440 at half fill gets 218. The outer
    // maximum stops a bar narrower than 4 from getting a negative fill.
    DrawRect(Color, X + 2.0f, Y + 2.0f, FMath::Max(0.0f, FMath::Clamp(Fraction, 0.0f, 1.0f) * (W - 4.0f)), H - 4.0f);
}

void AHCHud::DrawHudText(const FString& Text, float X, float Y, const FLinearColor& Color, float Size, bool bLarge)
{
    DrawText(Text, Color, X, Y, bLarge ? GEngine->GetLargeFont() : MediumFont(), Size * HudScale * 1.6f);
}

UTexture2D* AHCHud::LoadIcon(const FString& Name)
{
    if (Name.IsEmpty())
    {
        return nullptr;
    }
    // The key ignores case but the path below uses Name as given, so the first spelling asked for
    // is the one that gets loaded.
    const FString Key = Name.ToLower();
    // A found entry may hold null, meaning the load was already tried and failed. Testing the
    // entry rather than the texture keeps a missing icon from being loaded again every frame.
    if (const TObjectPtr<UTexture2D>* Cached = Icons.Find(Key))
    {
        return Cached->Get();
    }
    // The name appears twice because an object path gives the package first and then the object
    // inside it.
    const FString Path = FString::Printf(TEXT("/Game/UI/Icons/T_%s_128.T_%s_128"), *Name, *Name);
    UTexture2D* Icon = LoadObject<UTexture2D>(nullptr, *Path);
    // Stored even when the load failed. The map is a UPROPERTY, so it also keeps loaded textures
    // from being garbage collected while the HUD exists.
    Icons.Add(Key, Icon);
    return Icon;
}
