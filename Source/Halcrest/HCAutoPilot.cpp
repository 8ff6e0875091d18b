// The network-test autopilot: its gate, the shooting and solo steps, and the closing report.
#include "HCAutoPilot.h"

#include "Core/CoreGlobals.h"
#include "Core/Log.h"
#include "Core/PlatformMisc.h"
#include "Core/PlatformTime.h"
#include "HCDummyTarget.h"
#include "HCPlayerCharacter.h"
#include "HCVitalsComponent.h"
#include "HCWeaponComponent.h"
#include "Net/NetDriver.h"
#include "Net/WorldNetDriver.h"
#include "World/ActorIterator.h"
#include "World/Controller.h"
#include "World/PlayerState.h"
#include "World/World.h"

#include <algorithm>
#include <limits>

namespace
{
// Plays the local character without a human for a set time, then logs what was measured and asks
// the program to exit. Each tick passes the gate, notes the start once, adds up time and the range
// of X, and then does one thing: report, solo step or shooting step. The solo profile also runs
// with authority, while the other profiles drive only a client's own character. The shooting step
// takes the byte counts that the report later measures its rates from.
constexpr float ShootingStrafeFlipSeconds = 1.2f;
constexpr float SoloStrafeFlipSeconds = 1.5f;
constexpr float SoloStrafeScale = 0.6f;
constexpr float SoloTurnDegreesPerSecond = 220.0f;
constexpr float SoloAimRaiseCm = 30.0f;
constexpr float SoloSecondsPerWeapon = 8.0f;
const TCHAR* const SoloWeapons[] = {TEXT("rifle"), TEXT("smg"), TEXT("cannon")};

// An actor without vitals counts as alive, so it can still be picked as a target.
bool IsAlive(const UHCVitalsComponent* Vitals)
{
    return Vitals == nullptr || !Vitals->IsDead();
}

// The nearest actor of class T to Origin other than Self that passes IsAlive (the first found wins a tie).
template <typename T>
T* FindNearestLiving(const UWorld* World, const AActor* Self, const FVector& Origin)
{
    T* Nearest = nullptr;
    double NearestDistance = std::numeric_limits<float>::max();
    for (TActorIterator<T> It(World); It; ++It)
    {
        if (*It == Self || !IsAlive(It->GetVitals()))
        {
            continue;
        }
        const double Distance = FVector::Dist(Origin, It->GetActorLocation());
        if (Distance < NearestDistance)
        {
            NearestDistance = Distance;
            Nearest = *It;
        }
    }
    return Nearest;
}

// Current turned towards Desired by at most MaxStep degrees on each axis, the shorter way round.
FRotator TurnTowards(const FRotator& Current, const FRotator& Desired, float MaxStep)
{
    const auto Step = [MaxStep](double From, double To) {
        // Normalizing the difference picks the short way: from 170 to -170 the raw -340 becomes
        // 20, so a step of 5 leads to 175 and not back through 0.
        return From + std::clamp(FRotator::NormalizeAxis(To - From), -static_cast<double>(MaxStep),
                                 static_cast<double>(MaxStep));
    };
    return FRotator(Step(Current.Pitch, Desired.Pitch), Step(Current.Yaw, Desired.Yaw),
                    Step(Current.Roll, Desired.Roll));
}

// Per-second rate of a running byte total since its base, the difference taken on the low 32 bits.
float ByteRate(uint64 Total, uint32 Base, float SpanSeconds)
{
    // Unsigned subtraction survives a wrap: a base of 4294967290 and a total of 4294967306, whose
    // low word is 10, give 16. This holds while fewer than 2^32 bytes pass in the span.
    return static_cast<float>(static_cast<uint32>(Total) - Base) / SpanSeconds;
}
}

// Returns a reference to one shared object, so a change made through it reaches every autopilot.
// An empty AutoPilotProfile keeps them idle.
FHCAutoPilotSettings& GetAutoPilotSettings()
{
    static FHCAutoPilotSettings Settings;
    return Settings;
}

UHCAutoPilot::UHCAutoPilot()
{
    PrimaryComponentTick.bCanEverTick = true;
}

