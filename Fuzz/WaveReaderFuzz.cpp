// The WAV reader: any bytes give either a clear refusal or a playable sound within the reader's limits.
#include "FuzzSupport.h"

#include "Audio/WaveReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const TArray<uint8> Bytes(Data, static_cast<int32>(Size));
    FWaveData Wave;
    FString Error;
    if (ReadWave(Bytes, Wave, Error))
    {
        FUZZ_REQUIRE(Wave.NumChannels >= 1 && Wave.NumChannels <= FWaveLimits::MaxChannels);
        FUZZ_REQUIRE(Wave.SampleRate >= FWaveLimits::MinSampleRate && Wave.SampleRate <= FWaveLimits::MaxSampleRate);
        FUZZ_REQUIRE(Wave.GetNumFrames() >= 1 && Wave.GetNumFrames() <= FWaveLimits::MaxFrames);
        FUZZ_REQUIRE(Wave.Samples.Num() % Wave.NumChannels == 0);
    }
    else
    {
        FUZZ_REQUIRE(!Error.IsEmpty());
        FUZZ_REQUIRE(Wave.Samples.IsEmpty());
    }
    return 0;
}
