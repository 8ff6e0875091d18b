// The encounter and telegraph file readers: defaults, truncation and clamping, telegraph binding, and refused files.
#include "Core/Map.h"
#include "HCEncounterData.h"
#include "VerbosityLogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Files by their path relative to the project, served from memory.
FHCDataFileReader ReaderOf(const TMap<FString, FString>& Files)
{
    // The map is captured by copy, so the returned reader still works after the temporary map that
    // a test builds in its argument list is gone.
    return [Files](const FString& RelativePath, FString& OutText) {
        const FString* Text = Files.Find(RelativePath);
        // A path that is not in the map fails the read and leaves OutText alone, which is how the
        // tests stand for a file that does not exist.
        if (Text == nullptr)
        {
            return false;
        }
        OutText = *Text;
        return true;
    };
}

// The result is a key for the map, so it has to spell the path just as the loader asks for it.
// "boss_a" gives Data/encounters/boss_a.json.
FString EncounterPath(const char* Name)
{
    return FString(TEXT("Data/encounters/")) + Name + TEXT(".json");
}

// One phase with only a name, so every other value in the result comes from a default.
const char* const OnePhase = R"({"phases": [{"name": "p1"}]})";

// A tuning that differs from the defaults everywhere a failed read could leak into it.
FHCEncounterTuning MarkedTuning()
{
    FHCEncounterTuning Tuning;
    Tuning.BossHealth = 1234.0f;
    Tuning.TelegraphLeadSeconds = 9.0f;
    Tuning.Carriers = 5;
    HalcrestCore::PhaseDef Phase;
    Phase.name = "running";
    Phase.enter_below_hp_fraction = 1.0f;
    // Two phases, because the files in these tests describe at most one. A size of 2 afterwards
    // shows that the list was not replaced.
    Tuning.Encounter.phases = {Phase, Phase};
    return Tuning;
}

// Compares with a freshly built MarkedTuning, so a new marked value needs a matching line here
// before it is checked.
void ExpectUnchanged(const FHCEncounterTuning& Tuning)
{
    const FHCEncounterTuning Marked = MarkedTuning();
    EXPECT_EQ(Tuning.BossHealth, Marked.BossHealth);
    EXPECT_EQ(Tuning.TelegraphLeadSeconds, Marked.TelegraphLeadSeconds);
    EXPECT_EQ(Tuning.Carriers, Marked.Carriers);
    // The size is asserted first so that phases[0] below is not read from an empty list. A failed
    // assert leaves only this helper, and the calling test goes on.
    ASSERT_EQ(Tuning.Encounter.phases.size(), 2u);
    EXPECT_EQ(Tuning.Encounter.phases[0].name, "running");
}
}

TEST(EncounterDataTest, AFileWithOnePhaseTakesEveryDefault)
{
    // The tuning starts default-constructed, so the values below hold whether the loader writes a
    // default or leaves the member alone.
    FHCEncounterTuning Tuning;
    FVerbosityLogCapture Errors(ELogVerbosity::Error);
    ASSERT_TRUE(LoadEncounterData(TEXT("boss_a"), Tuning, ReaderOf({{EncounterPath("boss_a"), OnePhase}})));
    EXPECT_TRUE(Errors.Lines.empty());

    ASSERT_EQ(Tuning.Encounter.phases.size(), 1u);
    EXPECT_EQ(Tuning.Encounter.phases[0].name, "p1");
    // A first phase that gives no threshold reads as 1.0, full health. The validator refuses a
    // lone phase that starts at 0.5, as a later test shows.
    EXPECT_EQ(Tuning.Encounter.phases[0].enter_below_hp_fraction, 1.0f);
    EXPECT_TRUE(Tuning.Encounter.phases[0].triggers.empty());
    EXPECT_EQ(Tuning.Encounter.enrage_s, 0.0f);
    EXPECT_EQ(Tuning.BossHealth, 56000.0f);
    EXPECT_EQ(Tuning.ShotDamage, 20.0f);
    EXPECT_EQ(Tuning.ShotIntervalSeconds, 1.5f);
    EXPECT_EQ(Tuning.Attention.max_range_cm, 6000.0f);
    EXPECT_EQ(Tuning.Pulse.base_damage, 100.0f);
    EXPECT_EQ(Tuning.Pulse.cover_multiplier, 0.25f);
    EXPECT_EQ(Tuning.Pulse.safe_distance_cm, 3000.0f);
    EXPECT_EQ(Tuning.Pulse.far_multiplier, 0.5f);
    EXPECT_EQ(Tuning.AddWave.base_adds, 4u);
    EXPECT_EQ(Tuning.AddWave.adds_per_player, 1.0f);
    EXPECT_EQ(Tuning.AddWave.max_adds, 20u);
    EXPECT_EQ(Tuning.AddWave.growth_per_wave, 0.25f);
    EXPECT_EQ(Tuning.AddRingRadiusCm, 1400.0f);
    EXPECT_EQ(Tuning.Explosion.radius_cm, 600.0f);
    EXPECT_EQ(Tuning.Explosion.damage, 300.0f);
    EXPECT_EQ(Tuning.Explosion.min_fraction, 0.2f);
    EXPECT_EQ(Tuning.Carriers, 2);
    EXPECT_EQ(Tuning.PulseMechanicId, 1u);
    EXPECT_EQ(Tuning.AddWaveMechanicId, 2u);
    EXPECT_EQ(Tuning.MarkMechanicId, 3u);
    EXPECT_EQ(Tuning.TelegraphLeadSeconds, 2.5f);
    EXPECT_TRUE(Tuning.Telegraphs.IsEmpty());
    EXPECT_FALSE(Tuning.bHasBossPosition);
}

