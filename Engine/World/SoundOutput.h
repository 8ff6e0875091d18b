// ISoundOutput: where the game's sound plays go (the seam the Audio module fills; UEngine::SetSoundOutput).
#pragma once

#include "Core/Vector.h"

class USoundAttenuation;
class USoundBase;
class UWorld;

// One play as the game asks for it (UGameplayStatics::PlaySoundAtLocation and PlaySound2D).
struct FSoundPlayRequest
{
    USoundBase* Sound = nullptr;
    // At Location in the world, or flat (two-dimensional, the same in both ears) when false.
    bool bAtLocation = false;
    FVector Location = FVector::ZeroVector;
    float VolumeMultiplier = 1.0f;
    float PitchMultiplier = 1.0f;
    // Seconds into the sound where it starts.
    float StartTime = 0.0f;
    // How a located sound fades with distance and whether it is placed in space; null takes the defaults.
    USoundAttenuation* Attenuation = nullptr;
};

// The process's sound: checks, records and plays what the worlds ask for. Without one (no Audio module
// running), plays go nowhere.
class ISoundOutput
{
public:
    virtual ~ISoundOutput() = default;
    virtual void PlaySound(UWorld& World, const FSoundPlayRequest& Request) = 0;
};
