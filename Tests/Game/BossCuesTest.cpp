// The boss cue and callout multicasts on one machine: every cue kept in a bounded tail and logged, played at its
// gain, flat or in place, a cue without a plain name or an asset warned of; callouts on local players' HUDs.
#include "Audio/AudioEngine.h"
#include "EncounterTestFixture.h"
#include "HCHud.h"
#include "VerbosityLogCapture.h"
#include "World/Engine.h"
#include "World/GameInstance.h"
#include "World/LocalPlayer.h"
#include "World/PlayerController.h"

#include <cmath>
#include <string>
#include <vector>

// Tests call the director directly, then compare what it left behind: its PlayedCues list, the
// captured log lines and the plays recorded by the audio engine below. The base class builds
// TestWorld before the members here, so the director's initializer can already spawn into it.
class FBossCuesTest : public FEncounterTestWorld
{
protected:
    // Hears nothing and records every play.
    FAudioEngine Audio{nullptr, EAudioDevice::None};
    // Members are built in the order written, so the audio engine exists before the director does.
    // The encounter waits for an explicit StartEncounter, which the callout test makes; the cue
    // tests run without it.
    AHCEncounterDirector* Director = SpawnHandStartedDirector(TestWorld, FVector::ZeroVector);

    // The records are asked for by world, so a test reads just the plays made in its own
    // TestWorld.
    const TArray<FSoundPlayRecord>& Plays() const { return Audio.GetPlays(TestWorld.World); }
};

TEST_F(FBossCuesTest, ACueIsListedLoggedAndPlayedAtItsGainFlatOrInPlace)
{
    // Opened before the first cue, because the whole captured list is compared below: a line that
    // came too early or an extra Display line would both fail.
    FVerbosityLogCapture Display(ELogVerbosity::Display);
    const FVector Origin(0.0, 0.0, 600.0);
    Director->MulticastSound(TEXT("sfx_boss_shot"), Origin, false);
    Director->MulticastSound(TEXT("SFX_Boss_Mark_Charge"), FVector::ZeroVector, true);

    // The list keeps each name exactly as it was passed, in call order, with its capitals left
    // alone.
    EXPECT_EQ(Director->PlayedCues, (TArray<FString>{TEXT("sfx_boss_shot"), TEXT("SFX_Boss_Mark_Charge")}));
    // The world is not stepped between the cues and this line, so both log lines carry this one
    // time.
    const std::string Time = *FString::Printf("%.3f", TestWorld.World->GetTimeSeconds());
    EXPECT_EQ(Display.Lines, (std::vector<std::string>{"HC_CUE t=" + Time + " cue=sfx_boss_shot two_d=0",
                                                       "HC_CUE t=" + Time + " cue=SFX_Boss_Mark_Charge two_d=1"}));
    // An assertion rather than an expectation, since the lines below index both records.
    ASSERT_EQ(Plays().Num(), 2);
    // The shipped gains: the shot at -6 dB, the mark's charge at -3 dB.
    EXPECT_EQ(Plays()[0].SoundPath, TEXT("/Game/Audio/Boss/sfx_boss_shot.sfx_boss_shot"));
    // The third argument was false for this cue, so it plays in place at Origin; the charge passed
    // true and plays flat.
    EXPECT_TRUE(Plays()[0].bAtLocation);
    EXPECT_EQ(Plays()[0].Location, Origin);
    // A gain in decibels becomes a factor by 10^(dB/20): -6 dB gives 10^-0.3, about 0.501, and -3
    // dB gives 10^-0.15, about 0.708.
    EXPECT_NEAR(Plays()[0].Volume, std::pow(10.0f, -0.3f), 1e-6f);
    EXPECT_FALSE(Plays()[1].bAtLocation);
    EXPECT_NEAR(Plays()[1].Volume, std::pow(10.0f, -0.15f), 1e-6f);
    EXPECT_EQ(Plays()[1].Pitch, 1.0f);
}

TEST_F(FBossCuesTest, ACueWithoutAnAssetOrAPlainNameIsListedAndWarnedOfEachTimeAndPlaysNothing)
{
    // The first name returns at the end to show that a repeated cue is warned of again. The others
    // are an empty name, a path that climbs out of its folder, and an object path that contains
    // the name of a cue that does exist.
    const TCHAR* const Cues[] = {TEXT("sfx_boss_nothing"), TEXT(""), TEXT("../Weapons/rifle_report"),
                                 TEXT("sfx_boss_shot.sfx_boss_shot"), TEXT("sfx_boss_nothing")};
    FVerbosityLogCapture Warnings(ELogVerbosity::Warning);
    std::vector<std::string> Expected;
    for (const TCHAR* Cue : Cues)
    {
        Director->MulticastSound(Cue, FVector::ZeroVector, true);
        // The warning quotes the name as passed, so the empty cue's line simply ends after "cue "
        // with its trailing space.
        Expected.push_back(std::string("HC_ENC no sound asset for cue ") + Cue);
    }
    // Refused names count as cues too: all five are listed although none of them plays.
    EXPECT_EQ(Director->PlayedCues.Num(), 5);
    EXPECT_EQ(Warnings.Lines, Expected);
    EXPECT_TRUE(Plays().IsEmpty());
}