// One file that must be refused, with the single error line it must log.
struct FRefusedFileCase
{
    const char* Label;
    const char* Name;
    // Null for no file at all.
    const char* Text;
    // Compared as a whole line, so a change to the loader's wording has to be repeated in the
    // table.
    const char* ErrorLine;
};

class EncounterDataRefusalTest : public ::testing::TestWithParam<FRefusedFileCase>
{
};

// Starts from a marked tuning instead of a default one, because a default tuning could not show
// that a failed load had reset values on its way out.
TEST_P(EncounterDataRefusalTest, IsLoggedAndLeavesTheTuningAsItWas)
{
    const FRefusedFileCase& Case = GetParam();
    TMap<FString, FString> Files;
    // With a null Text the map stays empty and the reader fails, while an unreadable file is
    // present and fails later, in the parsing.
    if (Case.Text != nullptr)
    {
        Files.Add(EncounterPath(Case.Name), Case.Text);
    }
    FHCEncounterTuning Tuning = MarkedTuning();
    FVerbosityLogCapture Errors(ELogVerbosity::Error);
    EXPECT_FALSE(LoadEncounterData(Case.Name, Tuning, ReaderOf(Files)));
    // Comparing the whole vector also proves that nothing else was logged as an error.
    EXPECT_EQ(Errors.Lines, std::vector<std::string>{Case.ErrorLine});
    ExpectUnchanged(Tuning);
}

// The first three cases end before there is a usable object and log "cannot load". The next five
// parse but break a rule and log "invalid encounter" with the reason; an array holding only 3 and
// "p" counts as no phases, since neither is an object. In the last two the file does exist under
// the very path built from the name, so it is the name itself that is refused.
INSTANTIATE_TEST_SUITE_P(
    Files, EncounterDataRefusalTest,
    ::testing::Values(
        FRefusedFileCase{"Missing", "boss_a", nullptr, "HC_ENC cannot load encounter boss_a"},
        FRefusedFileCase{"NotJson", "boss_a", "{\"phases\": [", "HC_ENC cannot load encounter boss_a"},
        FRefusedFileCase{"NotAnObject", "boss_a", "[1, 2]", "HC_ENC cannot load encounter boss_a"},
        FRefusedFileCase{"NoPhases", "boss_a", "{\"enrage_s\": 30}",
                         "HC_ENC invalid encounter: encounter has no phases"},
        FRefusedFileCase{"NoPhaseObjects", "boss_a", "{\"phases\": [3, \"p\"]}",
                         "HC_ENC invalid encounter: encounter has no phases"},
        FRefusedFileCase{"NoBossHealth", "boss_a", R"({"phases": [{}], "boss": {"health": 0}})",
                         "HC_ENC invalid encounter: boss health must be above 0"},
        FRefusedFileCase{"NegativeBossHealth", "boss_a", R"({"phases": [{}], "boss": {"health": -5}})",
                         "HC_ENC invalid encounter: boss health must be above 0"},
        FRefusedFileCase{"NoShotInterval", "boss_a", R"({"phases": [{}], "boss": {"shot_interval_s": 0}})",
                         "HC_ENC invalid encounter: boss shot interval must be above 0"},
        FRefusedFileCase{"NameLeavesTheFolder", "../encounters/boss_a", OnePhase,
                         "HC_ENC cannot load encounter ../encounters/boss_a"},
        FRefusedFileCase{"NameWithASeparator", "sub/boss_a", OnePhase, "HC_ENC cannot load encounter sub/boss_a"}),
    [](const ::testing::TestParamInfo<FRefusedFileCase>& Info) { return std::string(Info.param.Label); });

