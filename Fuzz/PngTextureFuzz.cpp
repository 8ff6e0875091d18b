// PNG textures: a refused file hands back no pixels and says why; an accepted one has exactly its size's pixels
// and encodes back into a PNG that decodes to the same pixels.
#include "FuzzSupport.h"

#include "Render/PngImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    FRgbaImage Image;
    FString Error;
    if (!DecodePng(Data, static_cast<int64>(Size), Image, Error))
    {
        FUZZ_REQUIRE(!Error.IsEmpty());
        FUZZ_REQUIRE(Image.Pixels.IsEmpty());
        return 0;
    }
    FUZZ_REQUIRE(Image.Width > 0 && Image.Width <= MaxPngSide && Image.Height > 0 && Image.Height <= MaxPngSide);
    FUZZ_REQUIRE(Image.Pixels.Num() == Image.Width * Image.Height * 4);
    TArray<uint8> Encoded;
    FUZZ_REQUIRE(EncodePng(Image, Encoded, Error));
    FRgbaImage Again;
    FUZZ_REQUIRE(DecodePng(Encoded.GetData(), Encoded.Num(), Again, Error));
    FUZZ_REQUIRE(Again.Pixels == Image.Pixels);
    return 0;
}
