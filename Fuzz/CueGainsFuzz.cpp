// The boss cues' gains file: any text gives a table of finite gains, each a volume that is a number and not negative.
#include "FuzzSupport.h"

#include "HCBossCueGains.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const FHCCueGainTable Gains = ParseCueGains(FuzzInputText(Data, Size));
    for (const auto& Entry : Gains)
    {
        FUZZ_REQUIRE(std::isfinite(Entry.Value));
        const float Volume = GetBossCueVolume(Gains, Entry.Key);
        FUZZ_REQUIRE(!std::isnan(Volume) && Volume >= 0.0f);
    }
    FUZZ_REQUIRE(GetBossCueVolume(Gains, TEXT("")) >= 0.0f);
    return 0;
}
