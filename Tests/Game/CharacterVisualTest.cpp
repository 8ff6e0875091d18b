// The character visual: the clip choice's sectors and speed thresholds, the hit threshold, weapon meshes, the team
// material after a late team change, the view model moved only for this machine's player, woken by a late
// possession and following a weapon change, the muzzle a shot's flash leaves, and the weapon effects' numbers.
#include "HCCharacterClips.h"
#include "HCCharacterVisual.h"
#include "HCFxActor.h"
#include "HCPlayerCharacter.h"
#include "HCPlayerController.h"
#include "HCSessionScenarioActors.h"
#include "HCTestController.h"
#include "HCTestWorld.h"
#include "HCViewModelAnimator.h"
#include "HCVitalsComponent.h"
#include "HCWeaponComponent.h"
#include "HCWeaponFx.h"
#include "HCWeaponScenarioActors.h"
#include "Render/MaterialInterface.h"
#include "Render/SkeletalMeshComponent.h"
#include "Render/StaticMesh.h"
#include "Render/StaticMeshComponent.h"
#include "World/AIController.h"
#include "World/ActorIterator.h"
#include "World/PlayerController.h"
#include "World/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>

TEST(CharacterClips, HeadingsFallIntoTheNearestOfEightSectors)
{
    // Each sector is 45 degrees wide and centred on its heading, and a heading exactly between two
    // goes to the clockwise one: 22.5 is Fwd_Right, while -22.5 is Fwd. Angles wrap round, so 180
    // and -180 are both Bwd, and 337.6, which is -22.4, is Fwd.
    const struct
    {
        double Degrees;
        const char* Direction;
    } Cases[] = {{0.0, "Fwd"},         {22.4, "Fwd"},       {22.5, "Fwd_Right"}, {22.6, "Fwd_Right"},
                 {90.0, "Right"},      {135.0, "Bwd_Right"}, {180.0, "Bwd"},     {-180.0, "Bwd"},
                 {-157.6, "Bwd"},      {-135.0, "Bwd_Left"}, {-90.0, "Left"},    {-22.6, "Fwd_Left"},
                 {-22.5, "Fwd"},       {337.6, "Fwd"}};
    for (const auto& Case : Cases)
    {
        EXPECT_STREQ(DirectionNameOfSector(DirectionSectorOfAngle(Case.Degrees)), Case.Direction) << Case.Degrees;
    }
}

TEST(CharacterClips, SpeedPicksIdleWalkOrJogAndTheHeadingPicksTheDirection)
{
    // X is forward and Y is right, so positive degrees turn right: 90 gives a velocity along +Y.
    const auto Heading = [](double Speed, double Degrees)
    {
        const double Radians = Degrees * 3.14159265358979323846 / 180.0;
        return FVector(Speed * std::cos(Radians), Speed * std::sin(Radians), 0.0);
    };
    // Below 25 there is no clip, which means idle; from 25 up to and including 250 it is a walk,
    // and above that a jog. Just the horizontal part counts, so a straight fall at 900 is idle.
    // The rows on either side of a limit fix which side the limit itself belongs to.
    const struct
    {
        FVector Velocity;
        const char* Path;
    } Cases[] = {
        {FVector(24.9, 0.0, 0.0), ""},
        {FVector(0.0, 0.0, -900.0), ""},
        {FVector(25.0, 0.0, 0.0), "Rifle/Walk/MF_Rifle_Walk_Fwd"},
        {FVector(250.0, 0.0, 0.0), "Rifle/Walk/MF_Rifle_Walk_Fwd"},
        {FVector(250.01, 0.0, 0.0), "Rifle/Jog/MF_Rifle_Jog_Fwd"},
        {FVector(500.0, 0.0, 0.0), "Rifle/Jog/MF_Rifle_Jog_Fwd"},
        {FVector(0.0, 150.0, 0.0), "Rifle/Walk/MF_Rifle_Walk_Right"},
        {FVector(-150.0, 0.0, 0.0), "Rifle/Walk/MF_Rifle_Walk_Bwd"},
        {Heading(400.0, -45.0), "Rifle/Jog/MF_Rifle_Jog_Fwd_Left"},
        {Heading(100.0, 22.4), "Rifle/Walk/MF_Rifle_Walk_Fwd"},
        {Heading(100.0, 22.6), "Rifle/Walk/MF_Rifle_Walk_Fwd_Right"},
    };
    for (const auto& Case : Cases)
    {
        EXPECT_STREQ(*MovementClipPath(Case.Velocity), Case.Path) << *Case.Velocity.ToString();
    }
    // The asset name is what follows the last slash, or the whole text when there is none.
    EXPECT_STREQ(*ClipAssetName("Rifle/Jog/MF_Rifle_Jog_Fwd"), "MF_Rifle_Jog_Fwd");
    EXPECT_STREQ(*ClipAssetName("Plain"), "Plain");
}

