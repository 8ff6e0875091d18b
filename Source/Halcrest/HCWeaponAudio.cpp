// The weapon audio: reading the layers of the current weapon, mixing a shot for a listener and playing its voices.
#include "HCWeaponAudio.h"

#include "Audio/SoundAttenuation.h"
#include "Audio/SoundBase.h"
#include "HCDataFile.h"
#include "HCShotEvents.h"
#include "HCWeaponComponent.h"
#include "HalcrestCore/AudioMix.h"
#include "Core/FileHelper.h"
#include "Core/Log.h"
#include "Core/Paths.h"
#include "Render/ObjectLoading.h"
#include "World/Actor.h"
#include "World/GameplayStatics.h"
#include "World/PlayerCameraManager.h"

#include <string>
#include <vector>

namespace
{
// Turns a weapon's shot into the layered sounds that one listener hears. LoadWeaponAudioData fills
// Layers from the JSON entry of WeaponId and puts each layer's sound in the Sounds cache.
// BeginPlay subscribes to the owner's weapon component; each shot event that passes the firing
// test goes to SelectAudioLayers, which mixes the layers by distance and plays the audible ones.
// That step only looks sounds up, so after WeaponId changes the data must be loaded again.
FString WeaponAudioDataPath()
{
    return FPaths::ProjectDir() + "Data/audio/weapons.json";
}

// "Mechanism" 0, "Report" 1, "Tail" 2, "Surface" 3 in any letter case; anything else is the mechanism bus.
int32 AudioLayerKindOfName(const FString& Name)
{
    static const char* const KindNames[] = {"Mechanism", "Report", "Tail", "Surface"};
    for (int32 Kind = 0; Kind < 4; ++Kind)
    {
        if (Name.Equals(FString(KindNames[Kind]), ESearchCase::IgnoreCase))
        {
            return Kind;
        }
    }
    return 0;
}

// Looks the weapon up on every call instead of keeping a pointer; the result is null when there is
// no owner or it carries no weapon.
const UHCWeaponComponent* FindOwnerWeapon(const UActorComponent& Component)
{
    const AActor* Owner = Component.GetOwner();
    return Owner != nullptr ? Owner->FindComponentByClass<UHCWeaponComponent>() : nullptr;
}
}

FHCAudioLayer ReadAudioLayer(const FJsonObject& Object)
{
    FHCAudioLayer Layer;
    Layer.Id = FName(ReadDataString(Object, "id"));
    Layer.Kind = AudioLayerKindOfName(ReadDataString(Object, "kind"));
    Layer.GainDb = ReadDataFloat(Object, "gain_db", 0.0f);
    // No presence test: a layer without a range is heard only at the muzzle.
    Layer.MaxAudibleCm = ReadDataFloat(Object, "max_audible_cm", 0.0f);
    // A failed read leaves the field untouched, so a missing flag stays false.
    Object.TryGetBoolField("indoor_only", Layer.bIndoorOnly);
    Object.TryGetBoolField("outdoor_only", Layer.bOutdoorOnly);
    Layer.SurfaceId = ReadDataInt(Object, "surface_id", -1);
    return Layer;
}

TArray<FHCAudioLayer> ReadWeaponAudioLayers(const FJsonObject& Root, FName WeaponId)
{
    TArray<FHCAudioLayer> Layers;
    const TSharedPtr<FJsonObject> Weapons = ReadDataObject(Root, "weapons");
    const TSharedPtr<FJsonObject> Weapon = Weapons ? ReadDataObject(*Weapons, WeaponId.ToString()) : nullptr;
    const TArray<TSharedPtr<FJsonValue>>* Entries = nullptr;
    // A missing "weapons" object leaves Weapon null as well, so this one test covers each level of
    // the lookup.
    if (!Weapon || !Weapon->TryGetArrayField("layers", Entries))
    {
        return Layers;
    }
    const FJsonObject Empty;
    for (const TSharedPtr<FJsonValue>& Entry : *Entries)
    {
        // An entry that is no object is read as an empty one instead of being skipped, so the
        // result keeps one layer per entry. Such a layer lands on the mechanism bus with 0 dB and
        // a range of 0.
        const bool bObject = Entry && Entry->Type == EJson::Object && Entry->AsObject();
        Layers.Add(ReadAudioLayer(bObject ? *Entry->AsObject() : Empty));
    }
    return Layers;
}

UHCWeaponAudio::UHCWeaponAudio()
{
    PrimaryComponentTick.bCanEverTick = false;
}

void UHCWeaponAudio::BeginPlay()
{
    Super::BeginPlay();
    // SelectAudioLayers or a direct call may have loaded the data before play began.
    if (!bDataLoaded)
    {
        LoadWeaponAudioData();
    }
    // The mix sets the level from the distance; the engine only places the sound.
    Spatial = NewObject<USoundAttenuation>(this);
    Spatial->Attenuation.bAttenuate = false;
    Spatial->Attenuation.bSpatialize = true;
    if (AActor* Owner = GetOwner())
    {
        if (UHCWeaponComponent* Weapon = Owner->FindComponentByClass<UHCWeaponComponent>())
        {
            Weapon->OnShotFx.AddUObject(this, &UHCWeaponAudio::OnShotFxAudio);
        }
    }
}