TEST(EncounterDataTest, AnInvalidPhaseOrderIsRefusedWithTheValidatorsFirstMessage)
{
    FHCEncounterTuning Tuning = MarkedTuning();
    FVerbosityLogCapture Errors(ELogVerbosity::Error);
    // The only phase would start at half health, which leaves the fight without a phase at full
    // health.
    const char* Text = R"({"phases": [{"enter_below_hp_fraction": 0.5}]})";
    EXPECT_FALSE(LoadEncounterData(TEXT("boss_a"), Tuning, ReaderOf({{EncounterPath("boss_a"), Text}})));
    ASSERT_EQ(Errors.Lines.size(), 1u);
    // The expected text is taken from the validator, so rewording its messages does not break this
    // test. The definition built here mirrors what the file reads as: an empty name, threshold 0.5
    // and no triggers. front() relies on the validator reporting at least one problem for it.
    const std::string Expected =
        "HC_ENC invalid encounter: " + HalcrestCore::ValidateEncounter(
                                           HalcrestCore::EncounterDef{{HalcrestCore::PhaseDef{"", 0.5f, 0.0f, {}}}})
                                           .front();
    EXPECT_EQ(Errors.Lines[0], Expected);
    ExpectUnchanged(Tuning);
}

// One file and the whole numbers it must give after conversion.
struct FWholeNumberCase
{
    const char* Label;
    const char* Text;
    // The ids and add counts are unsigned while the carriers are signed, so a negative input has
    // to be clamped before it is converted or it would wrap to a huge count.
    uint32 MechanicId;
    uint32 BaseAdds;
    uint32 MaxAdds;
    int32 Carriers;
    uint32 PulseId;
};

class EncounterWholeNumberTest : public ::testing::TestWithParam<FWholeNumberCase>
{
};

TEST_P(EncounterWholeNumberTest, TruncatesTowardZeroAndClampsToTheTargetsRange)
{
    const FWholeNumberCase& Case = GetParam();
    FHCEncounterTuning Tuning;
    ASSERT_TRUE(LoadEncounterData(TEXT("boss_a"), Tuning, ReaderOf({{EncounterPath("boss_a"), Case.Text}})));
    ASSERT_EQ(Tuning.Encounter.phases.size(), 1u);
    // The trigger has to exist even when its id is unusable; the asserts also guard the indexing
    // below.
    ASSERT_EQ(Tuning.Encounter.phases[0].triggers.size(), 1u);
    EXPECT_EQ(Tuning.Encounter.phases[0].triggers[0].mechanic_id, Case.MechanicId);
    EXPECT_EQ(Tuning.AddWave.base_adds, Case.BaseAdds);
    EXPECT_EQ(Tuning.AddWave.max_adds, Case.MaxAdds);
    EXPECT_EQ(Tuning.Carriers, Case.Carriers);
    EXPECT_EQ(Tuning.PulseMechanicId, Case.PulseId);
}

// Fractions are cut, not rounded: 3.7 gives 3 and 6.99 gives 6. Negatives stop at 0. Huge ids stop
// at 4294967295, the top of uint32, while add counts and carriers stop at their own lower limits.
// A value of the wrong type is treated as absent: "9" leaves base_adds at 4, true leaves carriers
// at 2 and null leaves the pulse id at 1, but a trigger, which has no other default, gets id 0.
INSTANTIATE_TEST_SUITE_P(
    Numbers, EncounterWholeNumberTest,
    ::testing::Values(
        FWholeNumberCase{"Fractions", R"({"phases": [{"triggers": [{"mechanic_id": 1.9}]}],
            "add_wave": {"base_adds": 3.7, "max_adds": 6.99}, "debuff": {"carriers": 2.5},
            "mechanics": {"pulse": 4.2}})",
                         1, 3, 6, 2, 4},
        FWholeNumberCase{"Negatives", R"({"phases": [{"triggers": [{"mechanic_id": -1}]}],
            "add_wave": {"base_adds": -3, "max_adds": -1}, "debuff": {"carriers": -2},
            "mechanics": {"pulse": -7}})",
                         0, 0, 0, 0, 0},
        FWholeNumberCase{"Huge", R"({"phases": [{"triggers": [{"mechanic_id": 1e30}]}],
            "add_wave": {"base_adds": 1e12, "max_adds": 5000000}, "debuff": {"carriers": 1e9},
            "mechanics": {"pulse": 1e20}})",
                         4294967295u, MaxAddsPerWave, MaxAddsPerWave, MaxMarkCarriers, 4294967295u},
        FWholeNumberCase{"NumbersAsText", R"({"phases": [{"triggers": [{"mechanic_id": "2"}]}],
            "add_wave": {"base_adds": "9"}, "debuff": {"carriers": true}, "mechanics": {"pulse": null}})",
                         0, 4, 20, 2, 1}),
    [](const ::testing::TestParamInfo<FWholeNumberCase>& Info) { return std::string(Info.param.Label); });

