// hc.HandOffset in a headless world: six numbers place the weapon in every character's hand, fewer change nothing.
#include "Console/ConsoleManager.h"
#include "HCCharacterVisual.h"
#include "HCPlayerCharacter.h"
#include "HCTestWorld.h"
#include "Render/StaticMeshComponent.h"
#include "World/World.h"

#include <gtest/gtest.h>

namespace
{
// The test sends the command once with five numbers and once with six, and after each reads the
// offset back from both characters. Position, rotation and scale are compared separately and with
// tolerances, since exact equality is too strict for converted angles.
void ExpectTransform(const FTransform& Actual, const FTransform& Expected)
{
    EXPECT_LT(FVector::Dist(Actual.GetTranslation(), Expected.GetTranslation()), 1e-4);
    EXPECT_TRUE(Actual.GetRotation().Equals(Expected.GetRotation(), 1e-5));
    EXPECT_LT(FVector::Dist(Actual.GetScale3D(), Expected.GetScale3D()), 1e-6);
}
}

TEST(HandOffsetCommand, SixNumbersPlaceTheWeaponInEveryCharactersHandAndFewerChangeNothing)
{
    FHCTestWorld TestWorld = MakeTestWorld();
    // Two characters show that the command reaches more than one; the first one's initial offset
    // is the reference for both.
    AHCPlayerCharacter* Characters[] = {TestWorld.SpawnTestPlayer(FVector(0, 0, 100)),
                                        TestWorld.SpawnTestPlayer(FVector(300, 0, 100))};
    const FTransform Before = Characters[0]->FindComponentByClass<UHCCharacterVisual>()->HandOffset;

    IConsoleManager::Get().Exec("hc.HandOffset 10 20 30 1 2", TestWorld.World);
    for (const AHCPlayerCharacter* Character : Characters)
    {
        ExpectTransform(Character->FindComponentByClass<UHCCharacterVisual>()->HandOffset, Before);
    }

    IConsoleManager::Get().Exec("hc.HandOffset 10 20 30 1 2 3", TestWorld.World);
    // The order is pitch, yaw, roll, then x, y, z, so the first three numbers form the rotator and
    // the last three the position.
    const FTransform Expected(FRotator(10, 20, 30), FVector(1, 2, 3));
    for (const AHCPlayerCharacter* Character : Characters)
    {
        const UHCCharacterVisual* Visual = Character->FindComponentByClass<UHCCharacterVisual>();
        ASSERT_NE(Visual, nullptr);
        ExpectTransform(Visual->HandOffset, Expected);
        ASSERT_NE(Visual->GetWorldWeapon(), nullptr);
        // HandOffset is just the stored value; the mesh's relative transform shows that it was
        // also applied to the weapon.
        ExpectTransform(Visual->GetWorldWeapon()->GetRelativeTransform(), Expected);
    }
}
