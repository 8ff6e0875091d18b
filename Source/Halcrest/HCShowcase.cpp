// hc.Showcase: the flight along the camera path, then the encounter with the player hovering before the boss,
// swaying, firing, switching weapons and using its abilities, driven once per frame from the core ticker.
#include "HCShowcase.h"

#include "Console/AutoConsole.h"
#include "Core/Log.h"
#include "Core/MathUtility.h"
#include "HCAbilityComponent.h"
#include "HCBotController.h"
#include "HCDemoSupport.h"
#include "HCDevCommandSupport.h"
#include "HCPlayerCharacter.h"
#include "HCVitalsComponent.h"
#include "HCWeaponComponent.h"
#include "Object/ObjectPtr.h"
#include "World/PlayerController.h"
#include "World/Ticker.h"
#include "World/World.h"

#include <cmath>

namespace
{
// All times in this timetable count from Run.StartTime, so the flight's 8 seconds are included:
// the first ability, at 17, comes 9 seconds into the fight.
constexpr float FlightSeconds = 8.0f;
constexpr float SceneSeconds = 200.0f;
constexpr float PlayerMaxHealth = 1400.0f;
constexpr float BotMaxHealth = 600.0f;
constexpr float SquadDpsPerMember = 120.0f;
const FVector BossPoint(2400.0, 0.0, 0.0);
const FVector AimPoint(2400.0, 0.0, 300.0);
constexpr double EyeHeightCm = 74.0;
// The sway: ±260 cm across the arena about (500, 750, 100), 5/9 radian per second (a period of about 11.3 s).
const FVector SwayCentre(500.0, 750.0, 100.0);
constexpr double SwayWidthCm = 260.0;
constexpr double SwayRadiansPerSecond = 0.5555556;
// While the second ability (the dash) has the character, between these times, the sway leaves it alone.
constexpr float DashStart = 28.0f;
constexpr float DashEnd = 30.0f;
constexpr float AbilityTimes[3] = {17.0f, 27.0f, 38.0f};
constexpr float SmgFrom = 22.0f;
constexpr float CannonFrom = 34.0f;

struct FShowcaseBot
{
    FVector Location;
    int32 Role;
    const char* Weapon;
};
const FShowcaseBot ShowcaseBots[] = {
    {FVector(300.0, -900.0, 100.0), 0, "rifle"},
    {FVector(100.0, 400.0, 100.0), 1, "smg"},
    {FVector(700.0, 1100.0, 100.0), 2, "rifle"},
    {FVector(-300.0, -500.0, 100.0), 0, "smg"},
};

// The turn from From to To the short way round, in (-180, 180].
double ShortTurn(double From, double To)
{
    // fmod keeps the sign of its first operand, so a negative remainder is lifted into [0, 360)
    // before the long way round is folded back. From 170 to -170: the difference is -340, lifted
    // to 20, and the turn is 20. From 10 to 350: 340 is over 180 and becomes -20.
    double Turn = std::fmod(To - From, 360.0);
    if (Turn < 0.0)
    {
        Turn += 360.0;
    }
    return Turn > 180.0 ? Turn - 360.0 : Turn;
}

// One run's progress; a new hc.Showcase resets it, and every showcase ticker still running follows it.
struct FShowcaseRun
{
    double StartTime = 0.0;
    // Ten seconds before time zero, which is more than the longest firing interval of 1 second, so
    // the first shot of a run never waits for the rate.
    double LastShotTime = -10.0;
    bool bDirectorSpawned = false;
    bool bAbilityUsed[3] = {false, false, false};
    // The stage last equipped. Stage 0 equips nothing: a run opens with the weapon the player
    // already holds.
    int32 WeaponStage = 0;
};
FShowcaseRun Run;

void SpawnShowcaseBot(UWorld* World, const FShowcaseBot& Bot)
{
    FActorSpawnParameters Parameters;
    // A bot appears even where its fixed point overlaps something; the timetable has no second try
    // for a spawn that was refused.
    Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
    AHCPlayerCharacter* Character =
        World->SpawnActor<AHCPlayerCharacter>(Bot.Location, FRotator::ZeroRotator, Parameters);
    if (Character == nullptr)
    {
        return;
    }
    SetMaxHealthAndRefill(Character->GetVitals(), BotMaxHealth);
    Character->EquipWeaponByName(FName(Bot.Weapon));
    if (AHCBotController* Controller = World->SpawnActor<AHCBotController>())
    {
        // Objective, role and team are filled in before Possess, so whatever possession sets off
        // finds them in place. Team 1 is also the team RunShowcase gives the player.
        Controller->ObjectivePoint = BossPoint;
        Controller->Role = Bot.Role;
        Controller->TeamId = 1;
        Controller->Possess(Character);
    }
}

int32 WeaponStageAt(float T)
{
    return T < SmgFrom ? 0 : (T < CannonFrom ? 1 : 2);
}

// One shot at the aim point when the weapon's rate allows it, or a reload once the magazine is empty.
void FireAtBoss(UWorld* World, AHCPlayerCharacter* Player, const FVector& Eye)
{
    UHCWeaponComponent* Weapon = Player->GetWeapon();
    // Seconds between shots: 600 rounds per minute give 60 / 600 = 0.1. The floor of 60 rounds
    // caps the wait at 1 second and keeps a rate of zero from dividing by zero.
    const double Interval = 60.0 / FMath::Max(static_cast<double>(Weapon->Definition.RoundsPerMinute), 60.0);
    const double Now = World->GetTimeSeconds();
    // Called once a frame, this fires at most one shot per frame, and the wait restarts from the
    // frame that fired. With an interval of 0.1 s and frames of 0.03 s, shots therefore come 0.12
    // s apart.
    if (Now - Run.LastShotTime < Interval || Weapon->IsReloading())
    {
        return;
    }
    if (Weapon->GetAmmo() >= 1)
    {
        // The outcome of the shot is not looked at: the interval starts again even if the weapon
        // turned it down.
        Weapon->TryServerShot(Eye, (AimPoint - Eye).GetSafeNormal(1.0e-8), false);
        Run.LastShotTime = Now;
    }
    else
    {
        Weapon->Reload();
    }
}

// The frame's step of the scene; false ends it.
bool ShowcaseStep(UWorld* World, const TWeakObjectPtr<AHCPlayerCharacter>& WeakPlayer)
{
    // The player can be destroyed between two frames. Returning false then takes the step off the
    // ticker.
    AHCPlayerCharacter* Player = WeakPlayer.Get();
    if (Player == nullptr || Player->IsActorBeingDestroyed())
    {
        return false;
    }
    const float T = static_cast<float>(World->GetTimeSeconds() - Run.StartTime);
    APlayerController* Controller = Player->GetController<APlayerController>();

    if (T < FlightSeconds)
    {
        // The flight spreads its 8 seconds evenly over the path's four segments, 2 seconds each;
        // at T = 4 Alpha is 0.5 and the view is exactly at the third key.
        const FHCCameraKey View = SampleCameraPath(GetShowcaseCameraPath(), T / FlightSeconds);
        // Placed anew each frame without a sweep, so nothing in the way stops the flight.
        Player->SetActorLocation(View.Location, false, nullptr, ETeleportType::TeleportPhysics);
        if (Controller != nullptr)
        {
            Controller->SetControlRotation(View.Rotation);
        }
        return true;
    }

    if (!Run.bDirectorSpawned)
    {
        // Set before the call, so the encounter is asked for once per run, whatever comes of it.
        Run.bDirectorSpawned = true;
        StartDemoEncounter(World, BossPoint, SquadDpsPerMember);
    }

    // Writing the location every frame would cancel the dash's own movement. The pause needs the
    // ability to have been triggered as well as the time window.
    if (!(Run.bAbilityUsed[1] && T > DashStart && T < DashEnd))
    {
        // The phase counts from the end of the flight, so the sway starts at sin(0) = 0, on
        // SwayCentre. That is also the location of the last camera key, so the handover shows no
        // jump; move one and the other must follow. About 2.8 s later the player is at the far
        // end, Y = 750 + 260 = 1010.
        const double Sway = SwayWidthCm * std::sin((T - FlightSeconds) * SwayRadiansPerSecond);
        Player->SetActorLocation(SwayCentre + FVector(0.0, Sway, 0.0), false, nullptr, ETeleportType::TeleportPhysics);
    }

    // Read after the sway has moved the player, so the view and the shot both start from this
    // frame's position.
    const FVector Eye = Player->GetActorLocation() + FVector(0.0, 0.0, EyeHeightCm);
    if (Controller != nullptr)
    {
        Controller->SetControlRotation((AimPoint - Eye).Rotation());
    }

    const int32 Stage = WeaponStageAt(T);
    // Acts on a change of stage only, so each weapon is equipped once and not on every frame. It
    // comes before FireAtBoss, so the frame of the switch already fires with the new weapon.
    if (Stage != Run.WeaponStage)
    {
        Run.WeaponStage = Stage;
        Player->EquipWeaponByName(FName(Stage == 1 ? "smg" : "cannon"));
    }

    FireAtBoss(World, Player, Eye);

    for (int32 Slot = 0; Slot < 3; ++Slot)
    {
        if (!Run.bAbilityUsed[Slot] && T >= AbilityTimes[Slot])
        {
            // Marked as used before the attempt and whatever its result: an ability that is
            // refused at its time is not tried again in this run.
            Run.bAbilityUsed[Slot] = true;
            Player->GetAbilities()->TryUseAbility(Slot);
        }
    }
    // Ending only stops the step; the bots, the encounter and the raised health stay as they are.
    return T < SceneSeconds;
}

void RunShowcase(const TArray<FString>& /*Args*/, UWorld* World)
{
    AHCPlayerCharacter* Player = GetFirstPlayerCharacter(World);
    if (Player == nullptr)
    {
        return;
    }
    Player->GetVitals()->TeamId = 1;
    SetMaxHealthAndRefill(Player->GetVitals(), PlayerMaxHealth);
    for (const FShowcaseBot& Bot : ShowcaseBots)
    {
        SpawnShowcaseBot(World, Bot);
    }

    // Reset before the ticker is added, so the first step already measures from the new start.
    Run = FShowcaseRun();
    Run.StartTime = World->GetTimeSeconds();
    // The step holds the player weakly, so the ticker does not keep a destroyed character alive;
    // ShowcaseStep checks it on each call.
    const TWeakObjectPtr<AHCPlayerCharacter> WeakPlayer(Player);
    // Owned by the world: the step is dropped with it.
    FTSTicker::GetCoreTicker().AddTicker(TEXT("HCShowcase"), 0.0f, World,
                                         [World, WeakPlayer](float) { return ShowcaseStep(World, WeakPlayer); });
    UE_LOG(LogTemp, Display, "HC_SHOWCASE started t=%.3f", World->GetTimeSeconds());
}

FAutoConsoleCommandWithWorldAndArgs ShowcaseCommand(
    TEXT("hc.Showcase"), TEXT("hc.Showcase: scripted flythrough and encounter for the presentation video"),
    FConsoleCommandWithWorldAndArgsDelegate::CreateStatic(&RunShowcase));
}

