// The weapon effects of shot events: what near, far, firing and landing events show, the default entry for an
// unknown weapon, and the shot log line's rate.
#include "HCDummyTarget.h"
#include "HCPlayerCharacter.h"
#include "HCTestWorld.h"
#include "HCWeaponAudio.h"
#include "HCWeaponComponent.h"
#include "HCWeaponFx.h"
#include "HCWeaponScenarioActors.h"
#include "VerbosityLogCapture.h"
#include "World/World.h"

#include <gtest/gtest.h>

namespace
{
// Each test broadcasts OnShotFx by hand with ends of its own choosing, so no shot is fired, and
// then reads what the effects component recorded in PlayedEffects. SetUpShooter has to run first:
// Player and Fx are null until then.
class FWeaponFxTest : public ::testing::Test
{
protected:
    FHCTestWorld TestWorld = MakeTestWorld();
    AHCPlayerCharacter* Player = nullptr;
    UHCWeaponFx* Fx = nullptr;
    FVector Eye;

    // The player at the origin and a dummy whose near face is DummyDistance - 40 cm ahead of it.
    void SetUpShooter(double DummyDistance)
    {
        Player = SpawnPlayerAt(TestWorld, FVector(0.0, 0.0, 90.0));
        TestWorld.World->SpawnActor<AHCDummyTarget>(FVector(DummyDistance, 0.0, 95.0), FRotator::ZeroRotator);
        TestWorld.Step(5);
        Fx = Player->FindComponentByClass<UHCWeaponFx>();
        // Read after the five frames, so it follows the place where the player has settled. With
        // the player at a height of 90 cm the eye is at 164 cm.
        Eye = Player->GetActorLocation() + FVector(0.0, 0.0, 74.0);
    }

    // Plain strings in the order played, so that a failed comparison prints readable names.
    std::vector<std::string> Played() const
    {
        std::vector<std::string> Names;
        for (const FName Name : Fx->PlayedEffects)
        {
            Names.push_back(*Name.ToString());
        }
        return Names;
    }
};

using FNames = std::vector<std::string>;
}

TEST_F(FWeaponFxTest, AShotCloserThanThreeMetresShowsNoTracer)
{
    SetUpShooter(290.0);
    const FVector Surface(250.0, 0.0, Eye.Z);
    Player->GetWeapon()->OnShotFx.Broadcast(Eye, Surface);
    // The surface is 250 cm from the eye, under the three metres a tracer needs, but the muzzle
    // and impact effects do not depend on that distance.
    EXPECT_EQ(Played(), (FNames{"muzzle_rifle", "impact_rifle"}));

    // PlayedEffects keeps growing from event to event, so it is cleared to judge the next one
    // alone.
    Fx->PlayedEffects.Reset();
    Player->GetWeapon()->OnShotFx.Broadcast(Eye, Eye + FVector(5000.0, 0.0, 3000.0));
    EXPECT_EQ(Played(), (FNames{"muzzle_rifle", "tracer_rifle"})) << "a shot into the sky meets nothing to mark";
}

TEST_F(FWeaponFxTest, TheCannonFlashesWhenItFiresAndMarksWhereItLands)
{
    SetUpShooter(2540.0);
    Player->EquipWeaponByName(FName("cannon"));
    // The first event ends in the open air 100 cm ahead, so there is no surface to mark.
    Player->GetWeapon()->OnShotFx.Broadcast(Eye, Eye + FVector(100.0, 0.0, 0.0));
    EXPECT_EQ(Played(), (FNames{"muzzle_cannon"}));

    Fx->PlayedEffects.Reset();
    Player->GetWeapon()->OnShotFx.Broadcast(Eye, FVector(2500.0, 0.0, Eye.Z));
    // The landing event starts from the eye as well, yet must not flash the muzzle a second time.
    EXPECT_EQ(Played(), (FNames{"tracer_cannon", "impact_cannon"}));
}

