// UHCWeaponComponent: every pawn's gun — firing, client prediction, reloads and the server's shot resolution.
#pragma once

#include "Core/Array.h"
#include "Core/CoreTypes.h"
#include "Core/Delegate.h"
#include "Core/Name.h"
#include "Core/Rotator.h"
#include "Core/Vector.h"
#include "Core/Vector2D.h"
#include "HCShotResult.h"
#include "HCWeaponDefinition.h"
#include "HalcrestCore/Recoil.h"
#include "Object/ObjectMacros.h"
#include "World/ActorComponent.h"
#include "World/NetQuantize.h"

struct FHitResult;
class UHCVitalsComponent;

// Every resolved shot, on the server.
DECLARE_MULTICAST_DELEGATE_OneParam(FHCShotEvent, const FHCShotResult&, Result);
// The outcome of an own shot, on the machine that controls the shooter.
DECLARE_MULTICAST_DELEGATE_ThreeParams(FHCShotResultEvent, bool, bHit, float, Damage, FVector, Point);
// The visible line of every shot, on every machine.
DECLARE_MULTICAST_DELEGATE_TwoParams(FHCShotFxEvent, FVector, Origin, FVector, End);

UCLASS(ClassGroup = (Halcrest), meta = (BlueprintSpawnableComponent))
class UHCWeaponComponent : public UActorComponent
{
    GENERATED_BODY(UHCWeaponComponent, UActorComponent)

public:
    UHCWeaponComponent();

    // The weapon this component plays; write it, then call ApplyDefinition.
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Weapon")
    FHCWeaponDefinition Definition;

    FHCShotEvent OnShot;
    FHCShotResultEvent OnShotResult;
    FHCShotFxEvent OnShotFx;

    // Head-zone answer of the last lag-compensated trace.
    bool bRewindHeadshot = false;

private:
    UPROPERTY(ReplicatedUsing = OnRep_Ammo)
    int32 Ammo = 0;

    UPROPERTY(Replicated)
    bool bReloading = false;

public:
    HalcrestCore::RecoilState Recoil{HalcrestCore::RecoilTuning{}};
    bool bFireHeld = false;
    bool bAds = false;

    // World game times, in seconds.
    float NextLocalShotTime = 0.f;
    float NextServerShotTime = 0.f;
    // When the running reload completes on the server; on a predicting client, when it should.
    float ReloadEndTime = 0.f;

    // Shot statistics; only ever grow.
    int32 LocalShots = 0;
    int32 PredictedHits = 0;
    int32 ClientHits = 0;
    int32 RejectedDead = 0;
    int32 RejectedReload = 0;
    int32 RejectedAmmo = 0;
    int32 RejectedRate = 0;
    int32 StartCorrections = 0;
    // Client time stamp and server time of each accepted remote shot, paired by index, at most MaxShotTimePairs.
    TArray<float> ShotClientTimes;
    TArray<float> ShotServerTimes;
    int32 ServerShots = 0;
    int32 ServerHits = 0;
    // Shots fired by this copy of the weapon since ApplyDefinition; seeds the server's spread.
    int32 ShotIndex = 0;

    static constexpr int32 MaxShotTimePairs = 4000;

    UFUNCTION(BlueprintCallable, Category = "Weapon")
    void StartFire();
    UFUNCTION(BlueprintCallable, Category = "Weapon")
    void StopFire();
    UFUNCTION(BlueprintCallable, Category = "Weapon")
    void Reload();
    // Aiming down the sights, on this machine only.
    UFUNCTION(BlueprintCallable, Category = "Weapon")
    void SetAds(bool bAds);

    UFUNCTION(BlueprintPure, Category = "Weapon")
    int32 GetAmmo() const { return Ammo; }
    UFUNCTION(BlueprintPure, Category = "Weapon")
    bool IsReloading() const { return bReloading; }
    // The recoil state's spread, not scaled by aiming.
    UFUNCTION(BlueprintPure, Category = "Weapon")
    float GetSpreadDeg() const;