void UHCAutoPilot::TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction)
{
    Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
    AHCPlayerCharacter* Character = Cast<AHCPlayerCharacter>(GetOwner());
    const FHCAutoPilotSettings& Settings = GetAutoPilotSettings();
    // On a client the other players' characters fail the local control test, so only its own one
    // is driven.
    if (Character == nullptr || Settings.AutoPilotProfile.IsEmpty() || !Character->IsLocallyControlled())
    {
        return;
    }
    const bool bSolo = Settings.AutoPilotProfile.Equals(TEXT("solo"), ESearchCase::IgnoreCase);
    if ((Character->HasAuthority() && !bSolo) || bReported)
    {
        return;
    }
    if (!bStarted)
    {
        bStarted = true;
        // Wall time starts at the first driven frame, as does ElapsedSeconds, so the report can
        // set the two side by side; they part when game time runs slower than real time.
        StartWallSeconds = FPlatformTime::Seconds();
        UE_LOG(LogTemp, Display, TEXT("HC_AUTOPILOT started profile=%s seconds=%.0f lag_ms=%.0f"),
               *Settings.AutoPilotProfile, Settings.AutoPilotSeconds, Settings.AutoPilotLagMs);
    }
    ElapsedSeconds += DeltaTime;
    const float X = static_cast<float>(Character->GetActorLocation().X);
    MinX = std::min(MinX, X);
    MaxX = std::max(MaxX, X);
    // The frame that reaches the limit only reports, and bReported stops all later ones at the
    // gate.
    if (ElapsedSeconds >= Settings.AutoPilotSeconds)
    {
        ReportNetTest();
    }
    else if (bSolo)
    {
        DriveSoloAutoPilot(DeltaTime);
    }
    else
    {
        DriveShootingAutoPilot(DeltaTime, Settings.AutoPilotProfile);
    }
}

void UHCAutoPilot::DriveShootingAutoPilot(float DeltaSeconds, const FString& Profile)
{
    AHCPlayerCharacter* Character = CastChecked<AHCPlayerCharacter>(GetOwner());
    const AHCPlayerCharacter* Target =
        FindNearestLiving<AHCPlayerCharacter>(GetWorld(), Character, Character->GetActorLocation());
    if (Target != nullptr)
    {
        if (AController* Controller = Character->GetController())
        {
            // Snaps straight to the target each frame, unlike the limited turn of the solo step.
            Controller->SetControlRotation(
                (Target->GetActorLocation() - Character->GetPawnViewLocation()).Rotation());
        }
    }
    // Called with false too, so firing stops when nobody living is left.
    Character->SetFiring(Target != nullptr);

    // The prefix test takes both strafe and strafe_rev; a profile without it shoots from where it
    // stands.
    if (Profile.StartsWith(TEXT("strafe"), ESearchCase::IgnoreCase))
    {
        if (!bStrafeSignSet)
        {
            // Chosen once, because the sign flips later on and setting it every frame would undo
            // that. The two profiles begin with opposite signs.
            StrafeSign = Profile.Equals(TEXT("strafe_rev"), ESearchCase::IgnoreCase) ? -1.0f : 1.0f;
            bStrafeSignSet = true;
        }
        StrafeTimer -= DeltaSeconds;
        if (StrafeTimer <= 0.0f)
        {
            StrafeSign = -StrafeSign;
            StrafeTimer = ShootingStrafeFlipSeconds;
        }
        // Moves along the world X axis, not the character's right, so the strafe shows in the X
        // range of the report.
        Character->AddMovementInput(FVector(1.0, 0.0, 0.0), StrafeSign);
    }

    // Taken once, on the first shooting frame that finds a net driver, so traffic from before it
    // does not count towards the rates.
    if (!bNetBaseTaken)
    {
        if (const UNetDriver* Driver = GetWorldNetDriver(GetWorld()))
        {
            bNetBaseTaken = true;
            BaseInBytes = static_cast<uint32>(Driver->GetStatistics().BytesIn);
            BaseOutBytes = static_cast<uint32>(Driver->GetStatistics().BytesOut);
            BaseSeconds = ElapsedSeconds;
        }
    }
}

