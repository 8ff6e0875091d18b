// The process's sound: checking plays, the worlds' records, the listener and the device.
#include "Audio/AudioEngine.h"

#include "Audio/AudioLog.h"
#include "Audio/SoundAttenuation.h"
#include "Audio/SoundBase.h"
#include "World/Engine.h"
#include "World/GameplayStatics.h"
#include "World/PlayerCameraManager.h"
#include "World/World.h"

#include <cmath>

namespace
{
// The listener's device sample rate for loopback renders.
constexpr int32 LoopbackSampleRate = 48000;
}

// A device that fails to open leaves Output null but does not stop the setup: the engine still
// registers itself, and plays are still checked and recorded.
FAudioEngine::FAudioEngine(FWorldContext* InListenerContext, EAudioDevice Device) : ListenerContext(InListenerContext)
{
    FString Error;
    if (Device == EAudioDevice::Default)
    {
        Output = FAudioOutput::OpenDefaultDevice(Error);
        if (Output == nullptr)
        {
            UE_LOG(LogAudio, Warning, "The game is silent: %s", *Error);
        }
    }
    else if (Device == EAudioDevice::Loopback)
    {
        Output = FAudioOutput::OpenLoopback(LoopbackSampleRate, Error);
        if (Output == nullptr)
        {
            UE_LOG(LogAudio, Warning, "Sound renders nowhere: %s", *Error);
        }
    }
    GEngine->SetSoundOutput(this);
    // The lambda holds a bare this, so the destructor has to remove it before the object goes.
    PhaseHandle = GEngine->OnFramePhase(EEngineFramePhase::Audio).AddLambda([this](float) { Update(); });
}

FAudioEngine::~FAudioEngine()
{
    GEngine->OnFramePhase(EEngineFramePhase::Audio).Remove(PhaseHandle);
    // Another output may have taken the slot since; clearing it unconditionally would unplug that
    // one.
    if (GEngine->GetSoundOutput() == this)
    {
        GEngine->SetSoundOutput(nullptr);
    }
}

FAudioEngine* FAudioEngine::Find()
{
    return dynamic_cast<FAudioEngine*>(GEngine->GetSoundOutput());
}

// Request.Sound must not be null, since the warning reads its path. Each number is tested for
// being finite before its range, because NaN compares false with everything and would pass a range
// test alone.
bool FAudioEngine::CheckRequest(const FSoundPlayRequest& Request) const
{
    const char* Problem = nullptr;
    if (!std::isfinite(Request.VolumeMultiplier) || Request.VolumeMultiplier < 0.0f)
    {
        Problem = "its volume is not a finite number of zero or more";
    }
    else if (!std::isfinite(Request.PitchMultiplier) || Request.PitchMultiplier <= 0.0f)
    {
        Problem = "its pitch is not a finite number above zero";
    }
    else if (!std::isfinite(Request.StartTime))
    {
        // A negative start time is accepted: the record keeps it as given, and SendToDevice raises
        // it to 0.
        Problem = "its start time is not a finite number";
    }
    else if (Request.bAtLocation && Request.Location.ContainsNaN())
    {
        Problem = "its location is not finite";
    }
    if (Problem != nullptr)
    {
        UE_LOG(LogAudio, Warning, "Did not play %s: %s (volume %f, pitch %f, start %f)",
               *Request.Sound->GetPathName(), Problem, Request.VolumeMultiplier, Request.PitchMultiplier,
               Request.StartTime);
        return false;
    }
    return true;
}

void FAudioEngine::PlaySound(UWorld& World, const FSoundPlayRequest& Request)
{
    // The order matters: the null test protects CheckRequest, and a dedicated server leaves before
    // any warning is logged.
    if (Request.Sound == nullptr || World.GetNetMode() == NM_DedicatedServer || !CheckRequest(Request))
    {
        return;
    }
    // An entry whose world has been destroyed yields null here, so it cannot be mistaken for a new
    // world.
    FWorldPlays* Entry =
        WorldPlays.FindByPredicate([&World](const FWorldPlays& Candidate) { return Candidate.World.Get() == &World; });
    if (Entry == nullptr)
    {
        Entry = &WorldPlays.AddDefaulted_GetRef();
        Entry->World = &World;
    }
    FSoundPlayRecord& Record = Entry->Plays.AddDefaulted_GetRef();
    Record.Sound = Request.Sound;
    Record.SoundPath = Request.Sound->GetPathName();
    Record.bAtLocation = Request.bAtLocation;
    Record.Location = Request.Location;
    Record.Volume = Request.VolumeMultiplier;
    Record.Pitch = Request.PitchMultiplier;
    Record.StartTime = Request.StartTime;
    Record.WorldTime = World.GetTimeSeconds();
    // Recording is already done at this point, so a play that the device skips or cannot start
    // still shows up in GetPlays.
    if (Output != nullptr && &World == GetListenerWorld())
    {
        SendToDevice(Request);
    }
}

void FAudioEngine::SendToDevice(const FSoundPlayRequest& Request)
{
    USoundWave* Wave = Cast<USoundWave>(Request.Sound);
    const float StartTime = std::max(Request.StartTime, 0.0f);
    // With a wave of 2 seconds, a start at 2.0 or later has nothing left to play, while a start at
    // -1 plays from the beginning.
    if (Wave == nullptr || StartTime >= Wave->GetDuration())
    {
        return;
    }
    // Declared at function scope because Attenuation may point to it until Play returns. For a
    // sound without a location Attenuation stays null, which makes Play skip both placement and
    // fading.
    const FSoundAttenuationSettings Defaults;
    const FSoundAttenuationSettings* Attenuation = nullptr;
    if (Request.bAtLocation)
    {
        Attenuation = Request.Attenuation != nullptr ? &Request.Attenuation->Attenuation : &Defaults;
    }
    Output->Play(*Wave, Request.bAtLocation ? &Request.Location : nullptr, Attenuation, Request.VolumeMultiplier,
                 Request.PitchMultiplier, StartTime);
}

UWorld* FAudioEngine::GetListenerWorld() const
{
    return ListenerContext != nullptr ? ListenerContext->World() : nullptr;
}

void FAudioEngine::Update()
{
    // Runs even without a device, or the records of destroyed worlds would pile up in silent runs.
    WorldPlays.RemoveAll([](const FWorldPlays& Entry) { return Entry.World.Get() == nullptr; });
    if (Output == nullptr)
    {
        return;
    }
    // Without a camera the listener stays where it was last put.
    if (const APlayerCameraManager* Camera = UGameplayStatics::GetPlayerCameraManager(GetListenerWorld(), 0))
    {
        Output->SetListener(Camera->GetCameraLocation(), Camera->GetCameraRotation());
    }
    Output->RecycleFinishedSources();
}

// The reference points into WorldPlays, so use it before the next PlaySound or Update, which can
// move or remove the list.
const TArray<FSoundPlayRecord>& FAudioEngine::GetPlays(const UWorld* World) const
{
    static const TArray<FSoundPlayRecord> None;
    // The null test is needed because an entry whose world is gone also yields null, and a null
    // World would otherwise match it.
    const FWorldPlays* Entry = WorldPlays.FindByPredicate(
        [World](const FWorldPlays& Candidate) { return World != nullptr && Candidate.World.Get() == World; });
    return Entry != nullptr ? Entry->Plays : None;
}
