// The player character: its components and body, team colours, weapons, the network-test switch and input helpers.
#include "Abilities/AbilitySystemComponent.h"
#include "Core/CommandLine.h"
#include "HCAbilityComponent.h"
#include "HCAutoPilot.h"
#include "HCInventoryComponent.h"
#include "HCMovementComponent.h"
#include "HCPlayerCharacter.h"
#include "HCTalentComponent.h"
#include "HCTestWorld.h"
#include "HCVitalsComponent.h"
#include "HCWeaponComponent.h"
#include "Physics/CapsuleComponent.h"
#include "Physics/CollisionProfile.h"
#include "Render/MaterialInstanceDynamic.h"
#include "Render/ObjectLoading.h"
#include "Render/StaticMesh.h"
#include "Render/StaticMeshComponent.h"
#include "World/CameraComponent.h"
#include "World/World.h"

#include <gtest/gtest.h>

namespace
{
class FPlayerCharacterTest : public ::testing::Test
{
protected:
    FHCTestWorld TestWorld = MakeTestWorld();

    // A character standing at (0, 0, 90), not possessed.
    AHCPlayerCharacter* SpawnCharacter(const FRotator& Rotation = FRotator::ZeroRotator)
    {
        FActorSpawnParameters Parameters;
        // Spawns even where something is in the way, so a blocked spot cannot make the spawn fail.
        Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
        return TestWorld.World->SpawnActor<AHCPlayerCharacter>(FVector(0.0, 0.0, 90.0), Rotation, Parameters);
    }
};

// Gives null both when no component has the name and when the one that has it is of another class,
// so a check against null covers both.
template <typename T>
T* FindComponentNamed(const AActor* Actor, const char* Name)
{
    for (const TObjectPtr<UActorComponent>& Component : Actor->GetComponents())
    {
        if (Component->GetName() == FString(Name))
        {
            return Cast<T>(Component.Get());
        }
    }
    return nullptr;
}

// Replaces the process's command line for one test and puts the old one back.
class FScopedCommandLine
{
public:
    // The old text is copied in the initializer list, before Set replaces it. The copy has to be
    // an FString, since a bare pointer would refer to the buffer that Set overwrites.
    explicit FScopedCommandLine(const TCHAR* CommandLine) : Saved(FCommandLine::Get())
    {
        FCommandLine::Set(CommandLine);
    }
    // Runs on every way out of a test, including a failed assertion, so the switch does not reach
    // the tests that follow.
    ~FScopedCommandLine() { FCommandLine::Set(*Saved); }
    // A copy would put the old command line back a second time, possibly while another test's line
    // is in force.
    FScopedCommandLine(const FScopedCommandLine&) = delete;
    FScopedCommandLine& operator=(const FScopedCommandLine&) = delete;

private:
    FString Saved;
};

// Needs a character that has a BodyMesh. If its material is not a dynamic instance the result is
// black with alpha 0, which no expected colour equals, since all of them have alpha 1.
FLinearColor BodyColorOf(const AHCPlayerCharacter* Character)
{
    const UStaticMeshComponent* Body = FindComponentNamed<UStaticMeshComponent>(Character, "BodyMesh");
    const UMaterialInstanceDynamic* Instance = Cast<UMaterialInstanceDynamic>(Body->GetMaterial(0));
    return Instance != nullptr ? Instance->K2_GetVectorParameterValue(FName("Color")) : FLinearColor(0, 0, 0, 0);
}
}

TEST_F(FPlayerCharacterTest, MakesItsComponentsInOrderAfterTheCharactersOwn)
{
    const AHCPlayerCharacter* Character = SpawnCharacter();
    // The default subobjects in order, then what the visual dresses the pawn with when it begins play.
    const char* const Expected[] = {"CollisionCylinder", "CharMoveComp",  "CharacterMesh0",  "FirstPersonCamera",
                                    "Weapon",            "AbilitySystem", "Vitals",          "DpsMeter",
                                    "Rewind",            "AutoPilot",     "WeaponAudio",     "Abilities",
                                    "Talents",           "WeaponFx",      "Visual",          "Inventory",
                                    "BodyMesh",          "MannequinBody", "WeaponInHand",    "WeaponViewModel",
                                    "ViewModelAnimator"};
    // The count is asserted first because the loop below indexes Expected by the number of
    // components. A component that is added, removed or moved has to be changed in the list as
    // well.
    ASSERT_EQ(Character->GetComponents().Num(), static_cast<int32>(std::size(Expected)));
    for (int32 Index = 0; Index < Character->GetComponents().Num(); ++Index)
    {
        EXPECT_EQ(Character->GetComponents()[Index]->GetName(), FString(Expected[Index])) << Index;
    }
    EXPECT_NE(Character->GetHCMovement(), nullptr);
    // Checked separately, because two nulls would satisfy the comparison on the next line.
    EXPECT_NE(FindComponentNamed<UHCWeaponComponent>(Character, "Weapon"), nullptr);
    EXPECT_EQ(Character->GetWeapon(), FindComponentNamed<UHCWeaponComponent>(Character, "Weapon"));
    EXPECT_EQ(Character->GetVitals(), FindComponentNamed<UHCVitalsComponent>(Character, "Vitals"));
    EXPECT_EQ(Character->GetAbilities(), FindComponentNamed<UHCAbilityComponent>(Character, "Abilities"));
    EXPECT_EQ(Character->GetTalents(), FindComponentNamed<UHCTalentComponent>(Character, "Talents"));
    EXPECT_EQ(Character->GetInventory(), FindComponentNamed<UHCInventoryComponent>(Character, "Inventory"));
    EXPECT_NE(FindComponentNamed<UHCAutoPilot>(Character, "AutoPilot"), nullptr);
}

