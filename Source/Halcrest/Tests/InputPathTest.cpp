// The real keyboard-and-mouse path: keys fed to the player controller move, fire, reload, jump and look, and the
// controller's self-test walks, shoots and reloads by itself.
#include "Automation/AutomationTest.h"
#include "HCGameMode.h"
#include "HCPlayerCharacter.h"
#include "HCPlayerController.h"
#include "HCSessionScenarioActors.h"
#include "HCTestWorld.h"
#include "HCWeaponComponent.h"
#include "Input/EnhancedInputSubsystem.h"
#include "Input/InputMappingContext.h"
#include "Movement/CharacterMovementComponent.h"
#include "World/Engine.h"
#include "World/GameInstance.h"
#include "World/LocalPlayer.h"
#include "World/PlayerCameraManager.h"
#include "World/World.h"

namespace
{
// Drives a locally controlled player with injected key and axis events and reads the result back
// from the pawn, its weapon and the control rotation. Input only takes effect as the test world
// steps, so each check follows the same order: send the event, step some frames, then measure. The
// first test sends the keys itself, and its sections share one pawn, so the position and ammo left
// by one section carry into the next. The second test only starts the controller's own self-test
// and reads the verdict text it leaves behind.
constexpr auto ScenarioFlags = EAutomationTestFlags::ApplicationContextMask | EAutomationTestFlags::ProductFilter;

// Answers false when any link is absent: the local player, its Enhanced Input subsystem or the
// pawn's default mapping. Controller and Pawn themselves are dereferenced unchecked, so callers
// must pass valid pointers.
bool IsMappingActive(const AHCPlayerController* Controller, const AHCPlayerCharacter* Pawn)
{
    ULocalPlayer* LocalPlayer = Controller->GetLocalPlayer();
    const UEnhancedInputLocalPlayerSubsystem* Subsystem =
        LocalPlayer != nullptr ? LocalPlayer->GetSubsystem<UEnhancedInputLocalPlayerSubsystem>() : nullptr;
    return Subsystem != nullptr && Pawn->GetDefaultMapping() != nullptr &&
           Subsystem->HasMappingContext(Pawn->GetDefaultMapping());
}
}

// Checks the setup first (local player, bindings, mapping, input mode), because a key that does
// nothing is easier to explain once those have passed. Movement, firing, reloading, jumping and
// looking follow on the same pawn.
IMPLEMENT_SIMPLE_AUTOMATION_TEST(FHCInputKeyPathTest, "Halcrest.Input.KeyPath", ScenarioFlags)

