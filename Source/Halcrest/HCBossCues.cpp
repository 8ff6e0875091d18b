// The director's two multicasts: a telegraph's callout for local players' HUDs and a boss cue sound on every machine.
#include "Core/Log.h"
#include "HCBossCueGains.h"
#include "HCEncounterDirector.h"
#include "HCHud.h"
#include "World/ActorIterator.h"
#include "World/PlayerController.h"
#include "World/RemoteCall.h"
#include "World/World.h"

IMPLEMENT_REMOTE_CALL(AHCEncounterDirector, MulticastCallout, NetMulticast, Reliable, NoValidation, const FString&,
                      float);
IMPLEMENT_REMOTE_CALL(AHCEncounterDirector, MulticastSound, NetMulticast, Unreliable, NoValidation, const FString&,
                      FVector, bool);

namespace
{
// The engine has no sound assets yet, so no cue finds one.
void PlayBossCue(const FString& Cue)
{
    UE_LOG(LogTemp, Warning, TEXT("HC_ENC no sound asset for cue %s"), *Cue);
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

void AHCEncounterDirector::MulticastSound_Implementation(const FString& Cue, FVector /*Location*/, bool bTwoD)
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
    GetBossCueGains();
    if (World == nullptr || World->IsNetMode(NM_DedicatedServer))
    {
        return;
    }
    PlayBossCue(Cue);
}
