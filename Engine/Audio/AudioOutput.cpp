// OpenAL output: the device, the listener, sources taken from a pool, and one buffer per sound.
#include "Audio/AudioOutput.h"

#include "Audio/SoundAttenuation.h"
#include "Audio/SoundBase.h"
#include "Core/Quat.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/alext.h>

#include <algorithm>

namespace
{
// Positions and fade distances must use the same scale, or sounds would fade at the wrong range.
// 300 units become 3 metres.
constexpr double MetresPerUnit = 0.01;

// World (X forward, Y right, Z up) to OpenAL (X right, Y up, -Z forward).
void ToOpenAL(const FVector& V, double Scale, ALfloat Out[3])
{
    // For example, (100, 200, 300) at scale 0.01 becomes (2, 3, -1).
    Out[0] = static_cast<ALfloat>(V.Y * Scale);
    Out[1] = static_cast<ALfloat>(V.Z * Scale);
    Out[2] = static_cast<ALfloat>(-V.X * Scale);
}

FString DescribeContextError(ALCdevice* Device, const char* What)
{
    return FString::Printf("%s (OpenAL error 0x%x)", What, alcGetError(Device));
}
}

TUniquePtr<FAudioOutput> FAudioOutput::OpenDefaultDevice(FString& OutError)
{
    ALCdevice* Device = alcOpenDevice(nullptr);
    if (Device == nullptr)
    {
        OutError = "no audio device could be opened";
        return nullptr;
    }
    ALCcontext* Context = alcCreateContext(Device, nullptr);
    if (Context == nullptr)
    {
        // The error is read through the device handle, so this has to come before the device is
        // closed.
        OutError = DescribeContextError(Device, "the audio device refused a context");
        alcCloseDevice(Device);
        return nullptr;
    }
    // The new object takes over both handles, and its destructor releases them.
    return TUniquePtr<FAudioOutput>(new FAudioOutput(Device, Context, false));
}

TUniquePtr<FAudioOutput> FAudioOutput::OpenLoopback(int32 SampleRate, FString& OutError)
{
    // Asked without a device, because the loopback functions may only be called where the
    // extension exists.
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") == ALC_FALSE)
    {
        OutError = "OpenAL has no loopback device";
        return nullptr;
    }
    ALCdevice* Device = alcLoopbackOpenDeviceSOFT(nullptr);
    if (Device == nullptr)
    {
        OutError = "the loopback device could not be opened";
        return nullptr;
    }
    // Pairs of key and value, ended by 0. Stereo 16-bit has to agree with RenderLoopback, which
    // provides two int16 per frame.
    const ALCint Attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                                 ALC_FREQUENCY, SampleRate, ALC_HRTF_SOFT, ALC_FALSE, 0};
    ALCcontext* Context = alcCreateContext(Device, Attributes);
    if (Context == nullptr)
    {
        OutError = DescribeContextError(Device, "the loopback device refused stereo 16-bit output");
        alcCloseDevice(Device);
        return nullptr;
    }
    return TUniquePtr<FAudioOutput>(new FAudioOutput(Device, Context, true));
}

FAudioOutput::FAudioOutput(ALCdevice* InDevice, ALCcontext* InContext, bool bInLoopback)
    : Device(InDevice), Context(InContext), bLoopback(bInLoopback)
{
    // OpenAL's al calls act on the current context, so the methods that use them select this one
    // first.
    alcMakeContextCurrent(Context);
    alDistanceModel(AL_LINEAR_DISTANCE_CLAMPED);
    for (int32 Index = 0; Index < MaxSources; ++Index)
    {
        ALuint Id = 0;
        alGenSources(1, &Id);
        // The implementation may allow fewer sources than MaxSources. The pool then keeps those it
        // got, possibly none, and Play copes with an empty pool.
        if (alGetError() != AL_NO_ERROR)
        {
            break;
        }
        Sources.Add(FSource{Id, 0, 0});
    }
}

