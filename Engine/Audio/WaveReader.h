// Reading a WAV file's bytes into 16-bit samples (through libsndfile), with the limits that keep a bad file small.
#pragma once

#include "Core/Array.h"
#include "Core/CoreTypes.h"
#include "Core/String.h"

// A sound's samples: 16-bit, interleaved by channel.
struct FWaveData
{
    int32 NumChannels = 0;
    int32 SampleRate = 0;
    TArray<int16> Samples;

    int64 GetNumFrames() const { return NumChannels > 0 ? Samples.Num() / NumChannels : 0; }
    float GetDuration() const
    {
        return SampleRate > 0 ? static_cast<float>(static_cast<double>(GetNumFrames()) / SampleRate) : 0.0f;
    }
};

struct FWaveLimits
{
    static constexpr int32 MaxChannels = 2;
    static constexpr int32 MinSampleRate = 8000;
    static constexpr int32 MaxSampleRate = 192000;
    // Ten minutes at 48 kHz: more than any sound of the game, far less than a lying header can ask for.
    static constexpr int64 MaxFrames = 48000LL * 600;
};

// A RIFF WAV (PCM, float or WAVE_FORMAT_EXTENSIBLE, any sample format libsndfile reads) with one or two channels
// at 8 to 192 kHz. False with OutError saying what is wrong for anything else: not a RIFF WAVE, a data chunk that
// declares more bytes than the file holds, no or too many channels, a rate out of range, more frames than the
// limit, or data that ends before its header says. Nothing is allocated for what a header only claims.
bool ReadWave(const TArray<uint8>& Bytes, FWaveData& OutWave, FString& OutError);
