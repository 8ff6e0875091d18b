// AHCHud: the game's heads-up display — its damage numbers, DPS, notices, callouts, boss bar and screen controls.
#pragma once

#include "Core/Array.h"
#include "Core/Color.h"
#include "Core/Map.h"
#include "Core/Delegate.h"
#include "Core/String.h"
#include "Core/Vector.h"
#include "Object/ObjectPtr.h"
#include "World/HUD.h"

class AHCBoss;
class AHCPlayerCharacter;
class UHCWeaponComponent;
class UTexture2D;
struct FHCHudModel;
struct LootTableData;

struct FHCDamageNumber
{
    float Damage = 0.0f;
    FVector Location = FVector::ZeroVector;
    double Time = 0.0;
};

struct FHCDpsSample
{
    double Time = 0.0;
    float Damage = 0.0f;
};

// A big centre message of the fight.
struct FHCHudCallout
{
    FString Text;
    double EndTime = 0.0;
};

// One line of the notice feed; a repeat of the same text on the same channel counts up on its line.
struct FHCHudNotice
{
    FString Text;
    FColor Color;
    // 0 "LOOT", 1 "PARTY", anything else "SYS".
    uint8 Channel = 0;
    double StartTime = 0.0;
    double EndTime = 0.0;
    int32 Count = 1;
};

UCLASS(config = Game)
class AHCHud : public AHUD
{
    GENERATED_BODY(AHCHud, AHUD)

public:
    // The feed's longest length, how long the DPS readout looks back and how long a damage number floats.
    static constexpr int32 MaxNotices = 6;
    static constexpr double DpsWindowSeconds = 5.0;
    static constexpr double DamageNumberSeconds = 0.8;

    // The HUD's colours (linear).
    static const FLinearColor PanelColor;
    static const FLinearColor TextColor;
    static const FLinearColor BrightColor;
    static const FLinearColor ShieldColor;
    static const FLinearColor AlertColor;
    static const FLinearColor AccentColor;
    static const FLinearColor DimColor;

    // One frame: the model of the owning character and the held boss, drawn at the canvas's scale.
    void DrawHUD() override;
    // A frame in PanelColor with a fill of Fraction (clamped to 0-1) in Color, inset by 2 pixels.
    void DrawBar(float X, float Y, float W, float H, float Fraction, const FLinearColor& Color);
    // Text in the medium (or large) font at Size times the HUD scale and 1.6.
    void DrawHudText(const FString& Text, float X, float Y, const FLinearColor& Color, float Size, bool bLarge);
    // The icon texture "/Game/UI/Icons/T_<Name>_128", loaded once per name (a missing one is remembered as missing).
    UTexture2D* LoadIcon(const FString& Name);

    // ---- Hits
    // Records a hit for the damage numbers, the DPS readout and the hit marker; a miss or a hit without damage
    // records nothing.
    void AddDamageNumber(float Damage, const FVector& Location, bool bHit);
    // Damage of the last 5 s divided by 5.
    float GetRecentDps() const;
    // Feeds the damage numbers from Weapon's shot results; the subscription to an earlier weapon ends.
    void BindToWeapon(UHCWeaponComponent* Weapon);
    const TArray<FHCDamageNumber>& GetDamageNumbers() const { return DamageNumbers; }

    // ---- Notices and callouts
    // Adds a notice that lives Seconds from now, or renews and counts up an equal one on the same channel.
    void AddNotice(const FString& Text, const FColor& Color, uint8 Channel, float Seconds);
    void AddSystemNotice(const FString& Text, const FColor& Color, float Seconds);
    void AddCallout(const FString& Text, float Seconds);
    const TArray<FHCHudNotice>& GetNotices() const { return Notices; }
    const TArray<FHCHudCallout>& GetCallouts() const { return Callouts; }

    // ---- Boss bar
    // Holds a boss of the world when none is held (never the stale one) and reveals the bar when aimed at.
    void RefreshBossBar();
    // Whether the local view's aim line hits Boss.
    bool CanSeeBossInAim(const AHCBoss* Boss) const;
    // Drops the bar at once; the boss it showed is not picked up again.
    void ResetHud();
    AHCBoss* GetBarBoss() const;

    // ---- Screens, forwarded to the HUD's character (false, 0 or nothing without one)
    AHCPlayerCharacter* GetHudCharacter() const;
    bool IsTalentScreenOpen() const;
    bool IsInventoryOpen() const;
    int32 GetTalentCursor() const;
    int32 GetInventorySelection() const;
    void SetTalentScreenOpen(bool bOpen);
    void SetInventoryScreenOpen(bool bOpen);
    void MoveTalentCursor(int32 Dx, int32 Dy);
    void MoveInventorySelection(int32 Delta);

private:
    // Widgets of the frame (HCHudDraw.cpp and the files of the notices, the boss bar and the screens).
    void DrawCrosshair(float CenterX, float CenterY);
    void DrawVitals(const FHCHudModel& Model);
    void DrawAmmunition(const FHCHudModel& Model);
    void DrawAbilityBar(const FHCHudModel& Model);
    void DrawBossBar(const FHCHudModel& Model);
    void DrawCallouts();
    void DrawNotices();
    void DrawTalentScreen(AHCPlayerCharacter* Character);
    void DrawInventoryScreen(AHCPlayerCharacter* Character);
    void DrawDamageNumbers();
    // The catalogue that names the inventory's items, read once per HUD.
    const LootTableData* GetInventoryCatalogue();
    float Width() const;
    float Height() const;

    double Now() const;
    // Drops the samples and numbers that no readout can show any more, so nothing grows while nothing draws.
    void PruneHits();
    void OnWeaponShotResult(bool bHit, float Damage, FVector Point);

    TWeakObjectPtr<UHCWeaponComponent> BoundWeapon;
    FDelegateHandle BoundWeaponHandle;
    TArray<FHCDamageNumber> DamageNumbers;
    TArray<FHCHudCallout> Callouts;
    TArray<FHCHudNotice> Notices;
    TArray<FHCDpsSample> DpsSamples;
    double LastHitTime = -10.0;
    TWeakObjectPtr<AHCBoss> BarBoss;
    TWeakObjectPtr<AHCBoss> StaleBoss;
    double NextBossRefreshTime = 0.0;
    // Canvas height over 1080, set at the start of each frame.
    float HudScale = 1.0f;
    const LootTableData* InventoryCatalogue = nullptr;
    bool bCatalogueLoadTried = false;
    // Icons by lower-case name; a missing icon is held as null.
    UPROPERTY()
    TMap<FString, TObjectPtr<UTexture2D>> Icons;
};