TEST(EncounterDataTest, TelegraphsBindByKindAndTheLaterOfOneIdWins)
{
    // The upper-case "PULSE" must still bind. "debuff" and "mark" both lead to mechanic id 3, so
    // the second of them replaces the first.
    const char* Encounter = R"({"phases": [{}], "telegraph_lead_s": 2.25,
        "telegraphs": {"PULSE": "tp", "debuff": "tm", "mark": "tm2", "add_wave": "ta"}})";
    const TMap<FString, FString> Files = {
        {EncounterPath("boss_a"), Encounter},
        {TEXT("Data/telegraphs/tp.json"),
         R"({"visual": {"vfx_id": "w", "outline_vfx_id": "o"}, "audio": {"cue_id": "c"},
             "text": {"callout": "PULSE"}, "lead_time_s": 3})"},
        {TEXT("Data/telegraphs/tm.json"), R"({"audio": {"cue_id": "first"}})"},
        {TEXT("Data/telegraphs/tm2.json"), R"({"audio": {"cue_id": "second"}})"},
        {TEXT("Data/telegraphs/ta.json"), R"({})"},
    };
    FHCEncounterTuning Tuning;
    ASSERT_TRUE(LoadEncounterData(TEXT("boss_a"), Tuning, ReaderOf(Files)));
    // Four entries give three telegraphs, because two share an id.
    ASSERT_EQ(Tuning.Telegraphs.Num(), 3);

    // The keys are mechanic ids, not kinds. The file sets no "mechanics", so the defaults apply:
    // pulse 1, add wave 2, mark 3.
    const TelegraphDef* Pulse = Tuning.Telegraphs.Find(1);
    ASSERT_NE(Pulse, nullptr);
    EXPECT_EQ(Pulse->Id, TEXT("tp"));
    EXPECT_EQ(Pulse->VfxId, TEXT("w"));
    EXPECT_EQ(Pulse->OutlineVfxId, TEXT("o"));
    EXPECT_EQ(Pulse->CueId, TEXT("c"));
    EXPECT_EQ(Pulse->Callout, TEXT("PULSE"));
    // The telegraph's own lead time of 3 beats the encounter's 2.25.
    EXPECT_EQ(Pulse->LeadTimeSeconds, 3.0f);

    const TelegraphDef* Mark = Tuning.Telegraphs.Find(3);
    ASSERT_NE(Mark, nullptr);
    EXPECT_EQ(Mark->Id, TEXT("tm2"));
    EXPECT_EQ(Mark->CueId, TEXT("second"));

    const TelegraphDef* Adds = Tuning.Telegraphs.Find(2);
    ASSERT_NE(Adds, nullptr);
    EXPECT_TRUE(Adds->VfxId.IsEmpty());
    EXPECT_TRUE(Adds->CueId.IsEmpty());
    // An empty telegraph file is still a valid one. Its lead time falls back to the encounter's
    // telegraph_lead_s, here 2.25, and not to the built-in 2.5.
    EXPECT_EQ(Adds->LeadTimeSeconds, 2.25f);
}