bool FHCInputKeyPathTest::RunTest(const FString&)
{
    FHCTestWorld TestWorld = MakeTestWorld();
    AHCPlayerCharacter* Pawn = nullptr;
    FString Error;
    AHCPlayerController* Controller = SpawnLocalTestPlayer(TestWorld, Pawn, Error);
    // Error is filled by the spawn helper and goes into the check's label, so a failed spawn
    // reports its reason. Pawn is only used past this point, once the controller is known to
    // exist.
    if (!TestNotNull(*FString::Printf(TEXT("the world can host a local player (%s)"), *Error), Controller))
    {
        return false;
    }
    TestWorld.Step(2);
    ULocalPlayer* LocalPlayer = Controller->GetLocalPlayer();
    TestTrue(TEXT("the controller belongs to a local player"), LocalPlayer != nullptr);
    TestTrue(TEXT("and the local player controls it"),
             LocalPlayer != nullptr && LocalPlayer->PlayerController.Get() == Controller);
    TestTrue(TEXT("the pawn's bindings sit on an Enhanced input component"), Pawn->bInputBound);
    TestTrue(TEXT("the default mapping is applied to the local player"), IsMappingActive(Controller, Pawn));
    // Needs at least 20 key mappings in the context. This counts mappings, not handlers, so
    // several keys for one action each add to the number.
    TestTrue(TEXT("the pawn bound its action handlers"),
             Pawn->GetDefaultMapping() != nullptr && Pawn->GetDefaultMapping()->GetMappings().Num() > 19);
    TestTrue(TEXT("the controller gives the game all the input"), Controller->bGameInputRequested);
    TestFalse(TEXT("and hides the cursor"), Controller->bShowMouseCursor);
    // The class default object holds the configured classes, so they can be read without spawning
    // a game mode.
    const AHCGameMode* Defaults = AHCGameMode::StaticClass()->GetDefaultObject<AHCGameMode>();
    TestTrue(TEXT("the game mode gives a player the Halcrest controller"),
             Defaults->PlayerControllerClass.Get() == AHCPlayerController::StaticClass());
    TestTrue(TEXT("and the player character as its pawn"),
             Defaults->DefaultPawnClass.Get() == AHCPlayerCharacter::StaticClass());
    TestNotNull(TEXT("the controller has a camera to look through"), Controller->PlayerCameraManager.Get());

    const FVector Start = Pawn->GetActorLocation();
    // Returns how far the pawn moved while Key was held. Each call first teleports back to Start,
    // so the result doesn't depend on the key tried before it. The five frames after the release
    // let the key-up be processed before the position is read, and any slide in that time counts
    // towards the distance.
    auto HoldKey = [&](const FKey& Key, int32 Frames) {
        Pawn->SetActorLocation(Start, false, nullptr, ETeleportType::TeleportPhysics);
        Controller->InputKey(Key, IE_Pressed, 1.0f, false);
        TestWorld.Step(Frames);
        Controller->InputKey(Key, IE_Released, 1.0f, false);
        TestWorld.Step(5);
        return Pawn->GetActorLocation() - Start;
    };
    const FVector Forward = HoldKey(EKeys::W, 60);
    TestTrue(TEXT("W moves the player (cm)"), Forward.Size2D() > 100.0);
    // Both vectors have unit length, so the dot product is the cosine of the angle between them;
    // above 0.9 means within about 25 degrees of the facing direction.
    TestTrue(TEXT("and forward, along the way it faces"),
             FVector::DotProduct(Forward.GetSafeNormal(), Pawn->GetActorForwardVector()) > 0.9);
    // Here the offset is not normalised, so the dot product is the distance in cm along the pawn's
    // right vector. Its sign tells right from left: D must exceed 50 and A must fall below -50.
    TestTrue(TEXT("D moves the player right"),
             FVector::DotProduct(HoldKey(EKeys::D, 30), Pawn->GetActorRightVector()) > 50.0);
    TestTrue(TEXT("A moves the player left"),
             FVector::DotProduct(HoldKey(EKeys::A, 30), Pawn->GetActorRightVector()) < -50.0);
    Pawn->SetActorLocation(Start, false, nullptr, ETeleportType::TeleportPhysics);

    UHCWeaponComponent* Weapon = Pawn->GetWeapon();
    // Kept as the reference for both later ammo checks: firing must drop below it and the reload
    // must return to it.
    const int32 FullMagazine = Weapon->GetAmmo();
    TestEqual(TEXT("the magazine starts full"), FullMagazine, Weapon->Definition.MagazineSize);
    // The button stays down for 30 frames, and the check asks only for fewer rounds than before,
    // so it doesn't depend on the fire rate. The spent rounds also give the later full-magazine
    // check something to prove.
    Controller->InputKey(EKeys::LeftMouseButton, IE_Pressed, 1.0f, false);
    TestWorld.Step(30);
    Controller->InputKey(EKeys::LeftMouseButton, IE_Released, 1.0f, false);
    TestWorld.Step(2);
    TestTrue(TEXT("the left mouse button fires (rounds left the magazine)"), Weapon->GetAmmo() < FullMagazine);
    TestFalse(TEXT("the weapon is not reloading yet"), Weapon->IsReloading());
    // The reload is checked after two frames, while it should still be running; the 150 frames
    // after the release then give it time to finish. A reload time longer than that wait would
    // fail the next two checks.
    Controller->InputKey(EKeys::R, IE_Pressed, 1.0f, false);
    TestWorld.Step(2);
    TestTrue(TEXT("R starts a reload"), Weapon->IsReloading());
    Controller->InputKey(EKeys::R, IE_Released, 1.0f, false);
    TestWorld.Step(150);
    TestFalse(TEXT("and the reload finishes"), Weapon->IsReloading());
    TestEqual(TEXT("with a full magazine"), Weapon->GetAmmo(), FullMagazine);

    // Measured just before the jump, after the long reload wait, so the pawn has had time to
    // settle after its last teleport. The jump must then rise more than 20 cm above this height
    // within 20 frames.
    const double GroundHeight = Pawn->GetActorLocation().Z;
    Controller->InputKey(EKeys::SpaceBar, IE_Pressed, 1.0f, false);
    TestWorld.Step(20);
    TestTrue(TEXT("SpaceBar lifts the player off the floor"), Pawn->GetActorLocation().Z > GroundHeight + 20.0);
    Controller->InputKey(EKeys::SpaceBar, IE_Released, 1.0f, false);
    UCharacterMovementComponent* Movement = Pawn->GetCharacterMovement();
    // Ends on the first frame the pawn is grounded. The 180-frame cap turns a player who never
    // lands into a failed check instead of an endless loop.
    for (int32 Frame = 0; Frame < 180 && !Movement->IsMovingOnGround(); ++Frame)
    {
        TestWorld.Step();
    }
    TestTrue(TEXT("and lands again"), Movement->IsMovingOnGround());

    const FRotator Before = Controller->GetControlRotation();
    // Mouse movement is sent as axis events carrying an amount, with no release to follow. The
    // checks below use a tiny threshold and absolute differences, so they prove that yaw and pitch
    // respond but say nothing about direction or sensitivity.
    Controller->InputKey(EKeys::MouseX, IE_Axis, 4.0f, false);
    Controller->InputKey(EKeys::MouseY, IE_Axis, 4.0f, false);
    TestWorld.Step(2);
    const FRotator After = Controller->GetControlRotation();
    TestTrue(TEXT("the mouse changes where the player looks (yaw)"), FMath::Abs(After.Yaw - Before.Yaw) > 1e-8);
    TestTrue(TEXT("on either axis (pitch moves too)"), FMath::Abs(After.Pitch - Before.Pitch) > 1e-8);
    TestWorld.DestroyTestWorld();
    return true;
}

