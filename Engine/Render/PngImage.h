// PNG pictures to and from 8-bit RGBA pixels (rows from the top), through libpng.
#pragma once

#include "Core/Array.h"
#include "Core/CoreTypes.h"
#include "Core/String.h"

struct FRgbaImage
{
    int32 Width = 0;
    int32 Height = 0;
    // Width × Height × 4 bytes.
    TArray<uint8> Pixels;
};

// The largest picture either side may be; larger ones are refused before their pixels are read.
inline constexpr int32 MaxPngSide = 4096;

// Any PNG (palette, grey, 16-bit, with or without alpha) becomes RGBA8. False with OutError for bytes that are
// not a whole PNG or a picture larger than MaxPngSide; OutImage is then left empty.
bool DecodePng(const uint8* Bytes, int64 NumBytes, FRgbaImage& OutImage, FString& OutError);
// False with OutError when the image is malformed (no pixels or the wrong number of bytes).
bool EncodePng(const FRgbaImage& Image, TArray<uint8>& OutBytes, FString& OutError);
