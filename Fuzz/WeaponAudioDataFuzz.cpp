// The weapon audio reader: any text gives layers on one of the four buses with finite levels and ranges.
#include "FuzzSupport.h"

#include "HCDataFile.h"
#include "HCWeaponAudio.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const TSharedPtr<FJsonObject> Root = ParseDataObject(FuzzInputText(Data, Size));
    if (!Root)
    {
        return 0;
    }
    for (const char* WeaponId : {"rifle", "smg", "cannon"})
    {
        for (const FHCAudioLayer& Layer : ReadWeaponAudioLayers(*Root, FName(WeaponId)))
        {
            FUZZ_REQUIRE(Layer.Kind >= 0 && Layer.Kind <= 3);
            FUZZ_REQUIRE(std::isfinite(Layer.GainDb) && std::isfinite(Layer.MaxAudibleCm));
        }
    }
    return 0;
}
