// UGameplayStatics: the game's shortcuts to a world's players, cameras, level and sound.
#pragma once

#include "Core/Rotator.h"
#include "Core/String.h"
#include "Core/Vector.h"
#include "Object/BlueprintFunctionLibrary.h"

class AActor;
class APlayerCameraManager;
class APlayerController;
class USoundAttenuation;
class USoundBase;
// Accepted where the game passes it; sounds here are not limited by concurrency groups.
class USoundConcurrency;

// Each takes any object of the world (an actor, a component, the world itself).
class UGameplayStatics : public UBlueprintFunctionLibrary
{
    GENERATED_BODY(UGameplayStatics, UBlueprintFunctionLibrary)

public:
    // The controller of local player PlayerIndex (in the order the players joined the world), or null.
    static APlayerController* GetPlayerController(const UObject* WorldContextObject, int32 PlayerIndex);
    // That controller's camera manager, or null (a dedicated server, a world without local players).
    static APlayerCameraManager* GetPlayerCameraManager(const UObject* WorldContextObject, int32 PlayerIndex);
    // The name of the world's map ("Foundry", "HCTestWorld"); empty without a world.
    static FString GetCurrentLevelName(const UObject* WorldContextObject);

    // Plays Sound once at Location, placed in space and faded with distance as Attenuation says (the defaults
    // without one). The volume and pitch multiply the sound's own; StartTime skips into it. Nothing plays
    // without a sound or a world; the engine's sound output checks the numbers (see ISoundOutput).
    static void PlaySoundAtLocation(const UObject* WorldContextObject, USoundBase* Sound, FVector Location,
                                    FRotator Rotation = FRotator::ZeroRotator, float VolumeMultiplier = 1.0f,
                                    float PitchMultiplier = 1.0f, float StartTime = 0.0f,
                                    USoundAttenuation* AttenuationSettings = nullptr,
                                    USoundConcurrency* ConcurrencySettings = nullptr,
                                    const AActor* OwningActor = nullptr);
    // Plays Sound once, flat: the same in both ears wherever the listener is.
    static void PlaySound2D(const UObject* WorldContextObject, USoundBase* Sound, float VolumeMultiplier = 1.0f,
                            float PitchMultiplier = 1.0f, float StartTime = 0.0f,
                            USoundConcurrency* ConcurrencySettings = nullptr, const AActor* OwningActor = nullptr,
                            bool bIsUISound = true);
};