// No keys are sent from here: after BeginInputSelfTest the test only steps the world. The 240
// frames are the time limit for the whole pass, so a longer self-test sequence needs a larger
// number.
IMPLEMENT_SIMPLE_AUTOMATION_TEST(FHCInputSelfTestTest, "Halcrest.Input.SelfTest", ScenarioFlags)

bool FHCInputSelfTestTest::RunTest(const FString&)
{
    FHCTestWorld TestWorld = MakeTestWorld();
    AHCPlayerCharacter* Pawn = nullptr;
    FString Error;
    AHCPlayerController* Controller = SpawnLocalTestPlayer(TestWorld, Pawn, Error);
    if (!TestNotNull(*FString::Printf(TEXT("the world can host a local player (%s)"), *Error), Controller))
    {
        return false;
    }
    TestWorld.Step(2);
    Controller->BeginInputSelfTest();
    // An empty verdict right after the start shows that the text found later was written during
    // the stepped frames.
    TestEqual(TEXT("no verdict line while the pass is still running"), Controller->SelfTestVerdict.Len(), 0);
    TestWorld.Step(240);
    const FString& Verdict = Controller->SelfTestVerdict;
    TestTrue(TEXT("the self-test finished and logged its line"), Verdict.Contains(TEXT("HC_INPUT_SELFTEST")));
    TestTrue(*FString::Printf(TEXT("the verdict is pass (%s)"), *Verdict), Verdict.Contains(TEXT("verdict=pass")));
    // The reload must be reported as 1, while for shots and distance only the presence of the
    // field is checked. Renaming a field in the verdict line breaks this check.
    TestTrue(*FString::Printf(TEXT("it walked, shot and reloaded (%s)"), *Verdict),
             Verdict.Contains(TEXT("reload=1")) && Verdict.Contains(TEXT("shots=")) &&
                 Verdict.Contains(TEXT("moved_cm=")));
    TestWorld.DestroyTestWorld();
    return true;
}
