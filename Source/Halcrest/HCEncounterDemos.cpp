// hc.EncounterDemo, hc.LootDemo and hc.HudDemo: the boss encounter started before the player, with its telegraphs,
// its loot and the HUD photographed at fixed times.
#include "Console/AutoConsole.h"
#include "Core/Log.h"
#include "HCAbilityComponent.h"
#include "HCBoss.h"
#include "HCDemoSupport.h"
#include "HCDevCommandSupport.h"
#include "HCDummyTarget.h"
#include "HCEncounterDirector.h"
#include "HCInventoryComponent.h"
#include "HCPlayerCharacter.h"
#include "HCVitalsComponent.h"
#include "HCWeaponComponent.h"
#include "Object/ObjectPtr.h"
#include "World/TimerManager.h"
#include "World/World.h"

namespace
{
// Runs three console demos that start the boss encounter 32 m in front of the first player and
// then leave the rest to world timers. Each command sets its scene at once and queues its damage,
// equipping, shots and pictures at fixed delays. The callbacks hold weak pointers, because a
// director or player may be gone when a timer fires. The timer handles live at file scope, so that
// a second run of a demo finds and replaces the timers of the first.
constexpr double BossDistanceCm = 3200.0;
constexpr float DurableDummyMaxHealth = 100000.0f;
constexpr int32 EncounterPictures = 4;
// Seconds after the command, in the order of the names encounter_0 to encounter_3. The boss damage
// at 26 s falls between the second and the third picture.
constexpr float EncounterPictureTimes[EncounterPictures] = {11.5f, 23.5f, 36.5f, 38.5f};
constexpr float EncounterBossDamageTime = 26.0f;
// About 27% of the tuning's default boss health of 56000, so one such hit is not meant to end the
// fight.
constexpr float EncounterBossDamage = 15000.0f;
// More than the default boss health of 56000, so that a single hit kills.
constexpr float LootKillDamage = 100000.0f;
constexpr int64 LootDemoSeed = 21;
constexpr int32 HudBurstShots = 5;
constexpr double EyeHeightCm = 74.0;

// Each demo's handles: a new run restarts them, which cancels what the previous run of that demo still had pending.
FTimerHandle EncounterBossDamageTimer;
// One handle for each picture: setting a timer on a handle already in use cancels its earlier
// timer, so a shared handle would leave just the last picture.
FTimerHandle EncounterShotTimers[EncounterPictures];
FTimerHandle LootKillTimer;
FTimerHandle LootEquipTimer;
FTimerHandle LootShotTimers[2];
FTimerHandle HudAbilityTimer;
FTimerHandle HudBurstTimer;
FTimerHandle HudShotTimers[2];

FVector BossPointBefore(const AHCPlayerCharacter& Player)
{
    return Player.GetActorLocation() + Player.GetActorForwardVector() * BossDistanceCm;
}

// Looks the boss up when the timer fires, not when it is set. If the director or its boss is gone
// by then, nothing happens.
void DamageBoss(const TWeakObjectPtr<AHCEncounterDirector>& WeakDirector, float Damage)
{
    const AHCEncounterDirector* Director = WeakDirector.Get();
    if (AHCBoss* Boss = Director != nullptr ? Director->GetBoss() : nullptr)
    {
        Boss->GetVitals()->ApplyDamage(Damage, nullptr);
    }
}

void SetPictureTimer(UWorld* World, FTimerHandle& Handle, const FString& Picture, bool bShowUI, float Seconds)
{
    // Picture is captured by value, since the caller's string is gone long before the timer fires.
    // The final false makes the timer fire once.
    World->GetTimerManager().SetTimer(Handle, World, [Picture, bShowUI]() { TakeNamedScreenshot(Picture, bShowUI); },
                                      Seconds, false);
}

void RunEncounterDemo(const TArray<FString>& /*Args*/, UWorld* World)
{
    AHCPlayerCharacter* Player = GetFirstPlayerCharacter(World);
    if (Player == nullptr)
    {
        return;
    }
    const FVector Location = Player->GetActorLocation();
    const FVector Forward = Player->GetActorForwardVector();
    const FVector Right = Player->GetActorRightVector();
    for (int32 Index = 0; Index < 3; ++Index)
    {
        // Places the dummies in a slanted row: 700, 1150 and 1600 cm ahead, at 500 cm to the left,
        // in the middle and 500 cm to the right.
        const FVector At = Location + Forward * (700.0 + 450.0 * Index) + Right * ((Index - 1) * 500.0);
        if (AHCDummyTarget* Dummy = SpawnDummyTarget(World, At, FRotator::ZeroRotator))
        {
            Dummy->GetVitals()->TeamId = 1;
            SetMaxHealthAndRefill(Dummy->GetVitals(), DurableDummyMaxHealth);
        }
    }

    const TWeakObjectPtr<AHCEncounterDirector> Director(StartDemoEncounter(World, BossPointBefore(*Player)));
    for (int32 Picture = 0; Picture < EncounterPictures; ++Picture)
    {
        SetPictureTimer(World, EncounterShotTimers[Picture], FString::Printf("encounter_%d", Picture), false,
                        EncounterPictureTimes[Picture]);
    }
    World->GetTimerManager().SetTimer(
        EncounterBossDamageTimer, World, [Director]() { DamageBoss(Director, EncounterBossDamage); },
        EncounterBossDamageTime, false);
    UE_LOG(LogTemp, Display, "HC_ENC demo started");
}

// Takes whatever stands first in the inventory, so it equips the new drop if the player carried
// nothing before. The empty check protects the access to item 0 when there was no drop.
void EquipFirstItem(const TWeakObjectPtr<AHCPlayerCharacter>& WeakPlayer)
{
    const AHCPlayerCharacter* Player = WeakPlayer.Get();
    UHCInventoryComponent* Inventory = Player != nullptr ? Player->GetInventory() : nullptr;
    if (Inventory != nullptr && !Inventory->GetItems().IsEmpty())
    {
        Inventory->EquipItem(Inventory->GetItems()[0].InstanceId);
    }
}

void RunLootDemo(const TArray<FString>& /*Args*/, UWorld* World)
{
    AHCPlayerCharacter* Player = GetFirstPlayerCharacter(World);
    if (Player == nullptr)
    {
        return;
    }
    // The team is set before the encounter starts, so the player already has it when the director
    // begins.
    Player->GetVitals()->TeamId = 1;
    // The fixed seed gives the director the same starting point on every run of the demo.
    const TWeakObjectPtr<AHCEncounterDirector> Director(
        StartDemoEncounter(World, BossPointBefore(*Player), 0.0f, LootDemoSeed));
    const TWeakObjectPtr<AHCPlayerCharacter> WeakPlayer(Player);
    FTimerManager& Timers = World->GetTimerManager();
    // The kill makes the director roll every squad member's personal drop, the player's included.
    Timers.SetTimer(LootKillTimer, World, [Director]() { DamageBoss(Director, LootKillDamage); }, 2.0f, false);
    // The delays depend on each other: kill at 2.0 s, picture at 3.0, equip at 3.5, picture at
    // 4.2. The first picture thus precedes the equipping and the second follows it; moving one
    // delay can break the pair.
    SetPictureTimer(World, LootShotTimers[0], "loot_0", true, 3.0f);
    Timers.SetTimer(LootEquipTimer, World, [WeakPlayer]() { EquipFirstItem(WeakPlayer); }, 3.5f, false);
    SetPictureTimer(World, LootShotTimers[1], "loot_1", true, 4.2f);
}

// Five server shots along world +X at once: the weapon's rate lets the first through and counts the rest as early.
void FireHudBurst(const TWeakObjectPtr<AHCPlayerCharacter>& WeakPlayer)
{
    const AHCPlayerCharacter* Player = WeakPlayer.Get();
    if (Player == nullptr)
    {
        return;
    }
    // The shot starts 74 cm above the actor's location instead of at its centre.
    const FVector Eye = Player->GetActorLocation() + FVector(0.0, 0.0, EyeHeightCm);
    for (int32 Shot = 0; Shot < HudBurstShots; ++Shot)
    {
        Player->GetWeapon()->TryServerShot(Eye, FVector(1.0, 0.0, 0.0), false);
    }
}

void RunHudDemo(const TArray<FString>& /*Args*/, UWorld* World)
{
    AHCPlayerCharacter* Player = GetFirstPlayerCharacter(World);
    if (Player == nullptr)
    {
        return;
    }
    Player->GetVitals()->TeamId = 1;
    // The returned director is not needed, as no timer of this demo damages the boss directly.
    StartDemoEncounter(World, BossPointBefore(*Player));
    const TWeakObjectPtr<AHCPlayerCharacter> WeakPlayer(Player);
    FTimerManager& Timers = World->GetTimerManager();
    Timers.SetTimer(
        HudAbilityTimer, World,
        [WeakPlayer]()
        {
            if (AHCPlayerCharacter* Current = WeakPlayer.Get())
            {
                Current->GetAbilities()->TryUseAbility(0);
            }
        },
        1.0f, false);
    // This timer repeats, so bursts come at 2, 4, 6 s and so on. The picture at 3.2 s follows one
    // burst and the one at 11.5 s follows five. It keeps running after the last picture, and
    // FireHudBurst does nothing once the player is gone.
    Timers.SetTimer(HudBurstTimer, World, [WeakPlayer]() { FireHudBurst(WeakPlayer); }, 2.0f, true);
    SetPictureTimer(World, HudShotTimers[0], "hud_0", true, 3.2f);
    SetPictureTimer(World, HudShotTimers[1], "hud_1", true, 11.5f);
}

// These static objects register their commands when they are constructed, so no other code has to
// call the Run functions.
FAutoConsoleCommandWithWorldAndArgs EncounterDemoCommand(
    TEXT("hc.EncounterDemo"),
    TEXT("hc.EncounterDemo: the boss encounter in the arena, with screenshots at each telegraph"),
    FConsoleCommandWithWorldAndArgsDelegate::CreateStatic(&RunEncounterDemo));

FAutoConsoleCommandWithWorldAndArgs LootDemoCommand(
    TEXT("hc.LootDemo"), TEXT("hc.LootDemo: kill the boss, show the player's own drop, equip it"),
    FConsoleCommandWithWorldAndArgsDelegate::CreateStatic(&RunLootDemo));

FAutoConsoleCommandWithWorldAndArgs HudDemoCommand(
    TEXT("hc.HudDemo"), TEXT("hc.HudDemo: the HUD with a boss, shots, an ability and a callout, with screenshots"),
    FConsoleCommandWithWorldAndArgsDelegate::CreateStatic(&RunHudDemo));
}