class FCharacterVisualTest : public ::testing::Test
{
protected:
    FHCTestWorld TestWorld = MakeTestWorld();

    // Steps ten frames before handing the pawn over, so a test starts with a visual that has
    // already ticked. Anything that must hold from the pawn's first moment, such as the net mode,
    // has to be set before this call.
    AHCPlayerCharacter* SpawnPlayer()
    {
        AHCPlayerCharacter* Player = SpawnPlayerAt(TestWorld, FVector(0.0, 0.0, 95.0));
        TestWorld.Step(10);
        return Player;
    }
};

TEST_F(FCharacterVisualTest, OnlyALossOfMoreThanHalfAPointPlaysTheHitReaction)
{
    AHCPlayerCharacter* Player = SpawnPlayer();
    UHCCharacterVisual* Visual = Player->FindComponentByClass<UHCCharacterVisual>();
    // Without a body there are no clips to play, and the checks below would say nothing about the
    // threshold.
    ASSERT_NE(Visual->GetBody(), nullptr);
    // Exactly half a point is not more than half, so the idle clip stays. The 0.6 further down is
    // over the limit and starts the reaction.
    Player->GetVitals()->ApplyDamage(0.5f, nullptr);
    TestWorld.Step(3);
    EXPECT_STREQ(*Visual->CurrentClipAsset, "MF_Rifle_Idle_ADS");
    Player->GetVitals()->ApplyDamage(0.6f, nullptr);
    TestWorld.Step(1);
    EXPECT_STREQ(*Visual->CurrentClipAsset, "MM_HitReact_Front_Lgt_01");
    // The end time is noted before the second, larger hit, so an extension would show as a changed
    // value.
    const float Until = Visual->HitReactUntil;
    Player->GetVitals()->ApplyDamage(5.0f, nullptr);
    TestWorld.Step(1);
    EXPECT_FLOAT_EQ(Visual->HitReactUntil, Until) << "a hit during the reaction does not extend it";
}

TEST_F(FCharacterVisualTest, DeathPlaysItsClipOnceWhileThePawnStaysDead)
{
    AHCPlayerCharacter* Player = SpawnPlayer();
    UHCCharacterVisual* Visual = Player->FindComponentByClass<UHCCharacterVisual>();
    Player->GetVitals()->ApplyDamage(10000.0f, nullptr);
    TestWorld.Step(2);
    ASSERT_STREQ(*Visual->CurrentClipAsset, "MM_Death_Front_01");
    // Half a second of steps. A clip started again in each frame would stay near its beginning, so
    // a position beyond 0.4 shows that it has been running since the death.
    TestWorld.Step(30);
    const float Position = Visual->GetBody()->GetPosition();
    EXPECT_GT(Position, 0.4f) << "the death clip was not started again";
    EXPECT_TRUE(Visual->bDeathPlayed);
}

TEST_F(FCharacterVisualTest, WeaponIdsPickTheirMeshesIgnoringCase)
{
    AHCPlayerCharacter* Player = SpawnPlayer();
    UHCCharacterVisual* Visual = Player->FindComponentByClass<UHCCharacterVisual>();
    // SMG is in capitals to prove that case is ignored, and NetTestRifle shows that an id other
    // than the plain "rifle" can take the rifle mesh.
    const struct
    {
        const char* WeaponId;
        const char* Mesh;
    } Cases[] = {{"SMG", "WPN_SMG"}, {"cannon", "WPN_Cannon"}, {"NetTestRifle", "WPN_Rifle"}, {"rifle", "WPN_Rifle"}};
    for (const auto& Case : Cases)
    {
        Visual->SetWeaponMesh(FName(Case.WeaponId));
        ASSERT_NE(Visual->GetWorldWeapon()->GetStaticMesh(), nullptr) << Case.WeaponId;
        EXPECT_STREQ(*Visual->GetWorldWeapon()->GetStaticMesh()->GetName(), Case.Mesh) << Case.WeaponId;
        // The first-person weapon must show the same mesh as the one in the hand, or a player and
        // the onlookers would see different weapons.
        EXPECT_EQ(Visual->GetViewWeapon()->GetStaticMesh(), Visual->GetWorldWeapon()->GetStaticMesh());
    }
}

