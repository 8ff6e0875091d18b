// The boss cue multicast on one machine: every cue is kept in a bounded tail and logged, a missing asset warned of.
#include "EncounterTestFixture.h"
#include "VerbosityLogCapture.h"

#include <string>
#include <vector>

class FBossCuesTest : public FEncounterTestWorld
{
protected:
    AHCEncounterDirector* Director = SpawnHandStartedDirector(TestWorld, FVector::ZeroVector);
};

TEST_F(FBossCuesTest, ACueIsListedAndLoggedAndItsMissingAssetWarnedOfOncePerCall)
{
    FVerbosityLogCapture Display(ELogVerbosity::Display);
    FVerbosityLogCapture Warnings(ELogVerbosity::Warning);
    Director->MulticastSound(TEXT("sfx_boss_shot"), FVector(0.0, 0.0, 600.0), false);
    Director->MulticastSound(TEXT("sfx_boss_mark_charge"), FVector::ZeroVector, true);
    Director->MulticastSound(TEXT(""), FVector::ZeroVector, true);

    EXPECT_EQ(Director->PlayedCues, (TArray<FString>{TEXT("sfx_boss_shot"), TEXT("sfx_boss_mark_charge"), TEXT("")}));
    const std::string Time = *FString::Printf("%.3f", TestWorld.World->GetTimeSeconds());
    EXPECT_EQ(Display.Lines, (std::vector<std::string>{"HC_CUE t=" + Time + " cue=sfx_boss_shot two_d=0",
                                                       "HC_CUE t=" + Time + " cue=sfx_boss_mark_charge two_d=1",
                                                       "HC_CUE t=" + Time + " cue= two_d=1"}));
    EXPECT_EQ(Warnings.Lines, (std::vector<std::string>{"HC_ENC no sound asset for cue sfx_boss_shot",
                                                        "HC_ENC no sound asset for cue sfx_boss_mark_charge",
                                                        "HC_ENC no sound asset for cue "}));
}

TEST_F(FBossCuesTest, TheListKeepsTheLatestCuesOnly)
{
    for (int32 Index = 0; Index < AHCEncounterDirector::MaxPlayedCues + 44; ++Index)
    {
        Director->MulticastSound(FString::Printf("cue_%d", Index), FVector::ZeroVector, false);
    }
    ASSERT_EQ(Director->PlayedCues.Num(), AHCEncounterDirector::MaxPlayedCues);
    EXPECT_EQ(Director->PlayedCues[0], TEXT("cue_44"));
    EXPECT_EQ(Director->PlayedCues.Last(), FString::Printf("cue_%d", AHCEncounterDirector::MaxPlayedCues + 43));
}
