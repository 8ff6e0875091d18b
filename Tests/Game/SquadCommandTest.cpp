// hc.Squad in a headless world: where the row stands and faces, its teams (worn by the bodies) and weapons, the
// cap on its size, and nothing at all without a player.
#include "Console/ConsoleManager.h"
#include "HCCharacterVisual.h"
#include "HCPlayerCharacter.h"
#include "HCTestWorld.h"
#include "HCVitalsComponent.h"
#include "HCWeaponComponent.h"
#include "Render/MaterialInterface.h"
#include "Render/SkeletalMeshComponent.h"
#include "VerbosityLogCapture.h"
#include "World/ActorIterator.h"
#include "World/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Runs hc.Squad through the console and reads the result back from the world. A test spawns a
// player or leaves it out, executes a command line, and then calls Squad, which gathers the
// characters other than that player into these records for comparison by index. The player's
// position is the default anchor for the row, while a command with its own placement ignores it.
struct FSquadMember
{
    AHCPlayerCharacter* Character;
    int32 Team;
    std::string Weapon;
};

// Google Test builds a new fixture for each test, so each starts with its own world and without a
// player.
class FSquadCommandTest : public ::testing::Test
{
protected:
    void Exec(const char* Line) { IConsoleManager::Get().Exec(Line, TestWorld.World); }

    // The characters the command placed, in the order it placed them.
    std::vector<FSquadMember> Squad() const
    {
        std::vector<FSquadMember> Members;
        // The tests index the result by place in the row, so they rely on this iteration giving
        // the characters in the order they were spawned.
        for (TActorIterator<AHCPlayerCharacter> It(TestWorld.World); It; ++It)
        {
            // Player has to be set before this is called, or the test's own character would count
            // as a squad member. While it is null, every character found is listed.
            if (*It != Player)
            {
                Members.push_back({*It, It->GetVitals()->TeamId,
                                   It->GetWeapon()->Definition.WeaponId.ToString().ToStdString()});
            }
        }
        return Members;
    }

    // The material the mannequin wears, which follows the team.
    static std::string BodyMaterialOf(const AHCPlayerCharacter* Character)
    {
        const UHCCharacterVisual* Visual = Character->FindComponentByClass<UHCCharacterVisual>();
        // A missing component, mesh or material ends in an empty name, so the comparison fails
        // with a message instead of the test crashing.
        const USkeletalMeshComponent* Body = Visual != nullptr ? Visual->GetBody() : nullptr;
        const UMaterialInterface* Material = Body != nullptr ? Body->GetMaterial(0) : nullptr;
        return Material != nullptr ? Material->GetName().ToStdString() : "";
    }

    FHCTestWorld TestWorld = MakeTestWorld();
    AHCPlayerCharacter* Player = nullptr;
};
}

TEST_F(FSquadCommandTest, OneCharacterStandsStraightAheadFacingThePlayer)
{
    Player = TestWorld.SpawnTestPlayer(FVector(0, 0, 100));
    // Starts from the location read back after the spawn, not from the requested one, so an
    // adjustment made while spawning does not upset the 0.01 tolerance.
    const FVector Ahead = Player->GetActorLocation() + FVector(450, 0, 0);
    Exec("hc.Squad 1");
    const std::vector<FSquadMember> Members = Squad();
    ASSERT_EQ(Members.size(), 1u);
    EXPECT_LT(FVector::Dist(Members[0].Character->GetActorLocation(), Ahead), 0.01);
    // Normalising brings a yaw of -180 to 180, so either way of writing the half turn passes.
    EXPECT_NEAR(FRotator::NormalizeAxis(Members[0].Character->GetActorRotation().Yaw), 180.0, 1e-3);
    EXPECT_EQ(Members[0].Team, 1);
    EXPECT_EQ(Members[0].Weapon, "AssaultRifle");
    // The row is made of bodies that nobody controls.
    EXPECT_EQ(Members[0].Character->GetController(), nullptr);
}

