// The encounter file reader with its telegraph files: any text either loads a tuning that keeps every bound, or is
// refused and changes nothing; no path it asks for leaves its folder.
#include "FuzzSupport.h"

#include "HCDataFile.h"
#include "HCEncounterData.h"

#include <cmath>

namespace
{
bool IsFinite(float Value)
{
    return std::isfinite(Value);
}

// What a read could break: the bounds of counts and the numbers that must be finite and positive.
void RequireBounds(const FHCEncounterTuning& Tuning)
{
    FUZZ_REQUIRE(HalcrestCore::ValidateEncounter(Tuning.Encounter).empty());
    FUZZ_REQUIRE(Tuning.AddWave.base_adds <= MaxAddsPerWave);
    FUZZ_REQUIRE(Tuning.AddWave.max_adds <= MaxAddsPerWave);
    FUZZ_REQUIRE(Tuning.Carriers >= 0 && Tuning.Carriers <= MaxMarkCarriers);
    FUZZ_REQUIRE(IsFinite(Tuning.BossHealth) && Tuning.BossHealth > 0.0f);
    FUZZ_REQUIRE(IsFinite(Tuning.ShotIntervalSeconds) && Tuning.ShotIntervalSeconds > 0.0f);
    const float Numbers[] = {Tuning.Pulse.base_damage,     Tuning.Pulse.cover_multiplier,
                             Tuning.Pulse.safe_distance_cm, Tuning.Pulse.far_multiplier,
                             Tuning.AddWave.adds_per_player, Tuning.AddWave.growth_per_wave,
                             Tuning.Explosion.radius_cm,    Tuning.Explosion.damage,
                             Tuning.Explosion.min_fraction, Tuning.ShotDamage,
                             Tuning.AddRingRadiusCm,        Tuning.TelegraphLeadSeconds,
                             Tuning.Attention.max_range_cm};
    for (const float Number : Numbers)
    {
        FUZZ_REQUIRE(IsFinite(Number));
    }
    for (const auto& Telegraph : Tuning.Telegraphs)
    {
        FUZZ_REQUIRE(IsSafeDataName(Telegraph.Value.Id));
        FUZZ_REQUIRE(IsFinite(Telegraph.Value.LeadTimeSeconds));
    }
}
}

// The input is the encounter file and also every telegraph file it names.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const FString Text = FuzzInputText(Data, Size);
    const FHCDataFileReader Reader = [&Text](const FString& RelativePath, FString& OutText) {
        const bool bEncounter = RelativePath.Equals(TEXT("Data/encounters/boss_a.json"));
        const FString Prefix(TEXT("Data/telegraphs/"));
        const FString Suffix(TEXT(".json"));
        const bool bTelegraph = RelativePath.StartsWith(Prefix, ESearchCase::CaseSensitive) &&
                                RelativePath.EndsWith(Suffix, ESearchCase::CaseSensitive) &&
                                IsSafeDataName(RelativePath.Mid(Prefix.Len(), RelativePath.Len() - Prefix.Len() -
                                                                                Suffix.Len()));
        FUZZ_REQUIRE(bEncounter || bTelegraph);
        OutText = Text;
        return true;
    };

    FHCEncounterTuning Tuning;
    Tuning.BossHealth = 777.0f;
    Tuning.Carriers = 7;
    if (LoadEncounterData(TEXT("boss_a"), Tuning, Reader))
    {
        RequireBounds(Tuning);
    }
    else
    {
        FUZZ_REQUIRE(Tuning.BossHealth == 777.0f && Tuning.Carriers == 7 && Tuning.Encounter.phases.empty());
    }
    return 0;
}
