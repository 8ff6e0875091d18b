// UTexture2D: a picture asset: its size and its pixels, 8-bit RGBA in sRGB, rows from the top.
#pragma once

#include "Core/Array.h"
#include "Core/CoreTypes.h"
#include "Object/Object.h"

class UTexture2D : public UObject
{
    GENERATED_BODY(UTexture2D, UObject)

public:
    // Pixels must hold Width × Height × 4 bytes; anything else leaves the texture as it was and returns false.
    bool SetPixels(int32 Width, int32 Height, TArray<uint8> Pixels);
    int32 GetSizeX() const { return SizeX; }
    int32 GetSizeY() const { return SizeY; }
    const TArray<uint8>& GetPixels() const { return PixelData; }

private:
    int32 SizeX = 0;
    int32 SizeY = 0;
    TArray<uint8> PixelData;
};
