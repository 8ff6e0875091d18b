// The HUD's boss bar: which boss it reads, its reveal by aim, and its reset at a restart.
#include "HCHud.h"

#include "Collision/CollisionQueryParams.h"
#include "Collision/HitResult.h"
#include "HCBoss.h"
#include "HCHudModel.h"
#include "HCPlayerCharacter.h"
#include "World/ActorIterator.h"
#include "World/Controller.h"
#include "World/Engine.h"
#include "World/Font.h"
#include "World/World.h"

namespace
{
// Keeps one boss as the source of the bar and reveals that boss's bar once the player's aim line
// reaches it. The held boss stays until it is destroyed or the HUD is reset, and only then is the
// world searched for another. A reset remembers the dropped boss so that the search passes over it
// while it still exists in the world. Drawing is separate and uses only the frame's model, so
// holding a boss does not by itself show the bar.
constexpr double BossAimRangeCm = 8000.0;
constexpr double CharacterEyeRaiseCm = 64.0;
}

AHCBoss* AHCHud::GetBarBoss() const
{
    return BarBoss.Get();
}

void AHCHud::RefreshBossBar()
{
    if (BarBoss.Get() == nullptr)
    {
        for (TActorIterator<AHCBoss> It(GetWorld()); It; ++It)
        {
            // The loop runs on after a match, so with several eligible bosses the last one visited
            // is held.
            if (*It != StaleBoss.Get())
            {
                BarBoss = *It;
            }
        }
    }
    if (AHCBoss* Boss = BarBoss.Get(); Boss != nullptr && CanSeeBossInAim(Boss))
    {
        Boss->RevealBossBar();
    }
}

bool AHCHud::CanSeeBossInAim(const AHCBoss* Boss) const
{
    const UWorld* World = GetWorld();
    if (World == nullptr || Boss == nullptr)
    {
        return false;
    }
    FVector Location = FVector::ZeroVector;
    FRotator Rotation = FRotator::ZeroRotator;
    if (const AController* Controller = Cast<AController>(GetOwner()))
    {
        Controller->GetPlayerViewPoint(Location, Rotation);
    }
    AHCPlayerCharacter* Character = GetHudCharacter();
    // The location is still zero when no controller supplied a view, so the aim then starts 64 cm
    // above the character's origin and follows its facing.
    if (Location.IsNearlyZero(0.0001))
    {
        if (Character == nullptr)
        {
            return false;
        }
        Location = Character->GetActorLocation() + FVector(0.0, 0.0, CharacterEyeRaiseCm);
        Rotation = Character->GetActorForwardVector().Rotation();
    }
    // The character is ignored because the line can start inside its own body, which would
    // otherwise block it.
    FCollisionQueryParams Params(FName("HCBossAim"), false, Character);
    FHitResult Hit;
    const FVector End = Location + Rotation.Vector() * BossAimRangeCm;
    // Only the first blocking hit counts, so a boss behind a wall is not seen.
    return World->LineTraceSingleByChannel(Hit, Location, End, ECC_Visibility, Params) && Hit.GetActor() == Boss;
}

void AHCHud::ResetHud()
{
    // The boss must be copied before BarBoss is cleared, or the next refresh would find the same
    // one again.
    StaleBoss = BarBoss;
    BarBoss = nullptr;
}

void AHCHud::DrawBossBar(const FHCHudModel& Model)
{
    if (!Model.bBossBarVisible)
    {
        return;
    }
    const float U = HudScale;
    // Centres a bar of 900 units: on a 1920 by 1080 canvas it starts at 510.
    const float Left = (Width() - 900.0f * U) * 0.5f;
    DrawText(Model.BossName, TextColor, Left, 36.0f * U, GEngine->GetMediumFont(), 1.44f * U);
    DrawBar(Left, 68.0f * U, 900.0f * U, 20.0f * U, Model.BossFraction, BrightColor);
    DrawText(FString::Printf(TEXT("%3.0f%%"), Model.BossFraction * 100.0f), TextColor, Left + 914.0f * U, 64.0f * U,
             GEngine->GetMediumFont(), 1.28f * U);
}
