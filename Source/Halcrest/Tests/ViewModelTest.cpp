// The view model's kick, its settling, the projectile landing report that does not kick, and the reload pose.
#include "Automation/AutomationTest.h"
#include "HCCharacterVisual.h"
#include "HCPlayerCharacter.h"
#include "HCPlayerController.h"
#include "HCSessionScenarioActors.h"
#include "HCTestWorld.h"
#include "HCVisualScenarioActors.h"
#include "HCWeaponComponent.h"

#include <cmath>

// Reads the pose that the visual component holds after a number of world steps and compares it
// with rest or with a pose sampled just before. Shots are mostly faked by broadcasting the
// weapon's effect event, which reaches its listeners without firing a round; the reload at the end
// is a real one. The phases share one player, so the kick must have settled before the cannon and
// the reload are tried. Frame counts stand for time at 60 a second.
IMPLEMENT_SIMPLE_AUTOMATION_TEST(FHCViewModelTest, "Halcrest.Visual.ViewModel",
                                 EAutomationTestFlags::ApplicationContextMask | EAutomationTestFlags::ProductFilter)

namespace
{
// How far a pose turns things: the summed distance of each unit axis from where the pose's rotation takes it.
double RotationOffset(const FTransform& Pose)
{
    // No turn gives 0. A small turn of a radians about one main axis moves the other two by about
    // a each, so the sum is near 2a: 0.07 means about 0.035 radians, or 2 degrees.
    double Sum = 0.0;
    for (const FVector& Axis : {FVector::XAxisVector, FVector::YAxisVector, FVector::ZAxisVector})
    {
        Sum += (Pose.GetRotation().RotateVector(Axis) - Axis).Size();
    }
    return Sum;
}

double Translation(const FTransform& Pose)
{
    return Pose.GetTranslation().Size();
}
}

bool FHCViewModelTest::RunTest(const FString&)
{
    FHCTestWorld TestWorld = MakeTestWorld();
    AHCPlayerCharacter* Player = nullptr;
    FString Error;
    const AHCPlayerController* LocalPlayer = SpawnLocalTestPlayer(TestWorld, Player, Error);
    if (!TestNotNull(*FString::Printf(TEXT("the local player spawns %s"), *Error), LocalPlayer))
    {
        return false;
    }
    TestWorld.Step(5);
    UHCCharacterVisual* Visual = Player->FindComponentByClass<UHCCharacterVisual>();
    UHCWeaponComponent* Weapon = Player->GetWeapon();
    if (!TestNotNull(TEXT("the player has a visual"), Visual))
    {
        return false;
    }

    TestTrue(TEXT("the view pose starts at rest"),
             Translation(Visual->ViewModelPose) < 0.01 && RotationOffset(Visual->ViewModelPose) < 0.002);

    const FVector Origin = EyeShotOrigin(Player);
    // The end point lies just 60 cm from the eye; the cannon's report further down uses 2500 cm.
    Weapon->OnShotFx.Broadcast(Origin, Origin + FVector(60.0, 0.0, 0.0));
    TestWorld.Step(1);
    TestTrue(TEXT("the shot kicked the view model back"), Visual->ViewModelPose.GetTranslation().X < -0.1);
    // The turned X axis gains height when the nose of the weapon rises.
    TestTrue(TEXT("and pitched it up"),
             Visual->ViewModelPose.GetRotation().RotateVector(FVector::XAxisVector).Z > 0.0);

    TestWorld.Step(90);
    TestTrue(TEXT("the kick has settled within 1.5 s"),
             Translation(Visual->ViewModelPose) < 0.05 && RotationOffset(Visual->ViewModelPose) < 0.002);

    Player->EquipWeaponByName(FName("cannon"));
    TestWorld.Step(1);
    // Sampled one frame after the weapon change, so a steady offset left by the change is in both
    // poses and cancels out.
    const FTransform BeforeLanding = Visual->ViewModelPose;
    const FVector CannonOrigin = EyeShotOrigin(Player);
    Weapon->OnShotFx.Broadcast(CannonOrigin, CannonOrigin + FVector(2500.0, 0.0, 0.0));
    TestWorld.Step(1);
    const FTransform AfterLanding = Visual->ViewModelPose;
    TestTrue(TEXT("the cannon's landing report adds no kick"),
             (AfterLanding.GetTranslation() - BeforeLanding.GetTranslation()).Size() < 0.01 &&
                 std::abs(RotationOffset(AfterLanding) - RotationOffset(BeforeLanding)) < 0.001);

    Player->EquipWeaponByName(FName("rifle"));
    // Takes a round out first, so the reload starts on a magazine that is not full.
    FireServerShotAhead(Player);
    Weapon->Reload();
    TestWorld.Step(60);
    // Either a shift or a turn is enough, and both limits lie far above those used for rest.
    TestTrue(TEXT("mid-reload the weapon is off its rest pose"),
             Translation(Visual->ViewModelPose) > 0.5 || RotationOffset(Visual->ViewModelPose) > 0.07);

    // With the 60 frames before, this makes 150 frames, or 2.5 s, since the reload began.
    TestWorld.Step(90);
    TestTrue(TEXT("after the reload the weapon is back at rest"),
             Translation(Visual->ViewModelPose) < 0.05 && RotationOffset(Visual->ViewModelPose) < 0.002);

    TestWorld.DestroyTestWorld();
    return !HasAnyErrors();
}