void UHCAutoPilot::DriveSoloAutoPilot(float DeltaSeconds)
{
    AHCPlayerCharacter* Character = CastChecked<AHCPlayerCharacter>(GetOwner());
    // Eight seconds per weapon in a 24 s cycle: at 17 s the division gives 2, the cannon, and at
    // 24 s it is back to 0, the rifle.
    const int32 Slot = static_cast<int32>(ElapsedSeconds / SoloSecondsPerWeapon) % 3;
    // Equips only when the slot changes; otherwise the weapon would be equipped anew on every
    // frame.
    if (Slot != LastWeaponIndex)
    {
        LastWeaponIndex = Slot;
        Character->EquipWeaponByName(FName(SoloWeapons[Slot]));
    }

    const AHCDummyTarget* Target =
        FindNearestLiving<AHCDummyTarget>(GetWorld(), Character, Character->GetActorLocation());
    if (Target != nullptr)
    {
        const FVector AimPoint = Target->GetActorLocation() + FVector(0.0, 0.0, SoloAimRaiseCm);
        const FRotator Desired = (AimPoint - Character->GetPawnViewLocation()).Rotation();
        if (AController* Controller = Character->GetController())
        {
            // The step scales with frame time, so the turning speed does not depend on frame rate:
            // at 60 frames a second it is at most about 3.7 degrees a frame.
            Controller->SetControlRotation(TurnTowards(Controller->GetControlRotation(), Desired,
                                                       SoloTurnDegreesPerSecond * DeltaSeconds));
        }
        Character->SetFiring(true);
    }

    StrafeTimer -= DeltaSeconds;
    if (StrafeTimer <= 0.0f)
    {
        StrafeSign = -StrafeSign;
        StrafeTimer = SoloStrafeFlipSeconds;
    }
    // Strafes relative to the character's facing, with the world Y axis as the fallback when there
    // is no root.
    const FVector Right = Character->GetRootComponent() != nullptr ? Character->GetActorRightVector()
                                                                   : FVector(0.0, 1.0, 0.0);
    Character->AddMovementInput(Right, StrafeSign * SoloStrafeScale);
}

void UHCAutoPilot::ReportNetTest()
{
    // Set before anything else, since the exit request at the end does not stop the program at
    // once and further ticks may follow.
    bReported = true;
    const AHCPlayerCharacter* Character = CastChecked<AHCPlayerCharacter>(GetOwner());
    const FHCAutoPilotSettings& Settings = GetAutoPilotSettings();
    float InRate = 0.0f;
    float OutRate = 0.0f;
    if (const UNetDriver* Driver = GetWorldNetDriver(GetWorld()))
    {
        // The floor keeps the rates from dividing by zero when the base was taken in this same
        // instant.
        const float Span = std::max(ElapsedSeconds - BaseSeconds, 0.001f);
        InRate = ByteRate(Driver->GetStatistics().BytesIn, BaseInBytes, Span);
        OutRate = ByteRate(Driver->GetStatistics().BytesOut, BaseOutBytes, Span);
    }
    const APlayerState* PlayerState = Character->GetPlayerState();
    // -1 marks a missing player state, so it cannot be mistaken for a real ping of 0.
    const float PingMs = PlayerState != nullptr ? PlayerState->GetPingInMilliseconds() : -1.0f;
    const UHCWeaponComponent* Weapon = Character->GetWeapon();
    const int32 ShotsSent = Weapon != nullptr ? Weapon->LocalShots : 0;
    const int32 PredictedHits = Weapon != nullptr ? Weapon->PredictedHits : 0;
    const int32 ConfirmedHits = Weapon != nullptr ? Weapon->ClientHits : 0;

    UE_LOG(LogTemp, Display, TEXT("HC_NETTEST_MOVE own_x_range=%.0f..%.0f ping_ms=%.0f"), MinX, MaxX, PingMs);
    UE_LOG(LogTemp, Display, TEXT("HC_NETTEST_TIME game_seconds=%.1f wall_seconds=%.1f frames=%llu"),
           ElapsedSeconds, FPlatformTime::Seconds() - StartWallSeconds, static_cast<unsigned long long>(GFrameCounter));
    UE_LOG(LogTemp, Display,
           TEXT("HC_NETTEST_CLIENT profile=%s lag_ms=%.0f shots_sent=%d predicted_hits=%d confirmed_hits=%d "
                "in_bytes_per_s=%.0f out_bytes_per_s=%.0f"),
           *Settings.AutoPilotProfile, Settings.AutoPilotLagMs, ShotsSent, PredictedHits, ConfirmedHits, InRate,
           OutRate);
    // False asks for an orderly shutdown instead of ending the process on the spot.
    FPlatformMisc::RequestExit(false);
}