// The order is fixed: a buffer cannot be deleted while a source holds it, so sources go first. The
// context is released before it is destroyed, and the device closes last.
FAudioOutput::~FAudioOutput()
{
    alcMakeContextCurrent(Context);
    for (const FSource& Source : Sources)
    {
        alSourceStop(Source.Id);
        alDeleteSources(1, &Source.Id);
    }
    for (const FBuffer& Buffer : Buffers)
    {
        alDeleteBuffers(1, &Buffer.Id);
    }
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(Context);
    alcCloseDevice(Device);
}

void FAudioOutput::SetListener(const FVector& Location, const FRotator& Rotation)
{
    alcMakeContextCurrent(Context);
    ALfloat Position[3];
    ToOpenAL(Location, MetresPerUnit, Position);
    const FQuat Orientation = Rotation.Quaternion();
    ALfloat Axes[6];
    // Directions need no unit scaling, hence 1.0. AL_ORIENTATION expects forward and then up in
    // one array of six.
    ToOpenAL(Orientation.GetForwardVector(), 1.0, Axes);
    ToOpenAL(Orientation.GetAxisZ(), 1.0, Axes + 3);
    alListenerfv(AL_POSITION, Position);
    alListenerfv(AL_ORIENTATION, Axes);
}

void FAudioOutput::Play(USoundWave& Sound, const FVector* Location, const FSoundAttenuationSettings* Attenuation,
                        float Volume, float Pitch, float StartTime)
{
    alcMakeContextCurrent(Context);
    const ALuint Buffer = FindOrMakeBuffer(Sound);
    if (Buffer == 0 || Sources.IsEmpty())
    {
        return;
    }
    FSource& Source = TakeSource();
    const ALuint Id = Source.Id;
    // TakeSource may hand over a source that is still playing, and OpenAL refuses to change the
    // buffer of a playing source.
    alSourceStop(Id);
    alSourcei(Id, AL_BUFFER, static_cast<ALint>(Buffer));
    alSourcef(Id, AL_GAIN, Volume);
    alSourcef(Id, AL_PITCH, Pitch);
    const bool bPlaced = Location != nullptr && Attenuation != nullptr && Attenuation->bSpatialize;
    const bool bFades = Location != nullptr && Attenuation != nullptr && Attenuation->bAttenuate;
    ALfloat Position[3] = {0.0f, 0.0f, 0.0f};
    if (bPlaced)
    {
        ToOpenAL(*Location, MetresPerUnit, Position);
    }
    // A sound that is not placed sits at zero relative to the listener, so it stays with the
    // listener as the camera moves.
    alSourcei(Id, AL_SOURCE_RELATIVE, bPlaced ? AL_FALSE : AL_TRUE);
    alSourcefv(Id, AL_POSITION, Position);
    // A rolloff of 0 switches off the distance fade.
    alSourcef(Id, AL_ROLLOFF_FACTOR, bFades ? 1.0f : 0.0f);
    if (bFades)
    {
        const float Inner = std::max(Attenuation->InnerRadius, 0.0f);
        alSourcef(Id, AL_REFERENCE_DISTANCE, static_cast<ALfloat>(Inner * MetresPerUnit));
        // With an inner radius of 400 and a falloff of 3600, the sound is at full gain up to 4
        // metres, at half at 22 and silent from 40. The minimum falloff of 1 unit keeps the
        // maximum distance above the reference distance, which the linear model divides by.
        alSourcef(Id, AL_MAX_DISTANCE,
                  static_cast<ALfloat>((Inner + std::max(Attenuation->FalloffDistance, 1.0f)) * MetresPerUnit));
    }
    alSourcef(Id, AL_SEC_OFFSET, StartTime);
    alSourcePlay(Id);
    // One read covers the calls above, as OpenAL keeps the first error until it is asked. After an
    // error the source counts as free.
    Source.bPlaying = alGetError() == AL_NO_ERROR;
    Source.StartOrder = NextStartOrder++;
}

