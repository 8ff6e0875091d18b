// The body's clips follow velocity, hits, reloads and death; both weapons answer a muzzle point.
#include "Automation/AutomationTest.h"
#include "HCCharacterVisual.h"
#include "HCPlayerCharacter.h"
#include "HCTestWorld.h"
#include "HCVisualScenarioActors.h"
#include "HCVitalsComponent.h"
#include "HCWeaponComponent.h"
#include "HCWeaponScenarioActors.h"
#include "Movement/CharacterMovementComponent.h"

// Puts one player through movement, a hit, a reload and death, and after a few frames of each
// reads the name of the clip the visual component is playing. The muzzle checks come early, while
// the player still stands idle. Order matters: the hit reaction and the reload need time to run
// out before the next cause is applied, and the lethal damage has to come last.
IMPLEMENT_SIMPLE_AUTOMATION_TEST(FHCCharacterVisualTest, "Halcrest.Visual.CharacterClips",
                                 EAutomationTestFlags::ApplicationContextMask | EAutomationTestFlags::ProductFilter)

namespace
{
// Three frames, each starting with the movement's velocity set to Velocity.
void MoveForThreeFrames(FHCTestWorld& TestWorld, AHCPlayerCharacter* Player, const FVector& Velocity)
{
    // The velocity is written again before each step because the movement component slows a
    // character that has no input, and one write would fade before the clip is read.
    for (int32 Frame = 0; Frame < 3; ++Frame)
    {
        Player->GetCharacterMovement()->Velocity = Velocity;
        TestWorld.Step(1);
    }
}
}

bool FHCCharacterVisualTest::RunTest(const FString&)
{
    FHCTestWorld TestWorld = MakeTestWorld();
    AHCPlayerCharacter* Player = SpawnPlayerAt(TestWorld, FVector(0.0, 0.0, 95.0));
    if (!TestNotNull(TEXT("the player spawns"), Player))
    {
        return false;
    }
    TestWorld.Step(10);
    UHCCharacterVisual* Visual = Player->FindComponentByClass<UHCCharacterVisual>();
    if (!TestNotNull(TEXT("the player has a visual"), Visual))
    {
        return false;
    }

    TestNotNull(TEXT("the mannequin loaded"), Visual->GetBody());
    TestEqual(TEXT("standing still plays the idle"), Visual->CurrentClipAsset, TEXT("MF_Rifle_Idle_ADS"));

    FVector ViewMuzzle;
    FVector HandMuzzle;
    // True asks for the view model's muzzle, false for that of the weapon in the hand.
    TestTrue(TEXT("the view model has a muzzle"), Visual->GetMuzzleLocation(true, ViewMuzzle));
    TestTrue(TEXT("so has the weapon in the hand"), Visual->GetMuzzleLocation(false, HandMuzzle));

    FVector Eye;
    FRotator EyeRotation;
    Player->GetActorEyesViewPoint(Eye, EyeRotation);
    const USceneComponent* Root = Player->GetRootComponent();
    const FVector Forward = Root != nullptr ? Root->GetForwardVector() : FVector(1.0, 0.0, 0.0);
    const FVector Right = Root != nullptr ? Root->GetRightVector() : FVector(0.0, 1.0, 0.0);
    const FVector FromEye = ViewMuzzle - Eye;
    // The dot products measure how far the muzzle lies along the forward and right directions,
    // over 30 and over 5 units. Height is compared on the world's Z axis.
    TestTrue(TEXT("the view model's muzzle is ahead of the eye, to the right and below it (it is low on the screen)"),
             (FromEye | Forward) > 30.0 && (FromEye | Right) > 5.0 && ViewMuzzle.Z < Eye.Z - 5.0);

    // The velocities are in world axes and the expected clips fit a player facing +X: +Y is right
    // and -X is backwards. The speed picks the gait, 500 for the jog and 150 for the walk.
    MoveForThreeFrames(TestWorld, Player, FVector(500.0, 0.0, 0.0));
    TestEqual(TEXT("running forward"), Visual->CurrentClipAsset, TEXT("MF_Rifle_Jog_Fwd"));
    MoveForThreeFrames(TestWorld, Player, FVector(0.0, 150.0, 0.0));
    TestEqual(TEXT("walking to the right"), Visual->CurrentClipAsset, TEXT("MF_Rifle_Walk_Right"));
    MoveForThreeFrames(TestWorld, Player, FVector(-150.0, 0.0, 0.0));
    TestEqual(TEXT("walking backwards"), Visual->CurrentClipAsset, TEXT("MF_Rifle_Walk_Bwd"));
    // Zero is forced for three frames and five more run freely, so the walk has eight frames to
    // give way to the idle.
    MoveForThreeFrames(TestWorld, Player, FVector::ZeroVector);
    TestWorld.Step(5);
    TestEqual(TEXT("and idle again"), Visual->CurrentClipAsset, TEXT("MF_Rifle_Idle_ADS"));

    UHCVitalsComponent* Vitals = Player->GetVitals();
    Vitals->ApplyDamage(20.0f, nullptr);
    TestWorld.Step(3);
    TestEqual(TEXT("a hit plays the hit reaction"), Visual->CurrentClipAsset, TEXT("MM_HitReact_Front_Lgt_01"));
    TestWorld.Step(60);
    TestEqual(TEXT("then returns to idle"), Visual->CurrentClipAsset, TEXT("MF_Rifle_Idle_ADS"));

    // The shot uses up a round, so the magazine is not full when the reload is asked for.
    FireServerShotAhead(Player);
    Player->GetWeapon()->Reload();
    TestWorld.Step(3);
    TestEqual(TEXT("reloading plays the reload"), Visual->CurrentClipAsset, TEXT("MM_Rifle_Reload"));

    // 240 frames leave the reload time to end, so the death clip is not competing with it.
    TestWorld.Step(240);
    Vitals->ApplyDamage(10000.0f, nullptr);
    TestWorld.Step(3);
    TestEqual(TEXT("death plays the death clip"), Visual->CurrentClipAsset, TEXT("MM_Death_Front_01"));

    TestWorld.DestroyTestWorld();
    return !HasAnyErrors();
}
