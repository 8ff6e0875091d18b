// The director's two multicasts: a telegraph's callout for local players' HUDs and a boss cue sound on every machine.
#include "Audio/SoundBase.h"
#include "Core/Log.h"
#include "HCBossCueGains.h"
#include "HCDataFile.h"
#include "HCEncounterDirector.h"
#include "HCHud.h"
#include "Render/ObjectLoading.h"
#include "World/ActorIterator.h"
#include "World/GameplayStatics.h"
#include "World/PlayerController.h"
#include "World/RemoteCall.h"
#include "World/World.h"

IMPLEMENT_REMOTE_CALL(AHCEncounterDirector, MulticastCallout, NetMulticast, Reliable, NoValidation, const FString&,
                      float);
IMPLEMENT_REMOTE_CALL(AHCEncounterDirector, MulticastSound, NetMulticast, Unreliable, NoValidation, const FString&,
                      FVector, bool);

namespace
{
// The cue's sound "/Game/Audio/Boss/<Cue>.<Cue>" at the volume of its gain, flat or at Location. A cue can come
// from the network, so only a plain name becomes an asset path; any other finds no asset.
void PlayBossCue(const UWorld& World, const FString& Cue, const FVector& Location, bool bTwoD,
                 const FHCCueGainTable& Gains)
{
    USoundBase* Sound = IsSafeDataName(Cue) ? LoadObject<USoundBase>(
                                                  nullptr, *FString::Printf("/Game/Audio/Boss/%s.%s", *Cue, *Cue),
                                                  nullptr, LOAD_Quiet)
                                            : nullptr;
    if (Sound == nullptr)
    {
        UE_LOG(LogTemp, Warning, TEXT("HC_ENC no sound asset for cue %s"), *Cue);
        return;
    }
    const float Volume = GetBossCueVolume(Gains, Cue);
    if (bTwoD)
    {
        UGameplayStatics::PlaySound2D(&World, Sound, Volume, 1.0f, 0.0f, nullptr, nullptr);
    }
    else
    {
        UGameplayStatics::PlaySoundAtLocation(&World, Sound, Location, FRotator::ZeroRotator, Volume, 1.0f, 0.0f,
                                              nullptr, nullptr, nullptr);
    }
}
}

void AHCEncounterDirector::MulticastCallout_Implementation(const FString& Text, float Seconds)
{
    for (TActorIterator<APlayerController> It(GetWorld()); It; ++It)
    {
        if (AHCHud* Hud = It->IsLocalController() ? Cast<AHCHud>(It->GetHUD()) : nullptr)
        {
            Hud->AddCallout(Text, Seconds);
        }
    }
}

void AHCEncounterDirector::MulticastSound_Implementation(const FString& Cue, FVector Location, bool bTwoD)
{
    PlayedCues.Add(Cue);
    if (PlayedCues.Num() > MaxPlayedCues)
    {
        PlayedCues.RemoveAt(0, PlayedCues.Num() - MaxPlayedCues);
    }
    const UWorld* World = GetWorld();
    UE_LOG(LogTemp, Display, TEXT("HC_CUE t=%.3f cue=%s two_d=%d"), World != nullptr ? World->GetTimeSeconds() : 0.0,
           *Cue, bTwoD ? 1 : 0);
    // The first cue of the process loads the gains, whether or not this machine plays anything.
    const FHCCueGainTable& Gains = GetBossCueGains();
    if (World == nullptr || World->IsNetMode(NM_DedicatedServer))
    {
        return;
    }
    PlayBossCue(*World, Cue, Location, bTwoD, Gains);
}