TEST(EncounterDataTest, ATelegraphThatCannotBeReadIsLoggedAndTheEncounterStillLoads)
{
    // Three ways to fail: no file, a file that is not JSON, and a name that leaves the folder
    // although the reader could serve its path. "other" with the value 7 is passed over without an
    // error.
    const char* Encounter = R"({"phases": [{}],
        "telegraphs": {"pulse": "absent", "add_wave": "broken", "debuff": "../../secret", "other": 7}})";
    const TMap<FString, FString> Files = {
        {EncounterPath("boss_a"), Encounter},
        {TEXT("Data/telegraphs/broken.json"), TEXT("not json")},
        {TEXT("Data/telegraphs/../../secret.json"), TEXT("{}")},
    };
    FHCEncounterTuning Tuning;
    FVerbosityLogCapture Errors(ELogVerbosity::Error);
    ASSERT_TRUE(LoadEncounterData(TEXT("boss_a"), Tuning, ReaderOf(Files)));
    // The lines come in the order in which the encounter file lists its telegraphs.
    EXPECT_EQ(Errors.Lines, (std::vector<std::string>{"HC_ENC missing telegraph absent",
                                                      "HC_ENC missing telegraph broken",
                                                      "HC_ENC missing telegraph ../../secret"}));
    EXPECT_TRUE(Tuning.Telegraphs.IsEmpty());
}

TEST(EncounterDataTest, EachStartEmptiesTheTelegraphsButKeepsEffectsTheFileLeavesOut)
{
    // The same tuning goes through both loads, since the test is about what the second one
    // inherits.
    FHCEncounterTuning Tuning;
    const TMap<FString, FString> First = {
        {EncounterPath("boss_a"), R"({"phases": [{}], "telegraphs": {"pulse": "tp"},
            "effects": {"blast": "big_blast", "shot": "zap"}})"},
        {TEXT("Data/telegraphs/tp.json"), TEXT("{}")},
    };
    ASSERT_TRUE(LoadEncounterData(TEXT("boss_a"), Tuning, ReaderOf(First)));
    ASSERT_EQ(Tuning.Telegraphs.Num(), 1);
    ASSERT_EQ(Tuning.BlastEffect, TEXT("big_blast"));

    // This file names neither telegraphs nor effects. The old telegraph must go, while the two
    // effect names must stay.
    ASSERT_TRUE(LoadEncounterData(TEXT("boss_a"), Tuning, ReaderOf({{EncounterPath("boss_a"), OnePhase}})));
    EXPECT_TRUE(Tuning.Telegraphs.IsEmpty());
    EXPECT_EQ(Tuning.BlastEffect, TEXT("big_blast"));
    EXPECT_EQ(Tuning.ShotEffect, TEXT("zap"));
    // Neither file sets this effect, so it still has its built-in name.
    EXPECT_EQ(Tuning.PulseLandEffect, TEXT("boss_pulse_land"));
}

// Position is raw JSON text, so that a case can also hold something that is not an array.
struct FBossPositionCase
{
    const char* Label;
    const char* Position;
    bool bHasPosition;
};

class EncounterBossPositionTest : public ::testing::TestWithParam<FBossPositionCase>
{
};

TEST_P(EncounterBossPositionTest, NeedsThreeFiniteNumbers)
{
    const FBossPositionCase& Case = GetParam();
    // The text is spliced in unquoted, and the two closing braces end the boss object and then the
    // whole file.
    const FString Text = FString(R"({"phases": [{}], "boss": {"position_cm": )") + Case.Position + TEXT("}}");
    FHCEncounterTuning Tuning;
    // An unusable position does not refuse the file; it only leaves bHasBossPosition false.
    ASSERT_TRUE(LoadEncounterData(TEXT("boss_a"), Tuning, ReaderOf({{EncounterPath("boss_a"), Text}})));
    EXPECT_EQ(Tuning.bHasBossPosition, Case.bHasPosition);
    // BossPosition is checked only when the flag is set, so its value is left open otherwise.
    if (Case.bHasPosition)
    {
        EXPECT_EQ(Tuning.BossPosition, FVector(100.0, -20.5, 3.0));
    }
}

// At least three elements are needed and the first three must be numbers. A fourth is ignored, so
// [100, -20.5, 3, 9] gives the same point as the plain triple.
INSTANTIATE_TEST_SUITE_P(
    Positions, EncounterBossPositionTest,
    ::testing::Values(FBossPositionCase{"Three", "[100, -20.5, 3]", true},
                      FBossPositionCase{"FourKeepsThree", "[100, -20.5, 3, 9]", true},
                      FBossPositionCase{"Short", "[100, -20.5]", false},
                      FBossPositionCase{"TextInside", "[100, \"y\", 3]", false},
                      FBossPositionCase{"NotAnArray", "7", false}),
    [](const ::testing::TestParamInfo<FBossPositionCase>& Info) { return std::string(Info.param.Label); });
