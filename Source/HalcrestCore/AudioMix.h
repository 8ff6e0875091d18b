// Which layers of a weapon's sound one shot makes audible, and at what linear gain, grouped by bus.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace HalcrestCore
{
// One layer of a weapon's sound. kind is its bus: 0 mechanism, 1 report, 2 tail, 3 surface.
struct AudioLayer
{
    std::string id;
    int32_t kind = 0;
    float gain_db = 0.0f;
    float max_audible_cm = 10000.0f;
    bool indoor_only = false;
    bool outdoor_only = false;
    // For surface layers: the surface it belongs to; -1 plays on any surface.
    int32_t surface_id = -1;
};

// One audible layer of a shot; gain is a linear amplitude factor.
struct AudioVoice
{
    std::string id;
    float gain = 1.0f;
};

// 10 ^ (Db / 20).
float DbToGain(float Db);

// The level change at a distance: 0 within a tenth of the range, falling to -60 dB at the range, -120 beyond.
float DistanceRolloffDb(float DistanceCm, float MaxAudibleCm);

// Every audible layer, bus 0 first, then 1, 2 and 3, each bus in the order of Layers. A layer whose kind names
// no bus is never heard.
std::vector<AudioVoice> MixWeaponAudio(const std::vector<AudioLayer>& Layers, float DistanceCm, bool bListenerIndoors,
                                       int32_t SurfaceId);
}
