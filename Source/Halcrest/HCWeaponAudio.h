// UHCWeaponAudio: the layered sound of its pawn's shots, mixed by distance, indoors and surface, played in space.
#pragma once

#include "Core/Array.h"
#include "Core/Delegate.h"
#include "Core/Json.h"
#include "Core/Map.h"
#include "Core/Name.h"
#include "Core/Vector.h"
#include "Object/ObjectPtr.h"
#include "World/ActorComponent.h"

class USoundAttenuation;
class USoundBase;

// One layer of a weapon's sound as loaded from Data/audio/weapons.json.
USTRUCT(BlueprintType)
struct FHCAudioLayer
{
    GENERATED_BODY()

    // Also names the layer's sound asset.
    UPROPERTY(BlueprintReadOnly, Category = "Audio")
    FName Id;
    // The bus: 0 mechanism, 1 report, 2 tail, 3 surface.
    UPROPERTY(BlueprintReadOnly, Category = "Audio")
    int32 Kind = 0;
    UPROPERTY(BlueprintReadOnly, Category = "Audio")
    float GainDb = 0.0f;
    UPROPERTY(BlueprintReadOnly, Category = "Audio")
    float MaxAudibleCm = 10000.0f;
    UPROPERTY(BlueprintReadOnly, Category = "Audio")
    bool bIndoorOnly = false;
    UPROPERTY(BlueprintReadOnly, Category = "Audio")
    bool bOutdoorOnly = false;
    // For surface layers: the surface it belongs to; -1 plays on any surface.
    UPROPERTY(BlueprintReadOnly, Category = "Audio")
    int32 SurfaceId = -1;
};

// One audible layer of one shot: its linear gain, and whether a sound asset was found and played for it.
struct FHCAudioVoice
{
    FName Id;
    float Gain = 0.0f;
    bool bSoundFound = false;
};

DECLARE_MULTICAST_DELEGATE_OneParam(FHCAudioVoiceEvent, const FHCAudioVoice&, Voice);

// A layer from its object in the file. "max_audible_cm" reads as 0 when it is missing, so such a layer is heard
// only at distance 0; other missing keys keep the struct's defaults.
FHCAudioLayer ReadAudioLayer(const FJsonObject& Object);
// The layers of one weapon id in a weapons.json top object, in file order; empty when the weapon or its "layers"
// is missing.
TArray<FHCAudioLayer> ReadWeaponAudioLayers(const FJsonObject& Root, FName WeaponId);

UCLASS(ClassGroup = (Halcrest), meta = (BlueprintSpawnableComponent))
class UHCWeaponAudio : public UActorComponent
{
    GENERATED_BODY(UHCWeaponAudio, UActorComponent)

public:
    UHCWeaponAudio();

    // The weapon whose layers are loaded; also the presentation id of the weapon's effects and view model.
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Audio")
    FName WeaponId = FName("rifle");
    // The local listener counts as indoors.
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Audio")
    bool bListenerIndoors = false;

    // Raised for every audible layer of every shot, after its sound started.
    FHCAudioVoiceEvent OnAudioVoice;

    // The current weapon's layers, in file order.
    TArray<FHCAudioLayer> Layers;

    // Reads the layers of WeaponId anew (the file is read each time); returns how many were loaded.
    int32 LoadWeaponAudioData();
    // The weapon's shot event: plays the shot as the first local player's camera hears it.
    void OnShotFxAudio(FVector Origin, FVector End);
    // False only for the landing report of a projectile weapon, which makes no sound of its own.
    bool IsFiringEvent(FVector Origin, FVector End) const;
    // Mixes one shot at Origin heard at Listener over SurfaceId (-1 any surface), plays every audible layer that
    // has a sound, raises OnAudioVoice for each and returns them in bus order.
    TArray<FHCAudioVoice> SelectAudioLayers(FVector Origin, FVector Listener, int32 SurfaceId);

    void BeginPlay() override;

private:
    // The layer's sound, loaded once per layer id; a missing asset (or an id that cannot name one) stays null.
    USoundBase* FindLayerSound(FName LayerId);

    UPROPERTY()
    TObjectPtr<USoundAttenuation> Spatial;
    UPROPERTY()
    TMap<FName, TObjectPtr<USoundBase>> Sounds;

    bool bDataLoaded = false;
};
