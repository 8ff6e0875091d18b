// Tests of the weapon audio mix: gains, rolloff, filters and bus order.
#include "HalcrestCore/AudioMix.h"

#include <gtest/gtest.h>

using namespace HalcrestCore;

namespace
{
// Feeds weapon audio layers to MixWeaponAudio and checks which voices come out, in what order and
// how loud. The two conversions it builds on, DbToGain and DistanceRolloffDb, are tested first on
// their own. A voice's gain is its layer's level plus the distance rolloff, both in decibels,
// turned into a linear factor. The layers built here pass the filters unless a test sets a flag or
// a surface id, and the voices are reduced to ids where order or presence is the point.
AudioLayer Layer(const char* Id, int32_t Kind, float GainDb = 0.0f, float MaxAudibleCm = 30000.0f)
{
    AudioLayer Result;
    Result.id = Id;
    Result.kind = Kind;
    Result.gain_db = GainDb;
    Result.max_audible_cm = MaxAudibleCm;
    return Result;
}

std::vector<std::string> Ids(const std::vector<AudioVoice>& Voices)
{
    std::vector<std::string> Result;
    for (const AudioVoice& Voice : Voices)
    {
        Result.push_back(Voice.id);
    }
    return Result;
}
}

TEST(AudioMix, DecibelsToLinearGain)
{
    struct Case
    {
        float Db;
        float Gain;
    };
    // The gain is 10^(dB / 20): -6 dB give 10^-0.3 = 0.501187, and 20 dB give 10.
    const Case Cases[] = {{0.0f, 1.0f}, {-6.0f, 0.501187f}, {-2.0f, 0.794328f}, {-60.0f, 0.001f}, {20.0f, 10.0f}};
    for (const Case& Each : Cases)
    {
        // The tolerance scales with the expected gain, so 0.001 is checked as strictly as 10.
        EXPECT_NEAR(DbToGain(Each.Db), Each.Gain, Each.Gain * 1e-5f) << Each.Db;
    }
    EXPECT_EQ(DbToGain(0.0f), 1.0f);
}

TEST(AudioMix, RolloffFallsFromATenthOfTheRangeToTheRange)
{
    struct Case
    {
        float DistanceCm;
        float MaxCm;
        float Db;
    };
    // Up to a tenth of the range nothing is lost, then the level falls in a straight line to -60
    // dB at the range. For 6000 of 30000 cm that is -60 * (6000 - 3000) / (30000 - 3000) = -6.67.
    // Past the range it drops to -120 at once.
    const Case Cases[] = {
        {500.0f, 30000.0f, 0.0f},     {3000.0f, 30000.0f, 0.0f},      {6000.0f, 30000.0f, -6.666667f},
        {16500.0f, 30000.0f, -30.0f}, {30001.0f, 30000.0f, -120.0f},
    };
    for (const Case& Each : Cases)
    {
        EXPECT_FLOAT_EQ(DistanceRolloffDb(Each.DistanceCm, Each.MaxCm), Each.Db) << Each.DistanceCm;
    }
    // At the full range single-precision rounding lands on either side of -60.
    EXPECT_EQ(DistanceRolloffDb(30000.0f, 30000.0f), -60.0f);
    EXPECT_LT(DistanceRolloffDb(10000.0f, 10000.0f), -60.0f);
}

TEST(AudioMix, VoicesComeBusByBusInLayerOrder)
{
    // Kinds 0 to 3 appear in mixed order, two of them twice. Output is grouped by rising kind, and
    // layers sharing a kind keep their order in this list.
    const std::vector<AudioLayer> Layers = {
        Layer("report", 1), Layer("tail", 2), Layer("mech_a", 0), Layer("surface", 3), Layer("mech_b", 0),
        Layer("report_b", 1),
    };
    EXPECT_EQ(Ids(MixWeaponAudio(Layers, 100.0f, false, 0)),
              (std::vector<std::string>{"mech_a", "mech_b", "report", "report_b", "tail", "surface"}));
    EXPECT_TRUE(MixWeaponAudio({}, 100.0f, false, 0).empty());
}