TEST_F(FCharacterVisualTest, ATeamSetAfterSpawnRecoloursTheBody)
{
    AHCPlayerCharacter* Player = SpawnPlayer();
    const USkeletalMeshComponent* Body = Player->FindComponentByClass<UHCCharacterVisual>()->GetBody();
    ASSERT_NE(Body, nullptr);
    ASSERT_NE(Body->GetMaterial(0), nullptr);
    // The starting material is checked first, so the change below is known to come from the team
    // and not from the spawn.
    EXPECT_STREQ(*Body->GetMaterial(0)->GetName(), "MI_Manny_01_New");

    // What a bot controller does at possession.
    Player->GetVitals()->TeamId = 2;
    // Setting TeamId is followed by this call, which puts the new team's material on the body.
    Player->ApplyBodyColor();
    // Looks at every slot, since a body recoloured in part would still pass a check of slot 0.
    for (int32 Slot = 0; Slot < Body->GetNumMaterials(); ++Slot)
    {
        EXPECT_STREQ(*Body->GetMaterial(Slot)->GetName(), "MI_Manny_02_New") << Slot;
    }
}

TEST_F(FCharacterVisualTest, AViewModelPossessedAfterItsFirstTickStillKicks)
{
    AHCPlayerCharacter* Own = nullptr;
    FString Error;
    AHCPlayerController* LocalPlayer = SpawnLocalTestPlayer(TestWorld, Own, Error);
    ASSERT_NE(LocalPlayer, nullptr) << *Error;
    // A second pawn, with no controller yet, while the local player still has the first.
    AHCPlayerCharacter* Player = TestWorld.World->SpawnActor<AHCPlayerCharacter>(FVector(300.0, 0.0, 95.0),
                                                                                 FRotator::ZeroRotator);
    // The pawn has to tick before anyone possesses it: that is the case in which the view model
    // could go to sleep and miss the later possession.
    TestWorld.Step(3);
    UHCCharacterVisual* Visual = Player->FindComponentByClass<UHCCharacterVisual>();
    const FVector Origin = Player->GetActorLocation() + FVector(0.0, 0.0, 74.0);
    // The shot event is broadcast by hand, so the kick is tested without ammunition, fire rate or
    // input playing a part.
    Player->GetWeapon()->OnShotFx.Broadcast(Origin, Origin + FVector(60.0, 0.0, 0.0));
    TestWorld.Step(1);
    EXPECT_NEAR(Visual->ViewModelPose.GetTranslation().X, 0.0, 1e-9) << "nobody controls the pawn yet";

    LocalPlayer->Possess(Player);
    TestWorld.Step(1);
    Player->GetWeapon()->OnShotFx.Broadcast(Origin, Origin + FVector(60.0, 0.0, 0.0));
    TestWorld.Step(1);
    // The kick pushes the weapon backwards, along -X. The margin of 0.1 keeps rounding noise from
    // passing for a kick.
    EXPECT_LT(Visual->ViewModelPose.GetTranslation().X, -0.1);
}

