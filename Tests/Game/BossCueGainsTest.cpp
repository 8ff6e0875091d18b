// The boss cues' gains: reading the gains text, names ignoring case, and a gain in decibels as a volume.
#include "HCBossCueGains.h"

#include <gtest/gtest.h>

#include <cmath>

// Feeds short JSON texts to the gains parser and turns the parsed table into playback volumes. The
// parser keeps only numeric members of the sounds object and gives an empty table for text it
// cannot use. The volume lookup then works on any such table, since a cue without an entry plays
// at full volume.
TEST(BossCueGainsTest, ReadsEveryNumericMemberOfSoundsAndIgnoresTheRest)
{
    const FHCCueGainTable Gains = ParseCueGains(
        R"({"sounds": {"sfx_boss_shot": -6, "SFX_Boss_Blast": 2.5, "text": "3", "flag": true, "nested": {}}})");
    ASSERT_EQ(Gains.Num(), 2);
    // Each lookup uses a different case from the text, so the keys must match regardless of case.
    EXPECT_EQ(Gains.FindRef(TEXT("SFX_BOSS_SHOT")), -6.0f);
    EXPECT_EQ(Gains.FindRef(TEXT("sfx_boss_blast")), 2.5f);
}

struct FGainTextCase
{
    const char* Label;
    const char* Text;
};

class BossCueGainsEmptyTest : public ::testing::TestWithParam<FGainTextCase>
{
};

TEST_P(BossCueGainsEmptyTest, GivesAnEmptyTable)
{
    EXPECT_TRUE(ParseCueGains(GetParam().Text).IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Texts, BossCueGainsEmptyTest,
                         ::testing::Values(FGainTextCase{"Empty", ""}, FGainTextCase{"NotJson", "{\"sounds\":"},
                                           FGainTextCase{"Array", "[1]"}, FGainTextCase{"NoSounds", "{\"s\": {}}"},
                                           FGainTextCase{"SoundsNotAnObject", "{\"sounds\": [1, 2]}"}),
                         [](const ::testing::TestParamInfo<FGainTextCase>& Info) {
                             // The label becomes part of the test's name, so it may hold only
                             // letters, digits and underscores and must be unique.
                             return std::string(Info.param.Label);
                         });

TEST(BossCueGainsTest, AGainIsTwentiethsOfADecadeAndAMissingCuePlaysAtOne)
{
    const FHCCueGainTable Gains = ParseCueGains(R"({"sounds": {"quiet": -6, "loud": 20, "flat": 0}})");
    // The volume is 10^(gain / 20): -6 gives 10^-0.3, about 0.501, and 20 gives 10.
    EXPECT_NEAR(GetBossCueVolume(Gains, TEXT("Quiet")), std::pow(10.0f, -0.3f), 1e-6f);
    EXPECT_NEAR(GetBossCueVolume(Gains, TEXT("quiet")), 0.501187f, 1e-5f);
    EXPECT_NEAR(GetBossCueVolume(Gains, TEXT("loud")), 10.0f, 1e-5f);
    EXPECT_EQ(GetBossCueVolume(Gains, TEXT("flat")), 1.0f);
    // A missing cue gets the same volume as a gain of 0.
    EXPECT_EQ(GetBossCueVolume(Gains, TEXT("absent")), 1.0f);
}
