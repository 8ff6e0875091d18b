// Material descriptors: a refused text says why; an accepted one holds only finite parameter values.
#include "FuzzSupport.h"

#include "Render/MaterialDescriptor.h"

#include <cmath>

// Parses the input as a descriptor and, once accepted, checks its blend mode and then its vector
// and scalar parameters.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    FMaterialDescriptor Descriptor;
    FString Error;
    if (!ParseMaterialDescriptor(FuzzInputText(Data, Size), Descriptor, Error))
    {
        FUZZ_REQUIRE(!Error.IsEmpty());
        return 0;
    }
    // This compares by enum order, so a value past BLEND_Additive fails.
    FUZZ_REQUIRE(Descriptor.Shading.BlendMode <= BLEND_Additive);
    for (const auto& Entry : Descriptor.VectorParameters)
    {
        // One NaN or infinite channel is enough to fail the whole colour.
        FUZZ_REQUIRE(std::isfinite(Entry.Value.R) && std::isfinite(Entry.Value.G) && std::isfinite(Entry.Value.B) &&
                     std::isfinite(Entry.Value.A));
    }
    for (const auto& Entry : Descriptor.ScalarParameters)
    {
        FUZZ_REQUIRE(std::isfinite(Entry.Value));
    }
    return 0;
}