TEST_F(FCharacterVisualTest, OnlyThisMachinesOwnPlayerMovesItsViewModel)
{
    AHCPlayerCharacter* Own = nullptr;
    FString Error;
    ASSERT_NE(SpawnLocalTestPlayer(TestWorld, Own, Error), nullptr) << *Error;
    // A bot's controller and a plain controller run on this machine too, but no one here looks through them; a
    // player controller without a local player stands for a player elsewhere.
    const struct
    {
        const char* Who;
        UClass* ControllerClass;
        bool bMovesViewModel;
    } Cases[] = {{"this machine's player", nullptr, true},
                 {"a bot", AAIController::StaticClass(), false},
                 {"a plain local controller", AHCTestController::StaticClass(), false},
                 {"a player elsewhere", APlayerController::StaticClass(), false}};
    FActorSpawnParameters Always;
    // Spawns the pawns even where something overlaps, so a collision cannot quietly leave a case
    // without its pawn.
    Always.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
    constexpr int32 CaseCount = static_cast<int32>(std::size(Cases));
    TArray<AHCPlayerCharacter*> Pawns;
    for (int32 Index = 0; Index < CaseCount; ++Index)
    {
        const auto& Case = Cases[Index];
        AHCPlayerCharacter* Pawn = Own;
        // A null class marks the row that uses the player made above, who already has a controller
        // and a local player.
        if (Case.ControllerClass != nullptr)
        {
            // The spawned pawns stand 300 units apart along Y, at 300, 600 and 900, as the row
            // index starts at 1 for them.
            const FTransform At(FRotator::ZeroRotator, FVector(0.0, 300.0 * Index, 95.0));
            Pawn = CastChecked<AHCPlayerCharacter>(
                TestWorld.World->SpawnActor(AHCPlayerCharacter::StaticClass(), &At, Always));
            CastChecked<AController>(TestWorld.World->SpawnActor(Case.ControllerClass, nullptr, Always))
                ->Possess(Pawn);
        }
        Pawns.Add(Pawn);
    }
    TestWorld.Step(3);
    for (AHCPlayerCharacter* Pawn : Pawns)
    {
        const FVector Origin = Pawn->GetActorLocation() + FVector(0.0, 0.0, 74.0);
        Pawn->GetWeapon()->OnShotFx.Broadcast(Origin, Origin + FVector(60.0, 0.0, 0.0));
    }
    TestWorld.Step(1);
    for (int32 Index = 0; Index < CaseCount; ++Index)
    {
        const auto& Case = Cases[Index];
        const UHCCharacterVisual* Visual = Pawns[Index]->FindComponentByClass<UHCCharacterVisual>();
        const UHCViewModelAnimator* Animator = Pawns[Index]->FindComponentByClass<UHCViewModelAnimator>();
        // Three things have to agree for each row: the rule that decides, whether the animator
        // ticks at all, and whether the pose moved after the shot.
        EXPECT_EQ(UHCViewModelAnimator::MovesViewModelOf(Pawns[Index]), Case.bMovesViewModel) << Case.Who;
        EXPECT_EQ(Animator->IsComponentTickEnabled(), Case.bMovesViewModel) << Case.Who;
        EXPECT_EQ(Visual->ViewModelPose.GetTranslation().X < -0.1, Case.bMovesViewModel) << Case.Who;
    }
}

TEST_F(FCharacterVisualTest, AWeaponChangeKicksWithTheNewWeaponsData)
{
    AHCPlayerCharacter* Player = nullptr;
    FString Error;
    ASSERT_NE(SpawnLocalTestPlayer(TestWorld, Player, Error), nullptr) << *Error;
    const UHCCharacterVisual* Visual = Player->FindComponentByClass<UHCCharacterVisual>();
    // Gives the weapon two seconds to come to rest, fires one shot event and returns how far back
    // the view model is one frame later. Kicks are negative, so a smaller number is a stronger
    // kick.
    const auto KickBack = [&]
    {
        TestWorld.Step(120);
        const FVector Origin = Player->GetActorLocation() + FVector(0.0, 0.0, 74.0);
        Player->GetWeapon()->OnShotFx.Broadcast(Origin, Origin + FVector(60.0, 0.0, 0.0));
        TestWorld.Step(1);
        return Visual->ViewModelPose.GetTranslation().X;
    };
    const double Rifle = KickBack();
    Player->EquipWeaponByName(FName("smg"));
    const double Smg = KickBack();
    Player->EquipWeaponByName(FName("rifle"));
    EXPECT_LT(Smg, -0.05);
    // Both values are negative, so the greater one is the weaker kick. The gap of 0.05 rules out
    // two kicks that differ by rounding alone.
    EXPECT_GT(Smg, Rifle + 0.05) << "the smg kicks less than the rifle";
    // Compared as equal doubles, which requires the pose to have settled fully and the rifle's own
    // data to be back in use.
    EXPECT_DOUBLE_EQ(KickBack(), Rifle) << "and the rifle kicks as before once it is back";
}

