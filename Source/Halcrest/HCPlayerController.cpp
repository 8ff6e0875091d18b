// The human's controller: its input set-up, the status line after each possession, and the scripted self-test.
#include "HCPlayerController.h"

#include "Core/CommandLine.h"
#include "Core/Log.h"
#include "Core/Parse.h"
#include "HCPlayerCharacter.h"
#include "HCWeaponComponent.h"
#include "Input/EnhancedInputSubsystem.h"
#include "Input/EnhancedPlayerInput.h"
#include "Input/InputMappingContext.h"
#include "Input/WindowInput.h"
#include "World/InputMode.h"
#include "World/LocalPlayer.h"
#include "World/World.h"

namespace
{
// Delay of the second status line. The timer does not loop, so each possession logs one line at
// once and one about 2 s later.
constexpr float StatusRepeatSeconds = 2.0f;
// The self-test is a chain of one-shot timers, each step starting the next: 3 s of delay, 1 s of
// walking, 0.5 s of fire and 0.25 s of reload put the verdict about 4.75 s after possession.
constexpr float SelfTestDelaySeconds = 3.0f;
constexpr float SelfTestWalkSeconds = 1.0f;
constexpr float SelfTestFireSeconds = 0.5f;
constexpr float SelfTestReloadSeconds = 0.25f;
constexpr float SelfTestMinWalkCm = 100.0f;
}

AHCPlayerController::AHCPlayerController()
{
    // Has to be set before InitInputSystem creates PlayerInput from it, hence in the constructor.
    OverridePlayerInputClass = UEnhancedPlayerInput::StaticClass();
    bShowMouseCursor = false;
}

void AHCPlayerController::BeginPlay()
{
    Super::BeginPlay();
    // BeginPlay and OnPossess both make this check, so whichever runs first creates the input and
    // the other leaves it alone.
    if (PlayerInput == nullptr)
    {
        InitInputSystem();
    }
    ApplyGameInputMode();
}

void AHCPlayerController::OnPossess(APawn* InPawn)
{
    Super::OnPossess(InPawn);
    if (PlayerInput == nullptr)
    {
        InitInputSystem();
    }
    ApplyGameInputMode();
    LogInputStatus();
    FTimerManager& Timers = GetWorld()->GetTimerManager();
    Timers.SetTimer(StatusTimer, this, &AHCPlayerController::LogInputStatus, StatusRepeatSeconds, false);
    if (FParse::Param(FCommandLine::Get(), TEXT("HCInputSelfTest")))
    {
        // SelfTestTimer is shared by the whole chain, so a new possession replaces a step still
        // pending and starts the test over.
        Timers.SetTimer(SelfTestTimer, this, &AHCPlayerController::BeginInputSelfTest, SelfTestDelaySeconds, false);
    }
}

void AHCPlayerController::ApplyGameInputMode()
{
    // Recorded even without a window, so a windowless run can still show that the mode was asked
    // for while bMouseCaptured stays false.
    bGameInputRequested = true;
    if (FWindowInput::HasWindow())
    {
        SetInputMode(FInputModeGameOnly());
        bMouseCaptured = true;
    }
}

void AHCPlayerController::LogInputStatus()
{
    const APawn* ControlledPawn = GetPawn();
    const AHCPlayerCharacter* Character = Cast<AHCPlayerCharacter>(ControlledPawn);
    // A pawn that is missing or of another class leaves Mapping null, and the line then reports
    // enhanced, mapping and keys_bound as 0 instead of failing.
    const UInputMappingContext* Mapping = Character != nullptr ? Character->GetDefaultMapping() : nullptr;
    bool bMappingActive = false;
    if (ULocalPlayer* LocalPlayer = GetLocalPlayer(); LocalPlayer != nullptr && Mapping != nullptr)
    {
        const UEnhancedInputLocalPlayerSubsystem* Subsystem =
            LocalPlayer->GetSubsystem<UEnhancedInputLocalPlayerSubsystem>();
        bMappingActive = Subsystem != nullptr && Subsystem->HasMappingContext(Mapping);
    }
    UE_LOG(LogTemp, Display, TEXT("HC_INPUT pawn=%s enhanced=%d mapping=%d mouse_captured=%d keys_bound=%d"),
           ControlledPawn != nullptr ? *ControlledPawn->GetName() : TEXT("none"),
           Character != nullptr && Character->bInputBound ? 1 : 0, bMappingActive ? 1 : 0, bMouseCaptured ? 1 : 0,
           Mapping != nullptr ? Mapping->GetMappings().Num() : 0);
}

