// UHCWeaponFx: the muzzle flash, tracer and impact of its pawn's shots, as code effects named per weapon.
#pragma once

#include "Core/Array.h"
#include "Core/Name.h"
#include "Core/String.h"
#include "Core/Vector.h"
#include "World/ActorComponent.h"

// Shows every shot event of the owner's weapon on listen servers and clients, never on a dedicated server.
UCLASS(ClassGroup = (Halcrest), meta = (BlueprintSpawnableComponent))
class UHCWeaponFx : public UActorComponent
{
    GENERATED_BODY(UHCWeaponFx, UActorComponent)

public:
    UHCWeaponFx();

    // The name of every effect spawned, in order (muzzle, tracer, impact per shot); never trimmed here.
    TArray<FName> PlayedEffects;

    // The weapon's shot event.
    void PlayShotFx(FVector Origin, FVector End);

    // The three effect names of a weapon id (or of the file's "default" weapon); left as they were without data.
    // True when the file's data is held, which then never changes.
    static bool LoadWeaponFxData(FName WeaponId, FString& Muzzle, FString& Tracer, FString& Impact);

    // The seed of a shot's effects at a world time: its milliseconds, wrapped into the int32 range.
    static int32 ShotSeedAtTime(double WorldSeconds);
    // The tracer's time scale for a muzzle-to-end distance: distance / 1500 cm, at most 40.
    static float TracerTimeScale(float DistanceCm);

    void BeginPlay() override;

private:
    // A weapon's effect names (None where it has none) and its id as the log writes it, looked up once per weapon.
    struct FWeaponEffectNames
    {
        FName WeaponId;
        FString WeaponText;
        FName Muzzle;
        FName Tracer;
        FName Impact;
    };

    // The names of WeaponId: those held when it is the weapon they were looked up for, else looked up again, and
    // held once the data file has been read.
    const FWeaponEffectNames& FindEffectNames(FName WeaponId);
    // The "HC_SHOT" line, at most once a second of world time per shooter.
    void LogShot(double Now, const FString& WeaponText, int32 Fire);

    FWeaponEffectNames Names;
    bool bNamesHeld = false;
    double NextShotLogTime = 0.0;
};
