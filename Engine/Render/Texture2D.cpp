// Textures: their pixels, set in one piece.
#include "Render/Texture2D.h"

bool UTexture2D::SetPixels(int32 Width, int32 Height, TArray<uint8> Pixels)
{
    if (Width <= 0 || Height <= 0 || static_cast<int64>(Width) * Height * 4 != Pixels.Num())
    {
        return false;
    }
    SizeX = Width;
    SizeY = Height;
    PixelData = std::move(Pixels);
    return true;
}
