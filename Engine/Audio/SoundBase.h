// USoundBase and USoundWave: a sound the game can play, and one read from a WAV file.
#pragma once

#include "Audio/WaveReader.h"
#include "Object/Object.h"

class USoundBase : public UObject
{
    GENERATED_BODY(USoundBase, UObject)

public:
    // Seconds of sound at pitch 1.
    virtual float GetDuration() const { return 0.0f; }
};

// Its samples come from a ".wav" file under Content/ ("/Game/Audio/Boss/sfx_boss_shot.sfx_boss_shot").
class USoundWave : public USoundBase
{
    GENERATED_BODY(USoundWave, USoundBase)

public:
    FWaveData Wave;

    float GetDuration() const override { return Wave.GetDuration(); }
};