TEST_F(FSquadCommandTest, FourStand140ApartWithTheLastInTheOtherTeamAndItsColourAndTheWeaponsInTurn)
{
    Player = TestWorld.SpawnTestPlayer(FVector(0, 0, 100));
    const FVector Centre = Player->GetActorLocation() + FVector(450, 0, 0);
    Exec("hc.Squad 4");
    const std::vector<FSquadMember> Members = Squad();
    ASSERT_EQ(Members.size(), 4u);
    // The row is centred, so the offset is (Index - 1.5) * 140, which gives -210 for the first and
    // 210 for the last.
    const double RowOffsets[] = {-210.0, -70.0, 70.0, 210.0};
    const int32 Teams[] = {1, 1, 1, 2};
    // Three weapons take turns, so the fourth character starts again with the first.
    const char* const Weapons[] = {"AssaultRifle", "SubmachineGun", "PlasmaCannon", "AssaultRifle"};
    for (int32 Index = 0; Index < 4; ++Index)
    {
        const FVector Expected = Centre + FVector(0, RowOffsets[Index], 0);
        EXPECT_LT(FVector::Dist(Members[Index].Character->GetActorLocation(), Expected), 0.01) << Index;
        EXPECT_EQ(Members[Index].Team, Teams[Index]) << Index;
        EXPECT_EQ(Members[Index].Weapon, Weapons[Index]) << Index;
    }
    // The team shows on the body, which is dressed when the character begins play.
    EXPECT_EQ(BodyMaterialOf(Members[0].Character), "MI_Manny_01_New");
    EXPECT_EQ(BodyMaterialOf(Members[3].Character), "MI_Manny_02_New");
}

TEST_F(FSquadCommandTest, AGivenPlacementLinesTheRowUpAlongWorldYWithTheGivenYaw)
{
    // Standing away from the origin, the player would pull the row off the expected places if the
    // given placement were ignored.
    Player = TestWorld.SpawnTestPlayer(FVector(500, 500, 100));
    Exec("hc.Squad 3 0 0 100 90");
    const std::vector<FSquadMember> Members = Squad();
    ASSERT_EQ(Members.size(), 3u);
    for (int32 Index = 0; Index < 3; ++Index)
    {
        // The offsets are -140, 0 and 140 along Y. They stay on that axis although the characters
        // face along it at yaw 90, so the yaw turns the characters and not the row.
        const FVector Expected(0.0, (Index - 1) * 140.0, 100.0);
        EXPECT_LT(FVector::Dist(Members[Index].Character->GetActorLocation(), Expected), 0.01) << Index;
        EXPECT_NEAR(Members[Index].Character->GetActorRotation().Yaw, 90.0, 1e-3) << Index;
        EXPECT_EQ(Members[Index].Team, Index == 2 ? 2 : 1) << Index;
    }
}

TEST_F(FSquadCommandTest, ALargeCountIsCappedWithALogLineAndNoCountPlacesNobody)
{
    Player = TestWorld.SpawnTestPlayer(FVector(0, 0, 100));
    // Capturing starts before the first command, so it also shows that zero and negative counts
    // are passed over without a warning.
    FVerbosityLogCapture Warnings(ELogVerbosity::Warning);
    Exec("hc.Squad 0");
    Exec("hc.Squad -3");
    EXPECT_TRUE(Squad().empty());
    EXPECT_TRUE(Warnings.Lines.empty());
    Exec("hc.Squad 1000000");
    EXPECT_EQ(Squad().size(), 32u);
    ASSERT_EQ(Warnings.Lines.size(), 1u);
    EXPECT_EQ(Warnings.Lines[0], "hc.Squad: 1000000 characters asked for, 32 placed (the most one row holds)");
}

// Player stays null here, so Squad would list any character placed. The second command shows that
// a full placement does not make up for the missing player.
TEST_F(FSquadCommandTest, WithoutAPlayerNothingIsPlaced)
{
    Exec("hc.Squad 3");
    Exec("hc.Squad 3 0 0 100 90");
    EXPECT_TRUE(Squad().empty());
}
