// Sound plays through the engine's output: the per-world record, refused numbers, a dedicated server, the stand-in
// sounds as assets, and the loopback render: located sounds placed in the listener's ears, flat sounds centred.
#include "Audio/AudioEngine.h"
#include "Audio/SoundAttenuation.h"
#include "Audio/SoundBase.h"
#include "Core/Log.h"
#include "Core/Paths.h"
#include "Render/AssetRegistry.h"
#include "Render/ObjectLoading.h"
#include "World/GameplayStatics.h"
#include "World/Pawn.h"
#include "World/PlayerCameraManager.h"
#include "World/PlayerController.h"
#include "WorldTestFixture.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

namespace
{
// Plays generated tones through an audio engine attached to a test world, then checks both the
// engine's record of plays and the samples it renders. FAudioTestWorld sets up the world, a
// possessed pawn as listener, the engine and a tone; RenderLevels pulls mixed audio on demand and
// reduces it to one level per ear, so no speakers or real waiting are involved. FAudioWarnings
// catches log lines for the tests that expect a warning, or none. Tests of the record alone run
// without an output device, while those that count or measure sounds use the loopback device.
constexpr double Pi = 3.14159265358979323846;

// The audio module's warnings while it lives.
class FAudioWarnings : public FOutputDevice
{
public:
    // Listening starts and ends with the object's lifetime, so where a test declares it decides
    // which warnings are seen.
    FAudioWarnings() { FLogRouter::Get().AddOutputDevice(this); }
    ~FAudioWarnings() override { FLogRouter::Get().RemoveOutputDevice(this); }
    // The router holds this object's address, so a copy would not be registered and would still
    // unregister itself when destroyed.
    FAudioWarnings(const FAudioWarnings&) = delete;
    FAudioWarnings& operator=(const FAudioWarnings&) = delete;

    void Serialize(const char* Text, ELogVerbosity::Type Verbosity, const char* Category) override
    {
        // Only the Warning level of these two categories is kept, so chatter from other modules
        // cannot upset the line counts in the tests.
        if (Verbosity == ELogVerbosity::Warning &&
            (std::strcmp(Category, "LogAudio") == 0 || std::strcmp(Category, "LogRender") == 0))
        {
            Lines.push_back(Text);
        }
    }
    std::vector<std::string> Lines;
};

// A world whose local player looks along +X from its pawn's eyes, heard through an audio engine.
struct FAudioTestWorld : FWorldTestWorld
{
    TUniquePtr<FAudioEngine> Audio;
    APlayerController* Controller = nullptr;
    USoundWave* Tone = nullptr;

    explicit FAudioTestWorld(EAudioDevice Device = EAudioDevice::Loopback)
    {
        // Needs the world, which the base class has already made by the time this body runs.
        Audio = MakeUnique<FAudioEngine>(GEngine->GetWorldContextFromWorld(World), Device);
        APawn* Pawn = Spawn<APawn>(FVector(0, 0, 0));
        Controller = Spawn<APlayerController>();
        Controller->SetPlayer(AddLocalPlayer());
        Controller->Possess(Pawn);
        // One frame passes before a test reads the camera. It also counts towards the world time
        // that the record test expects.
        Step();
        Tone = MakeTone(0.25f);
    }
    // Releases the engine while its world still exists, since the base destructor runs after this
    // body.
    ~FAudioTestWorld() { Audio.reset(); }

    // A mono 440 Hz tone at 48 kHz.
    USoundWave* MakeTone(float Seconds) const
    {
        USoundWave* Sound = NewObject<USoundWave>(World, FName("Tone"));
        Sound->Wave.NumChannels = 1;
        Sound->Wave.SampleRate = 48000;
        // A quarter of a second gives 12000 frames.
        const int32 Frames = static_cast<int32>(Seconds * 48000);
        for (int32 Frame = 0; Frame < Frames; ++Frame)
        {
            // A peak of 12000 is well inside the int16 range and leaves room for mixing; the
            // tone's own root mean square is about 8485.
            Sound->Wave.Samples.Add(static_cast<int16>(12000.0 * std::sin(2.0 * Pi * 440.0 * Frame / 48000.0)));
        }
        return Sound;
    }
    // The listener hears from the camera, not from the pawn's origin, so sounds are placed
    // relative to this point.
    FVector GetEars() const { return Controller->PlayerCameraManager->GetCameraLocation(); }