TEST_F(FPlayerCharacterTest, StandsInA34By88CapsuleWithTheCameraAtEyeHeight)
{
    const AHCPlayerCharacter* Character = SpawnCharacter();
    const UCapsuleComponent* Capsule = Character->GetCapsuleComponent();
    EXPECT_FLOAT_EQ(Capsule->GetScaledCapsuleRadius(), 34.0f);
    EXPECT_FLOAT_EQ(Capsule->GetScaledCapsuleHalfHeight(), 88.0f);
    // Traces on the visibility channel stop at the capsule; the body mesh has no collision and
    // cannot stop them.
    EXPECT_EQ(Capsule->GetCollisionResponseToChannel(ECC_Visibility), ECR_Block);
    // Eye heights count from the centre of the capsule, so 74 is 88 + 74 = 162 above the feet.
    EXPECT_FLOAT_EQ(Character->BaseEyeHeight, 74.0f);
    EXPECT_FLOAT_EQ(Character->CrouchedEyeHeight, 44.0f);
    // The actor turns with the controller's yaw, and the camera further down follows the full
    // control rotation, so looking up or down does not tilt the capsule.
    EXPECT_TRUE(Character->bUseControllerRotationYaw);

    const UCameraComponent* Camera = FindComponentNamed<UCameraComponent>(Character, "FirstPersonCamera");
    ASSERT_NE(Camera, nullptr);
    EXPECT_EQ(Camera->GetAttachParent(), Capsule);
    EXPECT_TRUE(Camera->bUsePawnControlRotation);
    // Compares the difference of the two heights, so the result does not depend on where the
    // character stands.
    EXPECT_NEAR(Camera->GetComponentLocation().Z - Capsule->GetComponentLocation().Z, 74.0, 1e-6);
}

TEST_F(FPlayerCharacterTest, BodyIsAHiddenFromOwnerCylinderWithoutCollision)
{
    const AHCPlayerCharacter* Character = SpawnCharacter();
    const UStaticMeshComponent* Body = FindComponentNamed<UStaticMeshComponent>(Character, "BodyMesh");
    ASSERT_NE(Body, nullptr);
    // Loading the same path again gives the object already in memory, so comparing pointers is
    // enough.
    EXPECT_EQ(Body->GetStaticMesh(), LoadObject<UStaticMesh>(nullptr, TEXT("/Engine/BasicShapes/Cylinder.Cylinder")));
    EXPECT_EQ(Body->GetAttachParent(), Character->GetCapsuleComponent());
    EXPECT_FALSE(Body->IsCollisionEnabled());
    EXPECT_FALSE(Body->GetGenerateOverlapEvents());
    EXPECT_TRUE(Body->GetCastShadow());
    // The camera sits inside the character, so the owner must not see the body, while other
    // players do.
    EXPECT_TRUE(Body->GetOwnerNoSee());
    // The engine's cylinder is 100 units wide and high, so the scale gives 68 by 176: twice the
    // capsule's radius of 34 and twice its half height of 88.
    EXPECT_TRUE(Body->GetRelativeScale3D().Equals(FVector(0.68, 0.68, 1.76), 1e-9));
}

TEST_F(FPlayerCharacterTest, HandsOutItsAbilitySystemComponent)
{
    const AHCPlayerCharacter* Character = SpawnCharacter();
    UAbilitySystemComponent* AbilitySystem = FindComponentNamed<UAbilitySystemComponent>(Character, "AbilitySystem");
    ASSERT_NE(AbilitySystem, nullptr);
    EXPECT_EQ(Character->GetAbilitySystemComponent(), AbilitySystem);
    EXPECT_TRUE(AbilitySystem->GetIsReplicated());
    // In Mixed mode the owning client receives the full gameplay effects and the others only
    // minimal data.
    EXPECT_EQ(AbilitySystem->GetReplicationMode(), EGameplayEffectReplicationMode::Mixed);
}

