// hc.AbilityDemo: the player's three class abilities used on a hostile and a wounded friendly dummy, each followed
// by a screenshot.
#include "Console/AutoConsole.h"
#include "Core/Log.h"
#include "HCAbilityComponent.h"
#include "HCDevCommandSupport.h"
#include "HCDummyTarget.h"
#include "HCPlayerCharacter.h"
#include "HCVitalsComponent.h"
#include "Object/ObjectPtr.h"
#include "World/TimerManager.h"
#include "World/World.h"

namespace
{
constexpr int32 AbilitySlots = 3;
// Above the attribute set's default shield of 50 but below its default shield and health together,
// 150.
constexpr float AllyWound = 120.0f;

// A new run restarts these, which cancels what the previous run still had pending.
FTimerHandle StepTimers[AbilitySlots];
FTimerHandle ShotTimers[AbilitySlots];

float HealthOf(const AHCDummyTarget& Dummy)
{
    return Dummy.GetVitals()->GetHealth();
}

// One timed use of a slot and its line; nothing once the player is gone, no line once a dummy is.
void RunAbilityDemoStep(const TWeakObjectPtr<AHCPlayerCharacter>& WeakPlayer, int32 Slot,
                        const TWeakObjectPtr<AHCDummyTarget>& WeakHostile,
                        const TWeakObjectPtr<AHCDummyTarget>& WeakAlly)
{
    AHCPlayerCharacter* Player = WeakPlayer.Get();
    if (Player == nullptr)
    {
        return;
    }
    UHCAbilityComponent* Abilities = Player->GetAbilities();
    // The line below is read straight after this call, so effects that act at once show in it,
    // while a blast waits for its delay.
    const bool bUsed = Abilities->TryUseAbility(Slot);
    const AHCDummyTarget* Hostile = WeakHostile.Get();
    const AHCDummyTarget* Ally = WeakAlly.Get();
    if (Hostile == nullptr || Ally == nullptr)
    {
        return;
    }
    // The hostile figure includes shield, so a hit that only drains shield still lowers it.
    UE_LOG(LogTemp, Display, "HC_ABILITY used %s: %d resource %.0f hostile %.0f ally %.0f",
           *Abilities->GetAbilityName(Slot), bUsed ? 1 : 0, Abilities->GetResource(),
           HealthOf(*Hostile) + Hostile->GetVitals()->GetShield(), HealthOf(*Ally));
}

void RunAbilityDemo(const TArray<FString>& /*Args*/, UWorld* World)
{
    AHCPlayerCharacter* Player = GetFirstPlayerCharacter(World);
    if (Player == nullptr)
    {
        return;
    }
    // Area effects compare TeamId: heals and shields need an equal one, blasts and dashes a
    // different one. The ally gets the same number below.
    Player->GetVitals()->TeamId = 1;
    const FVector Location = Player->GetActorLocation();
    const FVector Forward = Player->GetActorForwardVector();
    const FVector Right = Player->GetActorRightVector();

    // The hostile stands 6 m ahead and the ally about 3.9 m away (250 ahead, 300 to the right), so
    // both lie within the default 900 cm pulse radius and team decides who is healed.
    AHCDummyTarget* Hostile = SpawnDummyTarget(World, Location + Forward * 600.0, FRotator::ZeroRotator);
    AHCDummyTarget* Ally = SpawnDummyTarget(World, Location + Forward * 250.0 + Right * 300.0, FRotator::ZeroRotator);
    if (Ally != nullptr)
    {
        Ally->GetVitals()->TeamId = 1;
        Ally->GetVitals()->ApplyDamage(AllyWound, nullptr);
    }
    if (Hostile != nullptr && Ally != nullptr)
    {
        UE_LOG(LogTemp, Display, "HC_ABILITY demo: hostile %.0f ally %.0f", HealthOf(*Hostile), HealthOf(*Ally));
    }

    const TWeakObjectPtr<AHCPlayerCharacter> WeakPlayer(Player);
    const TWeakObjectPtr<AHCDummyTarget> WeakHostile(Hostile);
    const TWeakObjectPtr<AHCDummyTarget> WeakAlly(Ally);
    FTimerManager& Timers = World->GetTimerManager();
    for (int32 Slot = 0; Slot < AbilitySlots; ++Slot)
    {
        const float UseTime = 1.0f + 1.5f * static_cast<float>(Slot);
        Timers.SetTimer(
            StepTimers[Slot], World,
            [WeakPlayer, Slot, WeakHostile, WeakAlly]()
            { RunAbilityDemoStep(WeakPlayer, Slot, WeakHostile, WeakAlly); },
            UseTime, false);
        const FString Picture = FString::Printf("ability_%d", Slot);
        // The name is captured by value, since the local is gone when the timer fires.
        Timers.SetTimer(ShotTimers[Slot], World, [Picture]() { TakeNamedScreenshot(Picture); }, UseTime + 0.25f,
                        false);
    }
}

FAutoConsoleCommandWithWorldAndArgs AbilityDemoCommand(
    TEXT("hc.AbilityDemo"), TEXT("hc.AbilityDemo: use the class abilities in the arena with screenshots"),
    FConsoleCommandWithWorldAndArgsDelegate::CreateStatic(&RunAbilityDemo));
}
