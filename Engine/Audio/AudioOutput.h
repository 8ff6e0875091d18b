// FAudioOutput: an OpenAL Soft device and context, its sources (recycled) and the buffers of the sounds played.
#pragma once

#include "Core/Array.h"
#include "Core/CoreTypes.h"
#include "Core/Rotator.h"
#include "Core/SharedPointer.h"
#include "Core/String.h"
#include "Core/Vector.h"
#include "Object/ObjectPtr.h"

#include <AL/al.h>
#include <AL/alc.h>

class USoundWave;
struct FSoundAttenuationSettings;

// World units are centimetres with X forward, Y right and Z up; OpenAL's are metres with -Z forward, X right and
// Y up. A located sound is placed relative to the listener; a flat one sits on the listener's head.
class FAudioOutput
{
public:
    // At most this many sounds at once; a play beyond it takes over the source that started longest ago.
    static constexpr int32 MaxSources = 32;

    // The system's default device, or null with OutError.
    static TUniquePtr<FAudioOutput> OpenDefaultDevice(FString& OutError);
    // A device that plays into memory (RenderLoopback), stereo 16-bit at SampleRate, or null with OutError.
    static TUniquePtr<FAudioOutput> OpenLoopback(int32 SampleRate, FString& OutError);
    ~FAudioOutput();
    FAudioOutput(const FAudioOutput&) = delete;
    FAudioOutput& operator=(const FAudioOutput&) = delete;

    void SetListener(const FVector& Location, const FRotator& Rotation);
    // Starts Sound; Attenuation null plays it flat.
    void Play(USoundWave& Sound, const FVector* Location, const FSoundAttenuationSettings* Attenuation, float Volume,
              float Pitch, float StartTime);
    // Returns the sources that finished to the pool.
    void RecycleFinishedSources();
    int32 GetNumPlaying() const;
    // Loopback only: the next Frames frames of the mix, left and right interleaved.
    void RenderLoopback(int32 Frames, TArray<int16>& OutInterleaved);

private:
    struct FSource
    {
        ALuint Id = 0;
        bool bPlaying = false;
        uint64 StartOrder = 0;
    };
    struct FBuffer
    {
        TWeakObjectPtr<USoundWave> Sound;
        ALuint Id = 0;
    };

    FAudioOutput(ALCdevice* InDevice, ALCcontext* InContext, bool bInLoopback);
    ALuint FindOrMakeBuffer(USoundWave& Sound);
    FSource& TakeSource();

    ALCdevice* Device = nullptr;
    ALCcontext* Context = nullptr;
    bool bLoopback = false;
    TArray<FSource> Sources;
    TArray<FBuffer> Buffers;
    uint64 NextStartOrder = 0;
};
