// The asset registry's loader for ".wav" files: "/Game/Audio/..." sounds.
#include "Audio/SoundBase.h"
#include "Render/AssetRegistry.h"

namespace
{
UObject* LoadSoundWave(const FAssetFile& File, const TArray<uint8>& Bytes, UPackage* Package, FString& OutError)
{
    FWaveData Wave;
    if (!ReadWave(Bytes, Wave, OutError))
    {
        return nullptr;
    }
    // The object is created only once the bytes have parsed, so a refused file leaves no
    // half-filled sound in Package and nothing to undo.
    USoundWave* Sound = NewObject<USoundWave>(Package, File.AssetName);
    Sound->Wave = std::move(Wave);
    return Sound;
}
}

HC_REGISTER_ASSET_LOADER(SoundWave, ".wav", &LoadSoundWave);
