// The console command hc.AudioDemo: the layered audio of every weapon at four distances, outdoors and indoors.
#include "Console/AutoConsole.h"
#include "Core/Log.h"
#include "HCDevCommandSupport.h"
#include "HCPlayerCharacter.h"
#include "HCWeaponAudio.h"

namespace
{
// " id(gain)" per voice, with ",no asset" inside the brackets for a layer without a sound.
FString DescribeVoices(const TArray<FHCAudioVoice>& Voices)
{
    // No voices leave the text empty, so the log line then ends at its colon.
    FString Text;
    for (const FHCAudioVoice& Voice : Voices)
    {
        // A voice x with gain 0.5 and a sound gives " x(0.50)"; the leading space separates
        // entries.
        Text += FString::Printf(" %s(%.2f%s)", *Voice.Id.ToString(), Voice.Gain, Voice.bSoundFound ? "" : ",no asset");
    }
    return Text;
}

void RunAudioDemo(const TArray<FString>& /*Args*/, UWorld* World)
{
    AHCPlayerCharacter* Player = GetFirstPlayerCharacter(World);
    if (Player == nullptr)
    {
        return;
    }
    UHCWeaponAudio* Audio = Player->FindComponentByClass<UHCWeaponAudio>();
    static const float DistancesMetres[] = {5.0f, 20.0f, 50.0f, 100.0f};
    for (const char* WeaponId : {"rifle", "smg", "cannon"})
    {
        // Equipped before the audio check, since the layer selection below takes no weapon
        // argument. Without the audio component the weapons are still switched, but nothing is
        // logged.
        Player->EquipWeaponByName(FName(WeaponId));
        if (Audio == nullptr)
        {
            continue;
        }
        for (const bool bIndoors : {false, true})
        {
            // Set by hand, so both cases are covered wherever the player stands.
            Audio->bListenerIndoors = bIndoors;
            for (const float Metres : DistancesMetres)
            {
                const FVector Listener = Player->GetActorLocation();
                // Placed along the world X axis whatever the player faces, with metres turned into
                // centimetres: 20 m is 2000 cm.
                const FVector Origin = Listener + FVector(Metres * 100.0, 0.0, 0.0);
                // Three weapons, two settings and four distances give 24 lines, all within one
                // call.
                UE_LOG(LogTemp, Display, TEXT("HC_AUDIO %s %s %.0fm:%s"), WeaponId, bIndoors ? "indoors" : "outdoors",
                       Metres, *DescribeVoices(Audio->SelectAudioLayers(Origin, Listener, -1)));
            }
        }
    }
}

FAutoConsoleCommandWithWorldAndArgs AudioDemoCommand(
    TEXT("hc.AudioDemo"),
    TEXT("Plays the layered weapon audio of rifle, smg and cannon at 5, 20, 50 and 100 m and logs the layers"),
    FConsoleCommandWithWorldAndArgsDelegate::CreateStatic(&RunAudioDemo));
}
