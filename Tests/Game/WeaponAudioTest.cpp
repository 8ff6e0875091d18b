// The weapon audio of shot events: heard from the local player's camera at the shot's place with the mix's gains,
// silent for a projectile's landing report, for a world without a local player and for layers without a sound.
#include "Audio/AudioEngine.h"
#include "Core/Paths.h"
#include "DataTestFixture.h"
#include "HCPlayerCharacter.h"
#include "HCPlayerController.h"
#include "HCTestWorld.h"
#include "HCWeaponAudio.h"
#include "HCWeaponComponent.h"
#include "HCWeaponScenarioActors.h"
#include "World/ActorSpawnParameters.h"
#include "World/Engine.h"
#include "World/GameInstance.h"
#include "World/LocalPlayer.h"
#include "World/World.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
// The tests broadcast the weapon's OnShotFx by hand instead of firing. The weapon audio component
// turns such an event into voices, announced through OnAudioVoice, and plays those that have a
// sound. The audio engine here has no device and only records the plays, so a test can compare
// what was announced with what was played.
class FWeaponAudioTest : public ::testing::Test
{
protected:
    FHCTestWorld TestWorld = MakeTestWorld();
    // Hears nothing and records every play.
    FAudioEngine Audio{nullptr, EAudioDevice::None};

    // Plays are kept per world, so only those of this test's world are returned.
    const TArray<FSoundPlayRecord>& Plays() const { return Audio.GetPlays(TestWorld.World); }

    // A local player's controller possessing a character at the origin: the listener of every shot.
    void AddLocalListener()
    {
        ULocalPlayer* LocalPlayer = NewObject<ULocalPlayer>(GEngine);
        // A failed ASSERT leaves only this helper, not the test that called it; the test would go
        // on without a listener.
        ASSERT_NE(TestWorld.GameInstance->AddLocalPlayer(LocalPlayer, INDEX_NONE), INDEX_NONE);
        // Handing the player to the test world lets its teardown free it.
        TestWorld.LocalPlayer = LocalPlayer;
        AHCPlayerCharacter* Listener = SpawnPlayerAt(TestWorld, FVector(0.0, 0.0, 90.0));
        // The spawned character already has a controller. It is removed so that the local player's
        // controller, made next, can possess the character and supply the camera that listens.
        Listener->GetController()->Destroy();
        AHCPlayerController* Controller = TestWorld.World->SpawnActor<AHCPlayerController>();
        Controller->SetPlayer(LocalPlayer);
        Controller->Possess(Listener);
    }

    // The shooter stands 2000 cm by 500 cm from the listener: the root of 2000² + 500² is about
    // 2062 cm, or 20.6 m.
    AHCPlayerCharacter* SpawnShooter(const char* WeaponId)
    {
        AHCPlayerCharacter* Shooter = SpawnPlayerAt(TestWorld, FVector(2000.0, 500.0, 90.0));
        Shooter->EquipWeaponByName(FName(WeaponId));
        TestWorld.Step(5);
        return Shooter;
    }
};
}

TEST_F(FWeaponAudioTest, AShotIsHeardAtItsPlaceWithTheGainsOfTheListenersDistance)
{
    AddLocalListener();
    AHCPlayerCharacter* Shooter = SpawnShooter("rifle");
    TArray<FHCAudioVoice> Heard;
    Shooter->FindComponentByClass<UHCWeaponAudio>()->OnAudioVoice.AddLambda(
        [&Heard](const FHCAudioVoice& Voice) { Heard.Add(Voice); });

    // The shot starts above the actor's centre, so the location check below tells the shot's place
    // from the shooter's.
    const FVector Origin = Shooter->GetActorLocation() + FVector(0.0, 0.0, 74.0);
    Shooter->GetWeapon()->OnShotFx.Broadcast(Origin, Origin + FVector(1000.0, 0.0, 0.0));

    // About 20.6 m from the camera: the mechanism (40 m range), the report and the tail.
    ASSERT_EQ(Heard.Num(), 3);
    EXPECT_EQ(Heard[0].Id, FName("rifle_mechanism"));
    EXPECT_EQ(Heard[1].Id, FName("rifle_report"));
    EXPECT_EQ(Heard[2].Id, FName("rifle_tail"));
    ASSERT_EQ(Plays().Num(), 3);
    // Voices and plays are in the same order, so entry by entry they must agree on gain, place and
    // sound.
    for (int32 Index = 0; Index < 3; ++Index)
    {
        EXPECT_TRUE(Heard[Index].bSoundFound);
        EXPECT_TRUE(Plays()[Index].bAtLocation);
        EXPECT_EQ(Plays()[Index].Location, Origin);
        EXPECT_FLOAT_EQ(Plays()[Index].Volume, Heard[Index].Gain);
        // An asset path names the package and then the object in it, so the layer's id appears
        // twice, as in rifle_report.rifle_report.
        EXPECT_EQ(Plays()[Index].SoundPath, FString::Printf("/Game/Audio/Weapons/%s.%s", *Heard[Index].Id.ToString(),
                                                            *Heard[Index].Id.ToString()));
    }
    // A tenth of the 40 m range is 4 m. At 20.6 m the gain must already have dropped below full.
    EXPECT_LT(Heard[0].Gain, 1.0f) << "the mechanism is beyond a tenth of its range";
}

