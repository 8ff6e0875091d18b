// The code-effect file reader: any text gives effects whose layers have a known shape, a bounded count and
// finite numbers, so that spawning one can never ask for an unbounded number of particles.
#include "FuzzSupport.h"

#include "HCCodeFx.h"
#include "HCDataFile.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const TSharedPtr<FJsonObject> Root = ParseDataObject(FuzzInputText(Data, Size));
    if (!Root)
    {
        return 0;
    }
    const FHCCodeFxLibrary Library = ReadCodeEffects(*Root);
    for (const auto& Effect : Library)
    {
        for (const CodeFxLayer& Layer : Effect.Value)
        {
            FUZZ_REQUIRE(Layer.shape <= CodeFxShapeRing);
            FUZZ_REQUIRE(Layer.count <= MaxCodeFxLayerCount);
            FUZZ_REQUIRE(std::isfinite(Layer.life) && std::isfinite(Layer.delay) && std::isfinite(Layer.speed_max) &&
                         std::isfinite(Layer.size_start) && std::isfinite(Layer.radius_end) &&
                         std::isfinite(Layer.color[0]) && std::isfinite(Layer.intensity));
        }
    }
    return 0;
}
