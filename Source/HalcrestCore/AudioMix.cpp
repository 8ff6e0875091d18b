// Weapon audio mix: distance rolloff, indoor, outdoor and surface filters, and bus order.
#include "HalcrestCore/AudioMix.h"

#include <array>
#include <cmath>
#include <utility>

namespace HalcrestCore
{
namespace
{
constexpr int32_t SurfaceBus = 3;
// Sizes the bus array in MixWeaponAudio and bounds the accepted kinds to 0 through 3.
constexpr size_t BusCount = 4;
constexpr int32_t AnySurface = -1;
constexpr float InaudibleDb = -60.0f;

// The range limit is inclusive. A layer marked both indoor_only and outdoor_only is never heard,
// since either listener position fails one of the flags. The surface is compared only for layers
// on the surface bus.
bool IsHeard(const AudioLayer& Layer, float DistanceCm, bool bListenerIndoors, int32_t SurfaceId)
{
    if (DistanceCm > Layer.max_audible_cm)
    {
        return false;
    }
    if ((Layer.indoor_only && !bListenerIndoors) || (Layer.outdoor_only && bListenerIndoors))
    {
        return false;
    }
    return Layer.kind != SurfaceBus || Layer.surface_id == AnySurface || Layer.surface_id == SurfaceId;
}
}

float DbToGain(float Db)
{
    // Multiplying by 0.05 is the division by 20: -20 dB gives 10^-1 = 0.1, and 0 dB gives 1.
    const float Exponent = Db * 0.05f;
    return static_cast<float>(std::pow(10.0, static_cast<double>(Exponent)));
}

float DistanceRolloffDb(float DistanceCm, float MaxAudibleCm)
{
    if (DistanceCm > MaxAudibleCm)
    {
        return -120.0f;
    }
    // Comparing by multiplication keeps a zero range at zero distance away from the division
    // below.
    if (DistanceCm * 10.0f > MaxAudibleCm)
    {
        // The 60 dB fall is spread over nine tenths of the range, hence 66.67 dB per range. With a
        // range of 10000, a distance of 5500 gives 4500 * -0.0066667 = -30 dB.
        return (DistanceCm - MaxAudibleCm * 0.1f) * (-66.66667f / MaxAudibleCm);
    }
    return 0.0f;
}

std::vector<AudioVoice> MixWeaponAudio(const std::vector<AudioLayer>& Layers, float DistanceCm, bool bListenerIndoors,
                                       int32_t SurfaceId)
{
    std::array<std::vector<AudioVoice>, BusCount> Buses;
    for (const AudioLayer& Layer : Layers)
    {
        // Must come before the kind is used as an array index below.
        if (Layer.kind < 0 || Layer.kind >= static_cast<int32_t>(BusCount))
        {
            continue;
        }
        if (!IsHeard(Layer, DistanceCm, bListenerIndoors, SurfaceId))
        {
            continue;
        }
        // Within the range here, so the rolloff is the fall between a tenth of the range and the range.
        const float LevelDb = DistanceRolloffDb(DistanceCm, Layer.max_audible_cm) + Layer.gain_db;
        // Tests the level after the layer's own gain: -30 dB of rolloff with a gain of -40 dB is
        // -70 and is dropped.
        if (LevelDb < InaudibleDb)
        {
            continue;
        }
        Buses[static_cast<size_t>(Layer.kind)].push_back({Layer.id, DbToGain(LevelDb)});
    }

    std::vector<AudioVoice> Voices;
    for (std::vector<AudioVoice>& Bus : Buses)
    {
        for (AudioVoice& Voice : Bus)
        {
            // Buses is local and not read again, so the id strings can be moved out.
            Voices.push_back(std::move(Voice));
        }
    }
    return Voices;
}
}
