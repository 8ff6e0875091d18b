// Sound costs: reading a stand-in WAV's bytes, and mixing a full pool of located sounds on the loopback device.
#include "Audio/AudioOutput.h"
#include "Audio/SoundAttenuation.h"
#include "Audio/SoundBase.h"
#include "Audio/WaveReader.h"
#include "Core/FileHelper.h"
#include "Core/Paths.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
void BM_ReadWaveOfTheCannonTail(benchmark::State& State)
{
    TArray<uint8> Bytes;
    const FString Path = FPaths::ProjectContentDir() + "Audio/Weapons/cannon_tail.wav";
    if (!FFileHelper::LoadFileToArray(Bytes, *Path))
    {
        State.SkipWithError("the stand-in sound is missing");
        return;
    }
    FWaveData Check;
    FString CheckError;
    if (!ReadWave(Bytes, Check, CheckError) || Check.GetNumFrames() != 14400)
    {
        State.SkipWithError("the stand-in sound does not read as 0.9 s at 16 kHz");
        return;
    }
    for (auto _ : State)
    {
        FWaveData Wave;
        FString Error;
        benchmark::DoNotOptimize(ReadWave(Bytes, Wave, Error));
    }
    State.SetBytesProcessed(State.iterations() * Bytes.Num());
}
BENCHMARK(BM_ReadWaveOfTheCannonTail);

// One 1/60 s frame of mix at 48 kHz with every source playing a located sound.
void BM_MixAFullPoolOfLocatedSounds(benchmark::State& State)
{
    FString Error;
    TUniquePtr<FAudioOutput> Output = FAudioOutput::OpenLoopback(48000, Error);
    if (Output == nullptr)
    {
        State.SkipWithError(*Error);
        return;
    }
    USoundWave* Tone = NewObject<USoundWave>();
    Tone->Wave.NumChannels = 1;
    Tone->Wave.SampleRate = 48000;
    for (int32 Frame = 0; Frame < 48000 * 60; ++Frame)
    {
        Tone->Wave.Samples.Add(static_cast<int16>(8000.0 * std::sin(Frame * 0.0576)));
    }
    const FSoundAttenuationSettings Attenuation;
    for (int32 Source = 0; Source < FAudioOutput::MaxSources; ++Source)
    {
        const FVector Location(std::cos(Source) * 800.0, std::sin(Source) * 800.0, 0.0);
        Output->Play(*Tone, &Location, &Attenuation, 1.0f, 1.0f, 0.0f);
    }
    TArray<int16> Mix;
    for (auto _ : State)
    {
        Output->RenderLoopback(800, Mix);
        benchmark::DoNotOptimize(Mix.GetData());
    }
    State.SetItemsProcessed(State.iterations() * 800);
}
// 3000 frames of mix are 50 s, within the minute-long tone, so every source plays throughout.
BENCHMARK(BM_MixAFullPoolOfLocatedSounds)->Iterations(3000);
}