void AHCPlayerController::FeedKey(const FKey& Key, EInputEvent Event)
{
    InputKey(Key, Event, 1.0f, false);
}

// Clears the last run's results and notes the position and ammo before W goes down, since the
// later steps measure against them. W stays held until SelfTestAfterWalk releases it.
void AHCPlayerController::BeginInputSelfTest()
{
    SelfTestVerdict.Empty();
    SelfTestMovedCm = 0.0f;
    SelfTestShots = 0;
    bSelfTestReloading = false;
    const APawn* ControlledPawn = GetPawn();
    SelfTestStart = ControlledPawn != nullptr ? ControlledPawn->GetActorLocation() : FVector::ZeroVector;
    const AHCPlayerCharacter* Character = Cast<AHCPlayerCharacter>(ControlledPawn);
    const UHCWeaponComponent* Weapon = Character != nullptr ? Character->GetWeapon() : nullptr;
    SelfTestStartAmmo = Weapon != nullptr ? Weapon->GetAmmo() : 0;
    FeedKey(EKeys::W, IE_Pressed);
    GetWorld()->GetTimerManager().SetTimer(SelfTestTimer, this, &AHCPlayerController::SelfTestAfterWalk,
                                           SelfTestWalkSeconds, false);
}

void AHCPlayerController::SelfTestAfterWalk()
{
    FeedKey(EKeys::W, IE_Released);
    if (const APawn* ControlledPawn = GetPawn())
    {
        // Horizontal distance only, so falling or being lifted does not count as walking. Without
        // a pawn it keeps the 0 set at the start.
        SelfTestMovedCm = static_cast<float>(FVector::Dist2D(SelfTestStart, ControlledPawn->GetActorLocation()));
    }
    FeedKey(EKeys::LeftMouseButton, IE_Pressed);
    GetWorld()->GetTimerManager().SetTimer(SelfTestTimer, this, &AHCPlayerController::SelfTestAfterFire,
                                           SelfTestFireSeconds, false);
}

void AHCPlayerController::SelfTestAfterFire()
{
    FeedKey(EKeys::LeftMouseButton, IE_Released);
    const AHCPlayerCharacter* Character = Cast<AHCPlayerCharacter>(GetPawn());
    const UHCWeaponComponent* Weapon = Character != nullptr ? Character->GetWeapon() : nullptr;
    // Shots are counted as ammo spent since the test began: 30 before and 26 now gives 4. Should
    // the ammo have risen, the count is held at 0.
    SelfTestShots = Weapon != nullptr ? FMath::Max(0, SelfTestStartAmmo - Weapon->GetAmmo()) : 0;
    // A tap is enough for the reload. The verdict looks 0.25 s later and needs the reload still in
    // progress; one already over by then reads as none.
    FeedKey(EKeys::R, IE_Pressed);
    FeedKey(EKeys::R, IE_Released);
    GetWorld()->GetTimerManager().SetTimer(SelfTestTimer, this, &AHCPlayerController::SelfTestVerdictStep,
                                           SelfTestReloadSeconds, false);
}

void AHCPlayerController::SelfTestVerdictStep()
{
    const AHCPlayerCharacter* Character = Cast<AHCPlayerCharacter>(GetPawn());
    const UHCWeaponComponent* Weapon = Character != nullptr ? Character->GetWeapon() : nullptr;
    bSelfTestReloading = Weapon != nullptr && Weapon->IsReloading();
    // All three parts must succeed, and the walk must exceed the minimum: exactly 100 cm fails.
    const bool bPass = SelfTestMovedCm > SelfTestMinWalkCm && SelfTestShots > 0 && bSelfTestReloading;
    // The distance is rounded for the text only, while the verdict uses the exact value: 99.7 cm
    // prints as 100 and still fails.
    SelfTestVerdict = FString::Printf(TEXT("HC_INPUT_SELFTEST moved_cm=%d shots=%d reload=%d verdict=%s"),
                                      FMath::FloorToInt(SelfTestMovedCm + 0.5f), SelfTestShots,
                                      bSelfTestReloading ? 1 : 0, bPass ? TEXT("pass") : TEXT("fail"));
    UE_LOG(LogTemp, Display, TEXT("%s"), *SelfTestVerdict);
    if (FParse::Param(FCommandLine::Get(), TEXT("HCInputSelfTestQuit")))
    {
        bQuitAfterSelfTest = true;
    }
}