TEST_F(FBossCuesTest, ADedicatedServerListsAndLogsItsCuesButPlaysAndWarnsOfNothing)
{
    // The mode is changed before any cue runs, so both calls below take the server's path.
    TestWorld.World->SetNetMode(NM_DedicatedServer);
    FVerbosityLogCapture Display(ELogVerbosity::Display);
    // A second capture at another level keeps the two claims apart: the cue lines arrive at
    // Display while nothing arrives at Warning, even for the cue that has no asset.
    FVerbosityLogCapture Warnings(ELogVerbosity::Warning);
    // What the server itself runs of the multicast (sending it needs clients, which this world has none of).
    Director->MulticastSound_Implementation(TEXT("sfx_boss_shot"), FVector::ZeroVector, false);
    Director->MulticastSound_Implementation(TEXT("sfx_boss_nothing"), FVector::ZeroVector, false);
    EXPECT_EQ(Director->PlayedCues.Num(), 2);
    EXPECT_EQ(Display.Lines.size(), 2u);
    EXPECT_TRUE(Warnings.Lines.empty());
    EXPECT_TRUE(Plays().IsEmpty());
}

TEST_F(FBossCuesTest, TheListKeepsTheLatestCuesOnly)
{
    // The loop sends 44 cues more than the list holds, numbered 0 to MaxPlayedCues + 43. The
    // oldest 44, cue_0 to cue_43, must drop out, which leaves cue_44 in front.
    for (int32 Index = 0; Index < AHCEncounterDirector::MaxPlayedCues + 44; ++Index)
    {
        Director->MulticastSound(FString::Printf("cue_%d", Index), FVector::ZeroVector, false);
    }
    ASSERT_EQ(Director->PlayedCues.Num(), AHCEncounterDirector::MaxPlayedCues);
    EXPECT_EQ(Director->PlayedCues[0], TEXT("cue_44"));
    EXPECT_EQ(Director->PlayedCues.Last(), FString::Printf("cue_%d", AHCEncounterDirector::MaxPlayedCues + 43));
}

TEST_F(FBossCuesTest, ATelegraphsCalloutReachesTheHudsOfLocalPlayersOnlyForItsLead)
{
    ULocalPlayer* LocalPlayer = NewObject<ULocalPlayer>(GEngine);
    // AddLocalPlayer answers INDEX_NONE when it fails, and without a local player the first
    // controller would be no different from the second.
    ASSERT_NE(TestWorld.GameInstance->AddLocalPlayer(LocalPlayer, INDEX_NONE), INDEX_NONE);
    TestWorld.LocalPlayer = LocalPlayer;
    APlayerController* Local = TestWorld.World->SpawnActor<APlayerController>();
    Local->SetPlayer(LocalPlayer);
    Local->ClientSetHUD(AHCHud::StaticClass());
    // This controller gets a HUD but no SetPlayer call, so it stands for a player on another
    // machine. An empty callout list then shows that the callout was withheld, not that there was
    // no HUD to take it.
    APlayerController* Remote = TestWorld.World->SpawnActor<APlayerController>();
    Remote->ClientSetHUD(AHCHud::StaticClass());
    const AHCHud* LocalHud = Local->GetHUD<AHCHud>();
    const AHCHud* RemoteHud = Remote->GetHUD<AHCHud>();
    ASSERT_NE(LocalHud, nullptr);
    ASSERT_NE(RemoteHud, nullptr);

    ASSERT_TRUE(Director->StartEncounter());
    Director->BeginTelegraph(Director->Tuning.PulseMechanicId);
    // The callout is there at once, without a world step, so its end time can be compared with the
    // current time plus the pulse's lead of 3 seconds.
    ASSERT_EQ(LocalHud->GetCallouts().Num(), 1);
    EXPECT_EQ(LocalHud->GetCallouts()[0].Text, TEXT("PULSE - get to cover or get away"));
    EXPECT_NEAR(LocalHud->GetCallouts()[0].EndTime, TestWorld.World->GetTimeSeconds() + 3.0, 1e-6);
    EXPECT_TRUE(RemoteHud->GetCallouts().IsEmpty());
}