TEST_F(FPlayerCharacterTest, ColoursTheBodyByTeamOnOneDynamicInstance)
{
    struct FCase
    {
        int32 TeamId;
        FLinearColor Color;
    };
    // Team 1 is blue and team 2 red. Team 7 gets the same green as team 0, so green is the colour
    // for any number without one of its own.
    const FCase Cases[] = {{1, FLinearColor(0.1f, 0.35f, 1.0f, 1.0f)},
                           {2, FLinearColor(1.0f, 0.15f, 0.1f, 1.0f)},
                           {0, FLinearColor(0.1f, 0.9f, 0.3f, 1.0f)},
                           {7, FLinearColor(0.1f, 0.9f, 0.3f, 1.0f)}};
    AHCPlayerCharacter* Character = SpawnCharacter();
    const UStaticMeshComponent* Body = FindComponentNamed<UStaticMeshComponent>(Character, "BodyMesh");
    // Taken before the first recolouring, to show that ApplyBodyColor changes a parameter on the
    // existing instance and does not make a new one at each call.
    const UMaterialInterface* FirstInstance = Body->GetMaterial(0);
    for (const FCase& Case : Cases)
    {
        Character->GetVitals()->TeamId = Case.TeamId;
        // Writing the team alone does not repaint the body; the colour changes with this call.
        Character->ApplyBodyColor();
        EXPECT_TRUE(BodyColorOf(Character).Equals(Case.Color, 1e-6f)) << Case.TeamId;
        EXPECT_EQ(Body->GetMaterial(0), FirstInstance) << Case.TeamId;
    }
}

TEST_F(FPlayerCharacterTest, BeginPlayColoursAnInstanceOfTheDebugMaterial)
{
    const AHCPlayerCharacter* Character = SpawnCharacter();
    const UStaticMeshComponent* Body = FindComponentNamed<UStaticMeshComponent>(Character, "BodyMesh");
    const UMaterialInstanceDynamic* Instance = Cast<UMaterialInstanceDynamic>(Body->GetMaterial(0));
    ASSERT_NE(Instance, nullptr);
    // The character is the outer of the instance, so each character has a colour of its own and
    // the shared parent material stays as it is.
    EXPECT_EQ(Instance->GetOuter(), Character);
    EXPECT_EQ(Instance->GetParent(), LoadObject<UMaterialInterface>(
                                         nullptr, TEXT("/Engine/EngineDebugMaterials/M_SimpleOpaque.M_SimpleOpaque")));
    // The team is still 0 when play begins.
    EXPECT_TRUE(BodyColorOf(Character).Equals(FLinearColor(0.1f, 0.9f, 0.3f, 1.0f), 1e-6f));
}

TEST_F(FPlayerCharacterTest, ABodyWithoutAMeshIsLeftUncoloured)
{
    AHCPlayerCharacter* Character = SpawnCharacter();
    UStaticMeshComponent* Body = FindComponentNamed<UStaticMeshComponent>(Character, "BodyMesh");
    UStaticMesh* Cylinder = Body->GetStaticMesh();
    Character->GetVitals()->TeamId = 1;
    // Without a mesh ApplyBodyColor must return and leave the instance alone.
    Body->SetStaticMesh(nullptr);
    Character->ApplyBodyColor();
    // The mesh goes back before the colour is read, because BodyColorOf goes through the material
    // slot of the body. Green instead of the blue of team 1 then shows that nothing was painted.
    Body->SetStaticMesh(Cylinder);
    EXPECT_TRUE(BodyColorOf(Character).Equals(FLinearColor(0.1f, 0.9f, 0.3f, 1.0f), 1e-6f));
}

TEST_F(FPlayerCharacterTest, KeepsTheDefaultWeaponWithoutTheNetTestSwitch)
{
    // The switch here merely begins with the name of the real one. It has to match as a whole
    // word, or this character would get the test rifle. The line is set before the spawn because
    // the weapon is chosen then.
    const FScopedCommandLine CommandLine(TEXT("-HCNetTestQuit"));
    const AHCPlayerCharacter* Character = SpawnCharacter();
    EXPECT_EQ(Character->GetWeapon()->Definition.WeaponId, FName("TestRifle"));
    EXPECT_EQ(Character->GetWeapon()->Definition.MagazineSize, FHCWeaponDefinition().MagazineSize);
}

