// FAudioEngine: the process's sound: it checks and records every play of every world and plays the listener's.
#pragma once

#include "Audio/AudioOutput.h"
#include "Core/Array.h"
#include "Core/Delegate.h"
#include "Core/SharedPointer.h"
#include "Core/String.h"
#include "Core/Vector.h"
#include "Object/ObjectPtr.h"
#include "World/SoundOutput.h"

class USoundBase;
class UWorld;
struct FWorldContext;

// Where the sound goes.
enum class EAudioDevice : uint8
{
    // Nowhere: plays are checked and recorded only (headless runs, scenarios, a dedicated server).
    None,
    // The system's default device; without one the game is silent and says so once.
    Default,
    // OpenAL's loopback device, rendered into memory by tests (GetOutput()->RenderLoopback).
    Loopback,
};

// One play as it was asked for, in the world's record.
struct FSoundPlayRecord
{
    TWeakObjectPtr<USoundBase> Sound;
    // The sound's object path, still readable once the sound has gone.
    FString SoundPath;
    bool bAtLocation = false;
    FVector Location = FVector::ZeroVector;
    float Volume = 1.0f;
    float Pitch = 1.0f;
    float StartTime = 0.0f;
    // The world's time when it was played.
    double WorldTime = 0.0;
};

// While it lives it is the engine's sound output (UEngine::SetSoundOutput) and runs in the frame's Audio phase.
// A play whose volume, pitch, start time or location is not a finite number, whose volume is negative or whose
// pitch is not positive is refused with a warning: nothing plays and nothing is recorded. A dedicated server
// plays and records nothing. Every other play is recorded in its world's list; the sounds of the listener's
// world (the world of ListenerContext) also reach the device, heard from its first local player's camera.
class FAudioEngine : public ISoundOutput
{
public:
    // ListenerContext may be null: then nothing is heard, and plays are only recorded.
    FAudioEngine(FWorldContext* InListenerContext, EAudioDevice Device);
    ~FAudioEngine() override;
    FAudioEngine(const FAudioEngine&) = delete;
    FAudioEngine& operator=(const FAudioEngine&) = delete;

    // The engine's sound output when it is an FAudioEngine, else null.
    static FAudioEngine* Find();

    void PlaySound(UWorld& World, const FSoundPlayRequest& Request) override;
    // What the Audio phase does: the listener follows the camera of the listener world's first local player, and
    // finished sources return to the pool.
    void Update();

    // Every recorded play of World, in order (empty for a world that played nothing).
    const TArray<FSoundPlayRecord>& GetPlays(const UWorld* World) const;
    // The device, or null (no device, or none could be opened).
    FAudioOutput* GetOutput() const { return Output.get(); }

private:
    struct FWorldPlays
    {
        TWeakObjectPtr<UWorld> World;
        TArray<FSoundPlayRecord> Plays;
    };

    bool CheckRequest(const FSoundPlayRequest& Request) const;
    void SendToDevice(const FSoundPlayRequest& Request);
    UWorld* GetListenerWorld() const;

    FWorldContext* ListenerContext = nullptr;
    TUniquePtr<FAudioOutput> Output;
    TArray<FWorldPlays> WorldPlays;
    FDelegateHandle PhaseHandle;
};