int32 UHCWeaponAudio::LoadWeaponAudioData()
{
    // Emptied before anything can fail, so a bad file leaves no layers rather than those of the
    // previous weapon.
    Layers.Reset();
    // Set before the read, so a missing or broken file is tried once and not again on every shot;
    // a direct call still retries.
    bDataLoaded = true;
    const FString Path = WeaponAudioDataPath();
    FString Text;
    if (!FFileHelper::LoadFileToString(Text, *Path))
    {
        UE_LOG(LogTemp, Warning, TEXT("Weapon audio data not found: %s"), *Path);
        return 0;
    }
    const TSharedPtr<FJsonObject> Root = ParseDataObject(Text);
    if (!Root)
    {
        UE_LOG(LogTemp, Error, TEXT("Weapon audio data is not valid JSON: %s"), *Path);
        return 0;
    }
    Layers = ReadWeaponAudioLayers(*Root, WeaponId);
    for (const FHCAudioLayer& Layer : Layers)
    {
        // Loads the sounds ahead of the first shot; the returned pointer is not needed because the
        // call fills the cache.
        FindLayerSound(Layer.Id);
    }
    return Layers.Num();
}

USoundBase* UHCWeaponAudio::FindLayerSound(FName LayerId)
{
    // A cached null counts as found too, so a missing asset is not searched for again.
    if (const TObjectPtr<USoundBase>* Cached = Sounds.Find(LayerId))
    {
        return Cached->Get();
    }
    // The id becomes an asset path: only a plain name may.
    USoundBase* Sound = nullptr;
    const FString Id = LayerId.ToString();
    if (IsSafeDataName(Id))
    {
        // Package and asset share the name: the id tail gives /Game/Audio/Weapons/tail.tail.
        const FString Path = FString::Printf("/Game/Audio/Weapons/%s.%s", *Id, *Id);
        Sound = LoadObject<USoundBase>(nullptr, *Path, nullptr, LOAD_Quiet | LOAD_NoWarn);
    }
    Sounds.Add(LayerId, Sound);
    return Sound;
}

bool UHCWeaponAudio::IsFiringEvent(FVector Origin, FVector End) const
{
    return IsShotFiringEvent(FindOwnerWeapon(*this), Origin, End);
}

void UHCWeaponAudio::OnShotFxAudio(FVector Origin, FVector End)
{
    const APlayerCameraManager* Camera = UGameplayStatics::GetPlayerCameraManager(this, 0);
    // Without a camera there is no listening position to measure the distance from.
    if (Camera == nullptr || !IsFiringEvent(Origin, End))
    {
        return;
    }
    // The shot event carries no surface, so -1 is passed.
    SelectAudioLayers(Origin, Camera->GetCameraLocation(), -1);
}

TArray<FHCAudioVoice> UHCWeaponAudio::SelectAudioLayers(FVector Origin, FVector Listener, int32 SurfaceId)
{
    if (!bDataLoaded)
    {
        LoadWeaponAudioData();
    }
    std::vector<HalcrestCore::AudioLayer> Mix;
    Mix.reserve(Layers.Num());
    for (const FHCAudioLayer& Layer : Layers)
    {
        // The values are matched by position, so their order must follow the members of
        // HalcrestCore::AudioLayer.
        Mix.push_back({std::string(*Layer.Id.ToString()), Layer.Kind, Layer.GainDb, Layer.MaxAudibleCm,
                       Layer.bIndoorOnly, Layer.bOutdoorOnly, Layer.SurfaceId});
    }
    // In centimetres: a listener 300 along X and 400 along Y from the shot is at 500.
    const float Distance = static_cast<float>((Listener - Origin).Size());
    TArray<FHCAudioVoice> Voices;
    for (const HalcrestCore::AudioVoice& Mixed : HalcrestCore::MixWeaponAudio(Mix, Distance, bListenerIndoors,
                                                                                SurfaceId))
    {
        FHCAudioVoice Voice;
        Voice.Id = FName(Mixed.id.c_str());
        Voice.Gain = Mixed.gain;
        const TObjectPtr<USoundBase>* Found = Sounds.Find(Voice.Id);
        USoundBase* Sound = Found != nullptr ? Found->Get() : nullptr;
        // A voice without a sound is only skipped for playback; it is still returned and
        // broadcast, with bSoundFound false.
        if (Sound != nullptr)
        {
            // The mixed gain goes in as the volume, with normal pitch and playback from the start
            // of the sound.
            UGameplayStatics::PlaySoundAtLocation(this, Sound, Origin, FRotator::ZeroRotator, Voice.Gain, 1.0f, 0.0f,
                                                  Spatial.Get());
        }
        Voice.bSoundFound = Sound != nullptr;
        Voices.Add(Voice);
        OnAudioVoice.Broadcast(Voice);
    }
    return Voices;
}