TEST_F(FPlayerCharacterTest, TheNetTestSwitchGivesTheNetTestRifle)
{
    // Another switch comes first, so the test switch must be found anywhere in the line.
    const FScopedCommandLine CommandLine(TEXT("-log -HCNetTest"));
    const AHCPlayerCharacter* Character = SpawnCharacter();
    const FHCWeaponDefinition& Definition = Character->GetWeapon()->Definition;
    EXPECT_EQ(Definition.WeaponId, FName("NetTestRifle"));
    EXPECT_FLOAT_EQ(Definition.Damage, 0.5f);
    EXPECT_EQ(Definition.MagazineSize, 1000);
    // The loaded ammo matches the new magazine too, so the rifle was really equipped and not just
    // written into the definition.
    EXPECT_EQ(Character->GetWeapon()->GetAmmo(), 1000);
    // A single kick of zero means no recoil. Asserting the count first guards the index on the
    // next line.
    ASSERT_EQ(Definition.RecoilKicks.Num(), 1);
    EXPECT_EQ(Definition.RecoilKicks[0], FVector2D(0.0, 0.0));
    EXPECT_FLOAT_EQ(Definition.SpreadBaseDeg, 0.0f);
    EXPECT_FLOAT_EQ(Definition.SpreadMaxDeg, 0.0f);
    // The spread per shot keeps its default; only the base and the maximum are set to 0.
    EXPECT_FLOAT_EQ(Definition.SpreadPerShotDeg, FHCWeaponDefinition().SpreadPerShotDeg);
}

TEST_F(FPlayerCharacterTest, EquipsThePresetOfAName)
{
    // The last name has no preset of its own and must behave like the rest: the character gets
    // whatever MakeWeaponDefinition returns for it.
    const char* const Names[] = {"smg", "cannon", "rifle", "no-such-gun"};
    AHCPlayerCharacter* Character = SpawnCharacter();
    for (const char* Name : Names)
    {
        Character->EquipWeaponByName(FName(Name));
        // The expected values come from the same function that makes the presets, so retuning a
        // weapon does not break this test.
        const FHCWeaponDefinition Preset = UHCWeaponComponent::MakeWeaponDefinition(FName(Name));
        EXPECT_EQ(Character->GetWeapon()->Definition.WeaponId, Preset.WeaponId) << Name;
        // One character takes the weapons one after another, so the ammo must be refilled to each
        // new magazine and not carried over.
        EXPECT_EQ(Character->GetWeapon()->GetAmmo(), Preset.MagazineSize) << Name;
    }
}

TEST_F(FPlayerCharacterTest, MoveInputFollowsTheWayTheActorFaces)
{
    struct FCase
    {
        // X is the input to the right and Y the input forward.
        FVector2D MoveValue;
        FVector Expected;
    };
    // Facing +Y: forward is +Y and right is -X.
    const FCase Cases[] = {{FVector2D(0.0, 1.0), FVector(0.0, 1.0, 0.0)},
                           {FVector2D(1.0, 0.0), FVector(-1.0, 0.0, 0.0)},
                           {FVector2D(-1.0, -0.5), FVector(1.0, -0.5, 0.0)}};
    // The rotator takes pitch, yaw and roll, so this is a yaw of 90 degrees. For the last case,
    // right -1 times -X gives +1 on X, and forward -0.5 times +Y gives -0.5 on Y.
    AHCPlayerCharacter* Character = SpawnCharacter(FRotator(0.0, 90.0, 0.0));
    for (const FCase& Case : Cases)
    {
        Character->ApplyMoveInput(Case.MoveValue);
        // Consuming returns the gathered input and clears it, so one case does not add to the
        // next.
        EXPECT_TRUE(Character->ConsumeMovementInputVector().Equals(Case.Expected, 1e-9)) << *Case.Expected.ToString();
    }
}

TEST_F(FPlayerCharacterTest, CrouchKeySetsTheSlideWishAndCrouches)
{
    AHCPlayerCharacter* Character = SpawnCharacter();
    UHCMovementComponent* Movement = Character->GetHCMovement();
    // One key sets both wishes at once, and releasing it must clear both, or the character would
    // go on wanting to slide or crouch.
    Character->SetCrouchHeld(true);
    EXPECT_TRUE(Movement->bWantsToSlide);
    EXPECT_TRUE(Movement->bWantsToCrouch);
    Character->SetCrouchHeld(false);
    EXPECT_FALSE(Movement->bWantsToSlide);
    EXPECT_FALSE(Movement->bWantsToCrouch);

    // Sprinting has a wish of its own, which is likewise set and cleared by the same call.
    Character->SetSprinting(true);
    EXPECT_TRUE(Movement->bWantsToSprint);
    Character->SetSprinting(false);
    EXPECT_FALSE(Movement->bWantsToSprint);
}