// Returns the sound's buffer, uploading the samples on first use, or 0 when there are none, the
// channel count is unsupported or the upload fails. OpenAL copies the samples, so several sources
// can share one buffer, and later changes to Sound.Wave are not heard.
ALuint FAudioOutput::FindOrMakeBuffer(USoundWave& Sound)
{
    for (const FBuffer& Buffer : Buffers)
    {
        if (Buffer.Sound.Get() == &Sound)
        {
            return Buffer.Id;
        }
    }
    const FWaveData& Wave = Sound.Wave;
    if (Wave.Samples.IsEmpty() || (Wave.NumChannels != 1 && Wave.NumChannels != 2))
    {
        return 0;
    }
    ALuint Id = 0;
    alGenBuffers(1, &Id);
    alBufferData(Id, Wave.NumChannels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, Wave.Samples.GetData(),
                 static_cast<ALsizei>(Wave.Samples.Num() * sizeof(int16)), Wave.SampleRate);
    if (alGetError() != AL_NO_ERROR)
    {
        alDeleteBuffers(1, &Id);
        return 0;
    }
    Buffers.Add(FBuffer{&Sound, Id});
    return Id;
}

// Sources must not be empty; Play checks that first. When every source is busy, the one started
// longest ago is cut off and reused.
FAudioOutput::FSource& FAudioOutput::TakeSource()
{
    RecycleFinishedSources();
    FSource* Free = Sources.FindByPredicate([](const FSource& Source) { return !Source.bPlaying; });
    if (Free != nullptr)
    {
        return *Free;
    }
    return *std::min_element(Sources.begin(), Sources.end(),
                             [](const FSource& A, const FSource& B) { return A.StartOrder < B.StartOrder; });
}

void FAudioOutput::RecycleFinishedSources()
{
    alcMakeContextCurrent(Context);
    for (FSource& Source : Sources)
    {
        if (!Source.bPlaying)
        {
            continue;
        }
        ALint State = AL_STOPPED;
        alGetSourcei(Source.Id, AL_SOURCE_STATE, &State);
        // A paused source keeps its place in the pool.
        if (State != AL_PLAYING && State != AL_PAUSED)
        {
            // Detaching the buffer here lets the clean-up below delete it in the same pass.
            alSourcei(Source.Id, AL_BUFFER, 0);
            Source.bPlaying = false;
        }
    }
    // Buffers of sounds that are gone, once no source plays them.
    Buffers.RemoveAll(
        [this](const FBuffer& Buffer)
        {
            if (Buffer.Sound.Get() != nullptr)
            {
                return false;
            }
            for (const FSource& Source : Sources)
            {
                ALint Attached = 0;
                // Asks every source, not just those marked as playing, since a free one may still
                // hold the buffer. A sound destroyed while playing is thus heard to its end.
                alGetSourcei(Source.Id, AL_BUFFER, &Attached);
                if (static_cast<ALuint>(Attached) == Buffer.Id)
                {
                    return false;
                }
            }
            alDeleteBuffers(1, &Buffer.Id);
            return true;
        });
}

// Counts the flags as last updated, so a finished sound is included until RecycleFinishedSources
// runs.
int32 FAudioOutput::GetNumPlaying() const
{
    return static_cast<int32>(
        std::count_if(Sources.begin(), Sources.end(), [](const FSource& Source) { return Source.bPlaying; }));
}

void FAudioOutput::RenderLoopback(int32 Frames, TArray<int16>& OutInterleaved)
{
    // Two samples per frame: 480 frames need 960 values. The array is resized even when nothing
    // gets rendered.
    OutInterleaved.SetNum(std::max(Frames, 0) * 2);
    if (!bLoopback || Frames <= 0)
    {
        return;
    }
    alcMakeContextCurrent(Context);
    // A loopback device has no clock of its own: sounds advance only by the frames rendered here.
    alcRenderSamplesSOFT(Device, OutInterleaved.GetData(), Frames);
}