    // The root mean square of the left and right channels over the next Frames frames.
    std::pair<double, double> RenderLevels(int32 Frames = 4800)
    {
        // Brings the engine up to date with the world before any sample is drawn. The default of
        // 4800 frames is a tenth of a second at 48 kHz, shorter than the quarter-second tone, so
        // the tone sounds throughout.
        Audio->Update();
        TArray<int16> Mix;
        Audio->GetOutput()->RenderLoopback(Frames, Mix);
        double Left = 0.0;
        double Right = 0.0;
        for (int32 Frame = 0; Frame < Frames; ++Frame)
        {
            // Left and right samples alternate, so frame 3 is found at indices 6 and 7. Squares
            // are summed as doubles, because thousands of them would overflow an int.
            Left += static_cast<double>(Mix[2 * Frame]) * Mix[2 * Frame];
            Right += static_cast<double>(Mix[2 * Frame + 1]) * Mix[2 * Frame + 1];
        }
        return {std::sqrt(Left / Frames), std::sqrt(Right / Frames)};
    }
};

// Runs without an output device, which shows that the record does not depend on anything being
// audible.
TEST(AudioPlayback, EveryPlayIsRecordedInItsWorldWithItsNumbers)
{
    FAudioTestWorld Test(EAudioDevice::None);
    Test.Step(3);
    UGameplayStatics::PlaySoundAtLocation(Test.World, Test.Tone, FVector(100, 200, 300), FRotator::ZeroRotator, 0.5f,
                                          1.25f, 0.1f);
    UGameplayStatics::PlaySound2D(Test.World, Test.Tone, 0.25f);
    // A missing sound must leave no entry, which is why two plays are expected from three calls.
    UGameplayStatics::PlaySoundAtLocation(Test.World, nullptr, FVector::ZeroVector);

    const TArray<FSoundPlayRecord>& Plays = Test.Audio->GetPlays(Test.World);
    // Stops on a wrong count, as both entries are indexed below.
    ASSERT_EQ(Plays.Num(), 2) << "a play without a sound is no play";
    EXPECT_EQ(Plays[0].Sound.Get(), Test.Tone);
    EXPECT_EQ(Plays[0].SoundPath, Test.Tone->GetPathName());
    EXPECT_TRUE(Plays[0].bAtLocation);
    EXPECT_TRUE(Plays[0].Location.Equals(FVector(100, 200, 300)));
    EXPECT_FLOAT_EQ(Plays[0].Volume, 0.5f);
    EXPECT_FLOAT_EQ(Plays[0].Pitch, 1.25f);
    EXPECT_FLOAT_EQ(Plays[0].StartTime, 0.1f);
    // The fixture's constructor steps once and this test three times, which makes four frames of a
    // sixtieth of a second.
    EXPECT_NEAR(Plays[0].WorldTime, 4.0 / 60.0, 1e-6);
    EXPECT_FALSE(Plays[1].bAtLocation);
    EXPECT_FLOAT_EQ(Plays[1].Volume, 0.25f);
    EXPECT_EQ(FAudioEngine::Find(), Test.Audio.get());

    // The second world exists alongside the first and has played nothing, so its record must be
    // empty although the engine has already recorded two plays.
    FWorldTestWorld Other(FURL(), FName("OtherWorld"));
    EXPECT_TRUE(Test.Audio->GetPlays(Other.World).IsEmpty()) << "each world has its own record";
}

// Each case spoils one argument and leaves the others playable, so the warning can only be about
// that one.
TEST(AudioPlayback, NumbersThatCannotPlayAreRefusedWithAWarning)
{
    struct FCase
    {
        const char* Name;
        float Volume;
        float Pitch;
        float Start;
        FVector Location;
        // A word that the warning must contain, to show that it blames the right argument.
        const char* Mention;
    };
    const float NaN = std::nanf("");
    const std::vector<FCase> Cases = {
        {"a volume that is not a number", NaN, 1.0f, 0.0f, FVector::ZeroVector, "volume"},
        {"an infinite volume", INFINITY, 1.0f, 0.0f, FVector::ZeroVector, "volume"},
        {"a negative volume", -1.0f, 1.0f, 0.0f, FVector::ZeroVector, "volume"},
        {"a pitch of zero", 1.0f, 0.0f, 0.0f, FVector::ZeroVector, "pitch"},
        {"a pitch that is not a number", 1.0f, NaN, 0.0f, FVector::ZeroVector, "pitch"},
        {"a start time that is not a number", 1.0f, 1.0f, NaN, FVector::ZeroVector, "start time"},
        {"a location that is not finite", 1.0f, 1.0f, 0.0f, FVector(0, INFINITY, 0), "location"},
    };
    for (const FCase& Case : Cases)
    {
        // A new world for each case starts with an empty record and a silent output.
        FAudioTestWorld Test;
        // Declared after the world, so that warnings from setting it up are not counted.
        FAudioWarnings Warnings;
        UGameplayStatics::PlaySoundAtLocation(Test.World, Test.Tone, Case.Location, FRotator::ZeroRotator, Case.Volume,
                                              Case.Pitch, Case.Start);
        EXPECT_TRUE(Test.Audio->GetPlays(Test.World).IsEmpty()) << Case.Name;
        EXPECT_EQ(Test.Audio->GetOutput()->GetNumPlaying(), 0) << Case.Name;
        // Exactly one line: a refusal must be reported, but not repeated. It also guards the index
        // on the next check.
        ASSERT_EQ(Warnings.Lines.size(), 1u) << Case.Name;
        EXPECT_NE(Warnings.Lines[0].find(Case.Mention), std::string::npos) << Warnings.Lines[0];
    }
}

TEST(AudioPlayback, ADedicatedServerPlaysAndRecordsNothing)
{
    // Uses the loopback device on purpose: with no output at all, a count of zero playing sounds
    // would prove nothing.
    FAudioTestWorld Test;
    Test.World->SetNetMode(NM_DedicatedServer);
    UGameplayStatics::PlaySoundAtLocation(Test.World, Test.Tone, FVector::ZeroVector);
    UGameplayStatics::PlaySound2D(Test.World, Test.Tone);
    EXPECT_TRUE(Test.Audio->GetPlays(Test.World).IsEmpty());
    EXPECT_EQ(Test.Audio->GetOutput()->GetNumPlaying(), 0);
}

// Compares the two ears by the ratio of their levels, so the result does not depend on how loud
// the tone is overall.
TEST(AudioPlayback, ALocatedSoundIsLouderInTheNearerEarAndAFlatOneIsCentred)
{
    struct FCase
    {
        const char* Name;
        // Where the sound plays, from the listener's ears (it looks along +X; +Y is its right).
        FVector Offset;
        // A flat sound is played without a position, so Offset goes unused; its case lists one to
        // the right to contrast with the first case.
        bool bFlat;
        // Right level over left level, at least and at most.
        double LowestRatio;
        double HighestRatio;
    };
    const std::vector<FCase> Cases = {
        {"to the right", FVector(0, 300, 0), false, 2.0, 1e9},
        {"to the left", FVector(0, -300, 0), false, 0.0, 0.5},
        {"ahead", FVector(300, 0, 0), false, 0.95, 1.05},
        {"flat", FVector(0, 300, 0), true, 0.99, 1.01},
    };
    for (const FCase& Case : Cases)
    {
        FAudioTestWorld Test;
        // Checked first because RenderLevels uses the output without testing it.
        ASSERT_NE(Test.Audio->GetOutput(), nullptr) << "OpenAL's loopback device";
        Test.Audio->Update();
        if (Case.bFlat)
        {
            UGameplayStatics::PlaySound2D(Test.World, Test.Tone);
        }
        else
        {
            UGameplayStatics::PlaySoundAtLocation(Test.World, Test.Tone, Test.GetEars() + Case.Offset);
        }
        const auto [Left, Right] = Test.RenderLevels();
        // Silence would give a ratio of 0 and pass the case on the left, so the tone has to be
        // audible first.
        EXPECT_GT(Left + Right, 500.0) << Case.Name << ": the tone is heard";
        // The lower limit keeps the division defined when the left channel is silent.
        const double Ratio = Right / std::max(Left, 1e-9);
        EXPECT_GE(Ratio, Case.LowestRatio) << Case.Name << ": left " << Left << ", right " << Right;
        EXPECT_LE(Ratio, Case.HighestRatio) << Case.Name << ": left " << Left << ", right " << Right;
    }
}

// First turns the listener and checks the sides again, then measures how volume and distance
// change the level straight ahead.
TEST(AudioPlayback, TheListenerTurnsWithTheCameraAndVolumeAndDistanceScaleTheLevel)
{
    FAudioTestWorld Test;
    // Turned to face +Y, a sound at +Y is ahead, and one at -X is on the right.
    Test.Controller->SetControlRotation(FRotator(0, 90, 0));
    // The new control rotation is given a frame to reach the camera before the ears are read.
    Test.Step();
    UGameplayStatics::PlaySoundAtLocation(Test.World, Test.Tone, Test.GetEars() + FVector(-300, 0, 0));
    const auto [Left, Right] = Test.RenderLevels();
    EXPECT_GT(Right, 2.0 * Left);

    struct FCase
    {
        const char* Name;
        float Volume;
        double Distance;
        // Null leaves the choice of attenuation to the engine's default.
        USoundAttenuation* Attenuation;
        // The level as a share of the level at volume 1 and 100 cm.
        double Share;
    };
    // With attenuation switched off, a sound at 5000 cm must be as loud as one nearby.
    USoundAttenuation* Flat = NewObject<USoundAttenuation>(Test.World);
    Flat->Attenuation.bAttenuate = false;
    // The distances follow a full level up to 400 cm and a straight fall over the next 3600: 2200
    // is halfway and gives 0.5, while 5000 lies past the end at 4000.
    const std::vector<FCase> Cases = {
        {"full volume within the inner radius", 1.0f, 100, nullptr, 1.0},
        {"half volume", 0.5f, 100, nullptr, 0.5},
        {"halfway through the falloff", 1.0f, 400 + 1800, nullptr, 0.5},
        {"beyond the falloff", 1.0f, 5000, nullptr, 0.0},
        {"without fading", 1.0f, 5000, Flat, 1.0},
    };
    double Reference = 0.0;
    for (const FCase& Case : Cases)
    {
        // A separate world keeps earlier sounds out of the mix. Its listener faces +X again, so
        // every case plays straight ahead.
        FAudioTestWorld Heard;
        UGameplayStatics::PlaySoundAtLocation(Heard.World, Heard.Tone, Heard.GetEars() + FVector(Case.Distance, 0, 0),
                                              FRotator::ZeroRotator, Case.Volume, 1.0f, 0.0f, Case.Attenuation);
        const auto [CaseLeft, CaseRight] = Heard.RenderLevels();
        const double Level = CaseLeft + CaseRight;
        // The first case supplies the reference for all the others, so it has to stay at the top
        // of the table.
        if (Reference == 0.0)
        {
            Reference = Level;
        }
        EXPECT_NEAR(Level / Reference, Case.Share, 0.03) << Case.Name;
    }
}

// Asks for eight more sounds than there are sources. The output must stay at its limit while the
// record still lists every request.
TEST(AudioPlayback, SourcesAreRecycledAndAStartPastTheEndPlaysNothing)
{
    FAudioTestWorld Test;
    for (int32 Play = 0; Play < FAudioOutput::MaxSources + 8; ++Play)
    {
        UGameplayStatics::PlaySound2D(Test.World, Test.Tone);
    }
    EXPECT_EQ(Test.Audio->GetOutput()->GetNumPlaying(), FAudioOutput::MaxSources);
    EXPECT_EQ(Test.Audio->GetPlays(Test.World).Num(), FAudioOutput::MaxSources + 8);
    // Half a second of output at 48 kHz, twice the length of the tone. Rendering is what moves
    // loopback playback forward, so the tones end only once these frames are drawn.
    Test.RenderLevels(48000 / 2);
    // Lets the engine take note of the ended sounds before they are counted.
    Test.Audio->Update();
    EXPECT_EQ(Test.Audio->GetOutput()->GetNumPlaying(), 0) << "every quarter-second tone has ended";

    // Starts at 0.3 s in a tone of 0.25 s, so there is nothing left to hear.
    UGameplayStatics::PlaySound2D(Test.World, Test.Tone, 1.0f, 1.0f, 0.3f);
    EXPECT_EQ(Test.Audio->GetOutput()->GetNumPlaying(), 0);
    // The eight extra plays and this one make nine above the limit.
    EXPECT_EQ(Test.Audio->GetPlays(Test.World).Num(), FAudioOutput::MaxSources + 9) << "still recorded";
}

TEST(AudioPlayback, TheStandInSoundsLoadAndAMissingOneIsQuietWhenAsked)
{
    const char* const Paths[] = {
        "/Game/Audio/Weapons/rifle_mechanism.rifle_mechanism", "/Game/Audio/Weapons/rifle_report.rifle_report",
        "/Game/Audio/Weapons/cannon_tail.cannon_tail",         "/Game/Audio/Weapons/surface_flesh.surface_flesh",
        "/Game/Audio/Weapons/surface_metal.surface_metal",     "/Game/Audio/Boss/sfx_boss_shot.sfx_boss_shot",
        "/Game/Audio/Boss/sfx_boss_pulse_charge.sfx_boss_pulse_charge",
    };
    // In place before the first load and kept to the end, so it covers both the sounds that exist
    // and the one that does not.
    FAudioWarnings Warnings;
    for (const char* Path : Paths)
    {
        // Loaded by the base type and then cast, because the sample data checked below belongs to
        // USoundWave.
        const USoundWave* Sound = Cast<USoundWave>(LoadObject<USoundBase>(nullptr, Path));
        ASSERT_NE(Sound, nullptr) << Path;
        EXPECT_EQ(Sound->Wave.NumChannels, 1) << Path;
        EXPECT_GT(Sound->GetDuration(), 0.05f) << Path;
    }
    EXPECT_TRUE(Warnings.Lines.empty());

    FAudioTestWorld Test(EAudioDevice::None);
    // These flags ask for silence on failure, so a caller can probe for an optional sound without
    // filling the log.
    USoundBase* Missing = LoadObject<USoundBase>(nullptr, "/Game/Audio/Weapons/no_such_layer.no_such_layer", nullptr,
                                                 LOAD_Quiet | LOAD_NoWarn);
    EXPECT_EQ(Missing, nullptr);
    EXPECT_TRUE(Warnings.Lines.empty()) << "a quiet load of a missing sound says nothing";
    UGameplayStatics::PlaySoundAtLocation(Test.World, Missing, FVector::ZeroVector);
    EXPECT_TRUE(Test.Audio->GetPlays(Test.World).IsEmpty()) << "and plays nothing";
}

// A damaged file must be reported by name and reason, and must yield no asset.
TEST(AudioPlayback, ADamagedWavWarnsWithItsFileAndLoadsNothing)
{
    // The last folder matches the Audio part of the asset path requested below.
    const std::filesystem::path Folder = std::filesystem::temp_directory_path() / "HalcrestAudioTest" / "Audio";
    std::filesystem::create_directories(Folder);
    const char Broken[] = "RIFF\x04\x00\x00\x00WAVEjunk";
    // The length is given explicitly because the content holds zero bytes, and the 1 taken off
    // leaves out the literal's terminator. The temporary stream closes at the end of this
    // statement, so the file is complete before it is loaded.
    std::ofstream(Folder / "broken.wav", std::ios::binary).write(Broken, sizeof(Broken) - 1);
    FAudioWarnings Warnings;
    // The registry's root is the folder above Audio, so /Game/Audio/broken leads to
    // Audio/broken.wav beneath it.
    FAssetRegistry Registry(FString((Folder.parent_path().string() + "/").c_str()));
    EXPECT_EQ(Registry.LoadAsset("/Game/Audio/broken.broken"), nullptr);
    ASSERT_EQ(Warnings.Lines.size(), 1u);
    EXPECT_NE(Warnings.Lines[0].find("broken.wav"), std::string::npos) << Warnings.Lines[0];
    EXPECT_NE(Warnings.Lines[0].find("no data chunk"), std::string::npos) << Warnings.Lines[0];
    // Removes the test's own top folder, and the Audio folder and file with it.
    std::filesystem::remove_all(Folder.parent_path());
}
}
