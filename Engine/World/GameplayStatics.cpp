// Gameplay shortcuts: local player controllers, their cameras, the level name and sound plays.
#include "World/GameplayStatics.h"

#include "World/Engine.h"
#include "World/PlayerController.h"
#include "World/SoundOutput.h"
#include "World/World.h"

namespace
{
// Resolves a world from whatever object the caller passes, then answers from that world or plays a
// sound in it. The camera lookup builds on the controller lookup, and both sound calls fill an
// FSoundPlayRequest that one shared helper checks and hands to the engine's sound output. No state
// is kept here between calls; a null context object or a missing world gives null, an empty name
// or silence.
void SendToSoundOutput(const UObject* WorldContextObject, const FSoundPlayRequest& Request)
{
    UWorld* World = WorldContextObject != nullptr ? WorldContextObject->GetWorld() : nullptr;
    ISoundOutput* Output = GEngine->GetSoundOutput();
    if (Request.Sound != nullptr && World != nullptr && Output != nullptr)
    {
        Output->PlaySound(*World, Request);
    }
}
}

APlayerController* UGameplayStatics::GetPlayerController(const UObject* WorldContextObject, int32 PlayerIndex)
{
    const UWorld* World = WorldContextObject != nullptr ? WorldContextObject->GetWorld() : nullptr;
    if (World == nullptr || PlayerIndex < 0)
    {
        return nullptr;
    }
    int32 Index = 0;
    for (FConstPlayerControllerIterator Iterator = World->GetPlayerControllerIterator(); Iterator; ++Iterator)
    {
        APlayerController* Controller = Iterator->Get();
        // The order of the two tests matters: Index advances only for local controllers, so remote
        // ones use up no number. With controllers remote, local, local and PlayerIndex 1, the
        // remote one is skipped, the first local one compares 0 and the second compares 1 and is
        // returned.
        if (Controller->IsLocalController() && Index++ == PlayerIndex)
        {
            return Controller;
        }
    }
    return nullptr;
}

APlayerCameraManager* UGameplayStatics::GetPlayerCameraManager(const UObject* WorldContextObject, int32 PlayerIndex)
{
    const APlayerController* Controller = GetPlayerController(WorldContextObject, PlayerIndex);
    return Controller != nullptr ? Controller->PlayerCameraManager.Get() : nullptr;
}

FString UGameplayStatics::GetCurrentLevelName(const UObject* WorldContextObject)
{
    const UWorld* World = WorldContextObject != nullptr ? WorldContextObject->GetWorld() : nullptr;
    return World != nullptr ? World->GetMapName() : FString();
}

// The unnamed parameters (rotation, concurrency and owning actor) never reach the request, so
// passing them changes nothing.
void UGameplayStatics::PlaySoundAtLocation(const UObject* WorldContextObject, USoundBase* Sound, FVector Location,
                                           FRotator, float VolumeMultiplier, float PitchMultiplier, float StartTime,
                                           USoundAttenuation* AttenuationSettings, USoundConcurrency*, const AActor*)
{
    FSoundPlayRequest Request;
    Request.Sound = Sound;
    Request.bAtLocation = true;
    Request.Location = Location;
    Request.VolumeMultiplier = VolumeMultiplier;
    Request.PitchMultiplier = PitchMultiplier;
    Request.StartTime = StartTime;
    Request.Attenuation = AttenuationSettings;
    SendToSoundOutput(WorldContextObject, Request);
}

void UGameplayStatics::PlaySound2D(const UObject* WorldContextObject, USoundBase* Sound, float VolumeMultiplier,
                                   float PitchMultiplier, float StartTime, USoundConcurrency*, const AActor*, bool)
{
    // The location flag, location and attenuation are left at the request's own defaults, which is
    // all that sets this request apart from one made by PlaySoundAtLocation.
    FSoundPlayRequest Request;
    Request.Sound = Sound;
    Request.VolumeMultiplier = VolumeMultiplier;
    Request.PitchMultiplier = PitchMultiplier;
    Request.StartTime = StartTime;
    SendToSoundOutput(WorldContextObject, Request);
}