const TArray<FHCCameraKey>& GetShowcaseCameraPath()
{
    static const TArray<FHCCameraKey> Keys = {
        {FVector(-3700.0, -2200.0, 220.0), FRotator(-4.0, 25.0, 0.0)},
        {FVector(-1600.0, -1700.0, 260.0), FRotator(-6.0, 15.0, 0.0)},
        {FVector(700.0, -900.0, 230.0), FRotator(-3.0, 2.0, 0.0)},
        {FVector(1900.0, 1100.0, 210.0), FRotator(0.0, -22.0, 0.0)},
        {FVector(500.0, 750.0, 100.0), FRotator(0.0, -20.0, 0.0)},
    };
    return Keys;
}

FHCCameraKey SampleCameraPath(const TArray<FHCCameraKey>& Keys, float Alpha)
{
    if (Keys.Num() < 2)
    {
        return Keys.IsEmpty() ? FHCCameraKey() : Keys[0];
    }
    // Stopping short of 1 keeps Segment + 1 a valid index. With five keys, 0.9999 * 4 = 3.9996
    // gives segment 3 and ends on Keys[4]; a full 1 would give segment 4 and read Keys[5].
    const float Along = FMath::Clamp(Alpha, 0.0f, 0.9999f) * static_cast<float>(Keys.Num() - 1);
    const int32 Segment = static_cast<int32>(std::floor(Along));
    const float Fraction = Along - static_cast<float>(Segment);
    // Smoothstep: the speed is zero at both ends of a segment, so the view comes to rest at each
    // key. For Alpha 0.3 over five keys, Along is 1.2, Fraction 0.2 and Eased 0.04 * 2.6 = 0.104.
    const float Eased =
        Fraction < 0.0f ? 0.0f : (Fraction >= 1.0f ? 1.0f : Fraction * Fraction * (3.0f - 2.0f * Fraction));
    const FHCCameraKey& From = Keys[Segment];
    const FHCCameraKey& To = Keys[Segment + 1];
    FHCCameraKey View;
    View.Location = From.Location + (To.Location - From.Location) * Eased;
    // The eased turn is added to the starting angle without wrapping, so a result can pass 180:
    // from 170 towards -170 it ends at 190, the same direction.
    View.Rotation = FRotator(From.Rotation.Pitch + ShortTurn(From.Rotation.Pitch, To.Rotation.Pitch) * Eased,
                             From.Rotation.Yaw + ShortTurn(From.Rotation.Yaw, To.Rotation.Yaw) * Eased,
                             From.Rotation.Roll + ShortTurn(From.Rotation.Roll, To.Rotation.Roll) * Eased);
    return View;
}