TEST(AudioMix, GainCombinesLayerLevelAndRolloff)
{
    const std::vector<AudioLayer> Layers = {Layer("quiet", 0, -6.0f), Layer("soft", 1, -2.0f)};
    // 2000 cm lie within the first tenth of 30000, so rolloff is 0 and the gain comes from the
    // layer level alone.
    const std::vector<AudioVoice> Near = MixWeaponAudio(Layers, 2000.0f, false, -1);
    ASSERT_EQ(Near.size(), 2u);
    EXPECT_NEAR(Near[0].gain, 0.501187f, 1e-5f);
    EXPECT_NEAR(Near[1].gain, 0.794328f, 1e-5f);

    const std::vector<AudioVoice> Far = MixWeaponAudio({Layer("report", 1)}, 6000.0f, false, -1);
    ASSERT_EQ(Far.size(), 1u);
    // The expected value goes through the same two conversions, so it can be compared exactly.
    EXPECT_EQ(Far[0].gain, DbToGain(DistanceRolloffDb(6000.0f, 30000.0f)));
}

TEST(AudioMix, LayersAreDroppedBelowMinus60DecibelsOrBeyondTheirRange)
{
    struct Case
    {
        const char* Name;
        AudioLayer Layer;
        float DistanceCm;
        bool bHeard;
    };
    // The limit applies to layer level plus rolloff and includes -60 itself. At the range, -0.5 -
    // 60 = -60.5 is dropped while 3 - 60 = -57 is heard. Just beyond it, even a layer at +30 dB
    // ends at 30 - 120 = -90.
    const Case Cases[] = {
        {"exactly -60 at the range", Layer("a", 1, 0.0f, 30000.0f), 30000.0f, true},
        {"rounded below -60 at the range", Layer("a", 1, 0.0f, 10000.0f), 10000.0f, false},
        {"quieter at the range", Layer("a", 1, -0.5f, 30000.0f), 30000.0f, false},
        {"louder at the range", Layer("a", 1, 3.0f, 30000.0f), 30000.0f, true},
        {"just beyond the range", Layer("a", 1, 30.0f, 30000.0f), 30000.5f, false},
        {"quiet layer near", Layer("a", 1, -60.0f, 30000.0f), 100.0f, true},
        {"too quiet near", Layer("a", 1, -61.0f, 30000.0f), 100.0f, false},
    };
    for (const Case& Each : Cases)
    {
        EXPECT_EQ(MixWeaponAudio({Each.Layer}, Each.DistanceCm, false, -1).size(), Each.bHeard ? 1u : 0u) << Each.Name;
    }
}

TEST(AudioMix, IndoorOutdoorAndSurfaceFilters)
{
    AudioLayer Indoor = Layer("indoor", 2);
    Indoor.indoor_only = true;
    AudioLayer Outdoor = Layer("outdoor", 2);
    Outdoor.outdoor_only = true;
    // With both flags set no place satisfies the layer, so it is missing from each expected list
    // below.
    AudioLayer Never = Layer("never", 2);
    Never.indoor_only = true;
    Never.outdoor_only = true;
    AudioLayer Metal = Layer("metal", 3);
    Metal.surface_id = 1;
    AudioLayer AnySurface = Layer("any", 3);
    // The surface id filters surface layers only.
    AudioLayer Report = Layer("report", 1);
    Report.surface_id = 1;
    const std::vector<AudioLayer> Layers = {Indoor, Outdoor, Never, Metal, AnySurface, Report};

    struct Case
    {
        bool bIndoors;
        int32_t Surface;
        std::vector<std::string> Heard;
    };
    // The report comes first although it is last in the input, because its bus precedes the tail
    // and surface ones. Surface -1 matches no layer that asks for a particular surface, but a
    // layer left at its default surface id still plays.
    const Case Cases[] = {
        {false, 1, {"report", "outdoor", "metal", "any"}},
        {true, 1, {"report", "indoor", "metal", "any"}},
        {false, 0, {"report", "outdoor", "any"}},
        {false, -1, {"report", "outdoor", "any"}},
    };
    for (const Case& Each : Cases)
    {
        EXPECT_EQ(Ids(MixWeaponAudio(Layers, 100.0f, Each.bIndoors, Each.Surface)), Each.Heard)
            << "indoors " << Each.bIndoors << " surface " << Each.Surface;
    }
}

TEST(AudioMix, KindsWithoutABusAreNeverHeard)
{
    // -1 and 4 lie just outside the two ends of the bus range. Such layers are skipped, not moved
    // to the nearest bus.
    const std::vector<AudioLayer> Layers = {Layer("below", -1), Layer("mech", 0), Layer("above", 4)};
    EXPECT_EQ(Ids(MixWeaponAudio(Layers, 100.0f, false, -1)), (std::vector<std::string>{"mech"}));
}