TEST_F(FWeaponAudioTest, TheCannonSoundsWhenItFiresButNotWhereItLands)
{
    AddLocalListener();
    AHCPlayerCharacter* Shooter = SpawnShooter("cannon");
    const FVector Origin = Shooter->GetActorLocation() + FVector(0.0, 0.0, 74.0);
    // Both events have the same origin and direction and differ only in length: the one of 2500 cm
    // counts as the landing report, the one of 100 cm as the firing. The silent one goes first,
    // while the record is still empty.
    Shooter->GetWeapon()->OnShotFx.Broadcast(Origin, Origin + FVector(-2500.0, 0.0, 0.0));
    EXPECT_TRUE(Plays().IsEmpty());
    Shooter->GetWeapon()->OnShotFx.Broadcast(Origin, Origin + FVector(-100.0, 0.0, 0.0));
    EXPECT_EQ(Plays().Num(), 3);
}

TEST_F(FWeaponAudioTest, WithoutALocalPlayerNothingIsHeard)
{
    AHCPlayerCharacter* Shooter = SpawnShooter("rifle");
    int32 Voices = 0;
    Shooter->FindComponentByClass<UHCWeaponAudio>()->OnAudioVoice.AddLambda([&Voices](const FHCAudioVoice&)
                                                                            { ++Voices; });
    const FVector Origin = Shooter->GetActorLocation();
    Shooter->GetWeapon()->OnShotFx.Broadcast(Origin, Origin + FVector(1000.0, 0.0, 0.0));
    // Without a listener no voice is even announced, so handlers of OnAudioVoice stay quiet as
    // well.
    EXPECT_EQ(Voices, 0);
    EXPECT_TRUE(Plays().IsEmpty());
}

TEST_F(FWeaponAudioTest, ALayerWithoutASoundIsReportedButPlaysNothing)
{
    // Must be read before the scoped test project exists. From then on ProjectDir leads to the
    // temporary project, as the same call two lines below relies on.
    const std::string ShippedSound = std::string(*FPaths::ProjectDir()) + "Content/Audio/Weapons/rifle_report.wav";
    FScopedTestProject Project;
    const std::filesystem::path Sounds = std::string(*FPaths::ProjectDir()) + "Content/Audio/Weapons";
    std::filesystem::create_directories(Sounds);
    std::filesystem::copy_file(ShippedSound, Sounds / "rifle_report.wav");
    // One layer has a sound file, one has none, and one has an id that climbs out of the weapons
    // folder.
    Project.Write("audio/weapons.json", R"({ "weapons": { "rifle": { "layers": [
        { "id": "rifle_report", "kind": "Report", "max_audible_cm": 30000 },
        { "id": "no_such_sound", "kind": "Tail", "max_audible_cm": 30000 },
        { "id": "../Boss/sfx_boss_shot", "kind": "Tail", "max_audible_cm": 30000 } ] } } })");
    // The player is spawned only after the files are written, so that its audio component loads
    // these three layers and not the shipped ones.
    UHCWeaponAudio* WeaponAudio =
        SpawnPlayerAt(TestWorld, FVector(0.0, 0.0, 90.0))->FindComponentByClass<UHCWeaponAudio>();
    ASSERT_EQ(WeaponAudio->Layers.Num(), 3);
    // Called directly, so no local player is needed. The distance is 500 cm, far within the 30000
    // cm range, so no layer drops out for being too far away.
    const TArray<FHCAudioVoice> Voices = WeaponAudio->SelectAudioLayers(FVector(500.0, 0.0, 0.0), FVector::ZeroVector, -1);
    ASSERT_EQ(Voices.Num(), 3);
    EXPECT_TRUE(Voices[0].bSoundFound);
    EXPECT_FALSE(Voices[1].bSoundFound);
    EXPECT_FALSE(Voices[2].bSoundFound) << "a layer id that is no plain name names no asset";
    // All three voices are reported, but only the one whose sound was found reaches the audio
    // engine.
    ASSERT_EQ(Plays().Num(), 1);
    EXPECT_EQ(Plays()[0].SoundPath, TEXT("/Game/Audio/Weapons/rifle_report.rifle_report"));
}