TEST_F(FWeaponFxTest, AWeaponWithoutAnEntryUsesTheDefaultOne)
{
    SetUpShooter(1540.0);
    // The effects take their weapon from the audio component's WeaponId, so setting that field is
    // enough to change what they show.
    Player->FindComponentByClass<UHCWeaponAudio>()->WeaponId = FName("laser");
    Player->GetWeapon()->OnShotFx.Broadcast(Eye, FVector(1500.0, 0.0, Eye.Z));
    EXPECT_EQ(Played(), (FNames{"muzzle_rifle", "tracer_rifle", "impact_rifle"}));
}

TEST_F(FWeaponFxTest, TheEffectsFollowAChangeOfWeaponBetweenShots)
{
    // The names are looked up once per weapon: a change of weapon must not keep showing the last one's effects.
    SetUpShooter(1540.0);
    UHCWeaponAudio* Audio = Player->FindComponentByClass<UHCWeaponAudio>();
    // The repeated "smg" uses names already looked up, and the return to "rifle" needs them
    // replaced once more.
    for (const char* WeaponId : {"rifle", "smg", "smg", "rifle"})
    {
        Audio->WeaponId = FName(WeaponId);
        Fx->PlayedEffects.Reset();
        Player->GetWeapon()->OnShotFx.Broadcast(Eye, FVector(1500.0, 0.0, Eye.Z));
        const std::string Id(WeaponId);
        EXPECT_EQ(Played(), (FNames{"muzzle_" + Id, "tracer_" + Id, "impact_" + Id})) << WeaponId;
    }
}

TEST_F(FWeaponFxTest, CoincidingEndsShowAndLogNothing)
{
    SetUpShooter(1540.0);
    FVerbosityLogCapture Log(ELogVerbosity::Display);
    // Ends a hundred-thousandth of a centimetre apart give a tracer no usable direction, so the
    // event is dropped whole, muzzle effect and log line included.
    Player->GetWeapon()->OnShotFx.Broadcast(Eye, Eye + FVector(0.0, 0.0, 1e-5));
    EXPECT_TRUE(Played().empty());
    EXPECT_TRUE(Log.Lines.empty());
}

TEST_F(FWeaponFxTest, TheShotLineIsLoggedAtMostOnceASecondPerShooter)
{
    SetUpShooter(1540.0);
    FVerbosityLogCapture Log(ELogVerbosity::Display);
    const auto Shoot = [&] { Player->GetWeapon()->OnShotFx.Broadcast(Eye, FVector(1500.0, 0.0, Eye.Z)); };
    int32 Lines = 0;
    // One shot per frame for two seconds: the first logs at once, the next line is due after 60
    // frames, and a third would need a shot after 120 frames, which the loop does not fire.
    for (int32 Frame = 0; Frame < 120; ++Frame)
    {
        Shoot();
        TestWorld.Step(1);
    }
    for (const std::string& Line : Log.Lines)
    {
        // A prefix test: other lines captured at this verbosity are not counted.
        Lines += Line.rfind("HC_SHOT t=", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(Lines, 2) << "120 shots over two seconds";
    // 120 shots with three effects each: the limit applies to the log line only.
    EXPECT_EQ(Fx->PlayedEffects.Num(), 360) << "every shot still shows";
}

TEST_F(FWeaponFxTest, ADedicatedServerShowsAndLogsNothing)
{
    SetUpShooter(1540.0);
    // Switched after the spawn, so the effects component exists and has to look at the net mode
    // when the event arrives.
    TestWorld.World->SetNetMode(NM_DedicatedServer);
    FVerbosityLogCapture Log(ELogVerbosity::Display);
    Player->GetWeapon()->OnShotFx.Broadcast(Eye, FVector(1500.0, 0.0, Eye.Z));
    EXPECT_TRUE(Played().empty());
    EXPECT_TRUE(Log.Lines.empty());
}