    // The preset of a short name: "smg", "cannon", anything else the assault rifle (case-insensitive).
    static FHCWeaponDefinition MakeWeaponDefinition(FName Name);
    // Checks Definition (logging a failure), then makes it the live weapon whether or not it passed.
    void ApplyDefinition();

    // The server's gate for one shot: counts a refusal under its reason, or spends a round and fires.
    // OutKick, when given, receives the recoil kick (yaw as X, pitch as Y). A negative RewindTime means no
    // lag compensation.
    bool TryServerShot(const FVector& Origin, const FVector& Direction, bool bAiming, FVector2D* OutKick = nullptr,
                       float RewindTime = -1.f);

    // The owning pawn's view location, a non-pawn owner's root location, or zero.
    FVector GetShotOrigin() const;
    // The owning pawn's view rotation, a non-pawn owner's root rotation, or zero.
    FRotator GetAimRotation() const;
    bool IsOwnerLocallyControlled() const;

    // Whether the hit lies in the head band at the top of its actor's capsule.
    static bool IsHeadshot(const FHitResult& Hit);

    // Damages the hit actor of a result (bound to OnShot on the server).
    void ApplyShotDamage(const FHCShotResult& Result);
    // The end of a projectile this weapon fired, resolved like any other shot.
    void HandleProjectileResult(const FHCShotResult& Result);

    void BeginPlay() override;
    void TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction) override;
    void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const override;

protected:
    UFUNCTION(Server, Reliable, WithValidation)
    void ServerFire(FVector_NetQuantize Origin, FVector_NetQuantizeNormal Direction, bool bAds,
                    float ClientServerTime);
    bool ServerFire_Validate(FVector_NetQuantize Origin, FVector_NetQuantizeNormal Direction, bool bAds,
                             float ClientServerTime);
    void ServerFire_Implementation(FVector_NetQuantize Origin, FVector_NetQuantizeNormal Direction, bool bAds,
                                   float ClientServerTime);

    UFUNCTION(Server, Reliable)
    void ServerReload();
    void ServerReload_Implementation();

    UFUNCTION(Client, Unreliable)
    void ClientShotResult(bool bHit, float Damage, FVector_NetQuantize Point);
    void ClientShotResult_Implementation(bool bHit, float Damage, FVector_NetQuantize Point);

    UFUNCTION(NetMulticast, Unreliable)
    void MulticastShotFx(FVector_NetQuantize Origin, FVector_NetQuantize End);
    void MulticastShotFx_Implementation(FVector_NetQuantize Origin, FVector_NetQuantize End);

    UFUNCTION()
    void OnRep_Ammo();

private:
    // An actor's vitals component, or null (also for a null actor).
    static UHCVitalsComponent* FindVitals(const AActor* Actor);
    float GetWorldTimeSeconds() const;
    bool OwnerHasAuthority() const;

    // One shot from the tick of a local owner.
    void FireLocal(float Now);
    // A remote client's predicted shot, sent on to the server.
    void PredictShot(const FVector& Origin, const FVector& Direction, float Now);
    void ApplyRecoilToView(float DeltaYawDeg, float DeltaPitchDeg);
    // Starts a reload that ends ReloadSeconds after StartTime, without checks.
    void BeginReloadAt(float StartTime);

    // Spreads the direction, then launches a projectile or traces and raises the result.
    void FireServerShot(const FVector& Origin, const FVector& Direction, float SpreadDeg, float ServerTime,
                        float RewindTime);
    // Traces with the other player characters moved back to where they stood at RewindTime.
    bool RewindTrace(FHitResult& OutHit, const FVector& Start, const FVector& End, float RewindTime);
    // Tells a shooting pawn how its shot went: OnShotResult here when it controls itself, else ClientShotResult.
    // bHitVitals: the shot hit an actor with vitals.
    void ReportOutcomeToShooter(bool bHitVitals, float Damage, const FVector& Point);
    void DrawDebugTracer(const FVector& Origin, const FVector& End) const;
};