TEST_F(FCharacterVisualTest, AShotsFlashLeavesTheWeaponItsViewerSees)
{
    AHCPlayerCharacter* Own = nullptr;
    FString Error;
    ASSERT_NE(SpawnLocalTestPlayer(TestWorld, Own, Error), nullptr) << *Error;
    FActorSpawnParameters Always;
    Always.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
    const FTransform At(FRotator::ZeroRotator, FVector(0.0, 400.0, 95.0));
    AHCPlayerCharacter* Bot =
        CastChecked<AHCPlayerCharacter>(TestWorld.World->SpawnActor(AHCPlayerCharacter::StaticClass(), &At, Always));
    TestWorld.World->SpawnActor<AAIController>()->Possess(Bot);
    TestWorld.Step(3);

    // The flash of this machine's player comes from the first-person weapon, a bot's from the one in its hand.
    for (AHCPlayerCharacter* Shooter : {Own, Bot})
    {
        // Chooses which muzzle to ask for: true gives that of the first-person weapon, false that
        // of the weapon in the hand.
        const bool bOwn = Shooter == Own;
        FVector Muzzle;
        ASSERT_TRUE(Shooter->FindComponentByClass<UHCCharacterVisual>()->GetMuzzleLocation(bOwn, Muzzle));
        const FVector Origin = Shooter->GetActorLocation() + FVector(0.0, 0.0, 74.0);
        // Called straight after the muzzle is read, with no step between, so the weapon cannot
        // have moved before the flash is placed.
        Shooter->FindComponentByClass<UHCWeaponFx>()->PlayShotFx(Origin, Origin + FVector(3000.0, 0.0, 0.0));
        // A shot may leave several effect actors, so it is enough that one of them sits at the
        // muzzle.
        bool bFlashAtMuzzle = false;
        for (TActorIterator<AHCFxActor> It(TestWorld.World); It; ++It)
        {
            bFlashAtMuzzle |= FVector::Dist((*It)->GetActorLocation(), Muzzle) < 0.01;
        }
        EXPECT_TRUE(bFlashAtMuzzle) << (bOwn ? "this machine's player" : "a bot");
    }
}

TEST(WeaponFxNumbers, TracerTimeScaleFollowsTheDistanceUpToItsCap)
{
    // The scale is the distance divided by 1500: about 300 gives 0.2 and 1500 gives 1. It reaches
    // its cap of 40 at 60000 and stays there for longer distances.
    EXPECT_NEAR(UHCWeaponFx::TracerTimeScale(300.01f), 0.2f, 1e-4);
    EXPECT_NEAR(UHCWeaponFx::TracerTimeScale(1500.0f), 1.0f, 1e-5);
    EXPECT_FLOAT_EQ(UHCWeaponFx::TracerTimeScale(60000.0f), 40.0f);
    EXPECT_FLOAT_EQ(UHCWeaponFx::TracerTimeScale(1.0e9f), 40.0f);
}

TEST(WeaponFxNumbers, TheShotSeedIsDefinedForAnyWorldTime)
{
    EXPECT_EQ(UHCWeaponFx::ShotSeedAtTime(0.0), 0);
    // The seed is the world time in whole milliseconds with the rest cut off, so 1.2345 s gives
    // 1234. Negative times, NaN and values far beyond the range all give 0.
    EXPECT_EQ(UHCWeaponFx::ShotSeedAtTime(1.2345), 1234);
    EXPECT_EQ(UHCWeaponFx::ShotSeedAtTime(-5.0), 0);
    EXPECT_EQ(UHCWeaponFx::ShotSeedAtTime(std::nan("")), 0);
    EXPECT_EQ(UHCWeaponFx::ShotSeedAtTime(1.0e300), 0);
    // 2^31 ms and a little more wrap to the start instead of overflowing.
    EXPECT_GE(UHCWeaponFx::ShotSeedAtTime(2147483.648 + 10.0), 0);
    // Ten seconds past the wrap is about 10000 ms; the bound of 20000 leaves room for rounding in
    // the large sum.
    EXPECT_LT(UHCWeaponFx::ShotSeedAtTime(2147483.648 + 10.0), 20000);
}

TEST_F(FCharacterVisualTest, ADedicatedServerKeepsThePlaceholderBody)
{
    // Set before the pawn is spawned, because the visual has to find itself on a server when it
    // would build its meshes.
    TestWorld.World->SetNetMode(NM_DedicatedServer);
    AHCPlayerCharacter* Player = SpawnPlayer();
    const UHCCharacterVisual* Visual = Player->FindComponentByClass<UHCCharacterVisual>();
    EXPECT_EQ(Visual->GetBody(), nullptr);
    EXPECT_EQ(Visual->GetWorldWeapon(), nullptr);
    EXPECT_EQ(Visual->GetViewWeapon(), nullptr);
    // The animator is absent altogether, not just asleep as it is for a bot on a player's machine.
    EXPECT_EQ(Player->FindComponentByClass<UHCViewModelAnimator>(), nullptr);
    // The plain static mesh stays in sight, as no skeletal body was built to take its place.
    EXPECT_TRUE(Player->FindComponentByClass<UStaticMeshComponent>()->IsVisible());
    FVector Muzzle;
    // With no weapon meshes there is no muzzle, and callers learn that from the return value.
    EXPECT_FALSE(Visual->GetMuzzleLocation(true, Muzzle));
}
