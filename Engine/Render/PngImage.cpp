// The PNG codec: libpng's simplified reading and writing over memory.
#include "Render/PngImage.h"

#include <png.h>

#include <cstring>

// Both directions fill a zeroed png_image control structure, ask libpng for RGBA with four bytes
// per pixel, and pass a row stride of 0 for tightly packed rows. Decoding checks the header before
// allocating pixels, and encoding measures the output before writing it. Each builds its result in
// a local and moves it out only on success, so a caller does not receive half-filled data.
bool DecodePng(const uint8* Bytes, int64 NumBytes, FRgbaImage& OutImage, FString& OutError)
{
    OutImage = FRgbaImage();
    // The length test comes first because png_sig_cmp reads eight bytes.
    if (Bytes == nullptr || NumBytes < 8 || png_sig_cmp(Bytes, 0, 8) != 0)
    {
        OutError = "it is not a PNG file";
        return false;
    }
    png_image Png;
    std::memset(&Png, 0, sizeof(Png));
    Png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&Png, Bytes, static_cast<size_t>(NumBytes)) == 0)
    {
        OutError = FString::Printf("it is not a valid PNG file: %hs", Png.message);
        return false;
    }
    // The header is parsed by now, so libpng holds read state that this early return must free.
    if (Png.width == 0 || Png.height == 0 || Png.width > MaxPngSide || Png.height > MaxPngSide)
    {
        OutError = FString::Printf("it is %u by %u pixels; a texture may be at most %d on a side", Png.width,
                                   Png.height, MaxPngSide);
        png_image_free(&Png);
        return false;
    }
    Png.format = PNG_FORMAT_RGBA;
    FRgbaImage Image;
    Image.Width = static_cast<int32>(Png.width);
    Image.Height = static_cast<int32>(Png.height);
    // The side limit keeps this product within int32: 4096 * 4096 * 4 is 67,108,864.
    Image.Pixels.SetNumZeroed(Image.Width * Image.Height * 4);
    if (png_image_finish_read(&Png, nullptr, Image.Pixels.GetData(), 0, nullptr) == 0)
    {
        OutError = FString::Printf("it is not a valid PNG file: %hs", Png.message);
        png_image_free(&Png);
        return false;
    }
    OutImage = std::move(Image);
    return true;
}

bool EncodePng(const FRgbaImage& Image, TArray<uint8>& OutBytes, FString& OutError)
{
    // The writer takes no buffer length, so a short pixel array would be read past its end.
    if (Image.Width <= 0 || Image.Height <= 0 || Image.Pixels.Num() != Image.Width * Image.Height * 4)
    {
        OutError = "the image has no pixels or the wrong number of bytes";
        return false;
    }
    png_image Png;
    std::memset(&Png, 0, sizeof(Png));
    Png.version = PNG_IMAGE_VERSION;
    Png.width = static_cast<png_uint_32>(Image.Width);
    Png.height = static_cast<png_uint_32>(Image.Height);
    Png.format = PNG_FORMAT_RGBA;
    png_alloc_size_t Size = 0;
    // This libpng macro takes the structure and size by name, and runs the writer without a buffer
    // to learn the byte count.
    if (png_image_write_get_memory_size(Png, Size, 0, Image.Pixels.GetData(), 0, nullptr) == 0)
    {
        OutError = FString::Printf("the PNG could not be written: %hs", Png.message);
        return false;
    }
    TArray<uint8> Bytes;
    Bytes.SetNumZeroed(static_cast<int32>(Size));
    if (png_image_write_to_memory(&Png, Bytes.GetData(), &Size, 0, Image.Pixels.GetData(), 0, nullptr) == 0)
    {
        OutError = FString::Printf("the PNG could not be written: %hs", Png.message);
        return false;
    }
    // The write call stores the bytes really used in Size, so the array is cut to that.
    Bytes.SetNum(static_cast<int32>(Size));
    OutBytes = std::move(Bytes);
    return true;
}
