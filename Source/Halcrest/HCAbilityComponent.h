// UHCAbilityComponent: a character's class kit — loaded from its class file, used through the server, snapshotted.
#pragma once

#include "Core/Array.h"
#include "Core/CoreTypes.h"
#include "Core/Delegate.h"
#include "Core/Name.h"
#include "Core/Rotator.h"
#include "Core/String.h"
#include "Core/Vector.h"
#include "HCClassData.h"
#include "HalcrestCore/AbilityKit.h"
#include "Object/ObjectMacros.h"
#include "Object/ObjectPtr.h"
#include "World/ActorComponent.h"
#include "World/TimerManager.h"

#include <memory>
#include <vector>

class AActor;
class UHCVitalsComponent;
class UHCWeaponComponent;

// Broadcast after every accepted use, with the slot and the owner's location.
DECLARE_MULTICAST_DELEGATE_TwoParams(FHCOnAbilityUsed, int32, Slot, FVector, Location);

// What a thrown rift grenade carries until its blast.
struct FHCRiftBlast
{
    FVector Point = FVector::ZeroVector;
    float Radius = 0.0f;
    float Damage = 0.0f;
    FName FxName;
    int32 Slot = 0;
    TWeakObjectPtr<AActor> Instigator;
    int32 TeamId = 0;
};

// The kit lives where the owner has authority; every machine loads the class file for the names, icons and
// costs, and the owner's client sees the kit through the owner-only snapshots. A slot is an index into the class
// file's abilities; the kit is asked by the slot's ability id.
UCLASS(ClassGroup = (Halcrest), meta = (BlueprintSpawnableComponent))
class UHCAbilityComponent : public UActorComponent
{
    GENERATED_BODY(UHCAbilityComponent, UActorComponent)

public:
    UHCAbilityComponent();

    // The class whose file Data/classes/<ClassId>.json is loaded; also names the talent tree.
    UPROPERTY(EditAnywhere, BlueprintReadWrite, ReplicatedUsing = OnRep_ClassId, Category = "Abilities")
    FName ClassId = FName("bulwark");

    FHCOnAbilityUsed OnAbilityUsed;

    UFUNCTION(BlueprintPure, Category = "Abilities")
    bool CanUse(int32 Slot) const;
    // The cost in the class file (talent cost multipliers are not shown); 0 for a slot outside the class.
    UFUNCTION(BlueprintPure, Category = "Abilities")
    float GetAbilityCost(int32 Slot) const;
    UFUNCTION(BlueprintPure, Category = "Abilities")
    int32 GetAbilityCount() const;
    UFUNCTION(BlueprintPure, Category = "Abilities")
    FString GetAbilityIcon(int32 Slot) const;
    UFUNCTION(BlueprintPure, Category = "Abilities")
    FString GetAbilityName(int32 Slot) const;
    UFUNCTION(BlueprintPure, Category = "Abilities")
    int32 GetCharges(int32 Slot) const;
    UFUNCTION(BlueprintPure, Category = "Abilities")
    float GetCooldownRemaining(int32 Slot) const;
    UFUNCTION(BlueprintPure, Category = "Abilities")
    float GetResource() const;
    UFUNCTION(BlueprintPure, Category = "Abilities")
    float GetResourceMax() const;
    // Uses the slot where the owner has authority, else asks the server when the snapshots allow it.
    UFUNCTION(BlueprintCallable, Category = "Abilities")
    void UseAbility(int32 Slot);

    // Loads, checks and adopts Data/classes/<InClassId>.json; false (nothing changed) on any failure.
    bool LoadClassData(FName InClassId);
    // The use itself: spends a charge and the cost and runs the effect. False, spending nothing, without a kit,
    // for a slot outside the class, when the kit refuses, or when the effect could not act.
    bool TryUseAbility(int32 Slot);
    // Replaces the talent modifiers and rebuilds (and so refills) the kit; ignored without a kit or authority.
    void ApplyAbilityModifiers(const std::vector<HalcrestCore::AbilityModifier>& List);
    // Ends a running weapon boost without writing its saved damage back: the weapon has been replaced.
    void EndWeaponBoost();

    const std::vector<HalcrestCore::AbilityModifier>& GetModifiers() const { return Modifiers; }

    void BeginPlay() override;
    void TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction) override;
    void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const override;

private:
    UPROPERTY(Replicated)
    float SnapResource = 0.0f;
    UPROPERTY(Replicated)
    float SnapResourceMax = 0.0f;
    UPROPERTY(Replicated)
    TArray<float> SnapCooldown;
    UPROPERTY(Replicated)
    TArray<uint8> SnapCharges;

    UFUNCTION(Server, Reliable)
    void ServerUse(int32 Slot);
    void ServerUse_Implementation(int32 Slot);

    UFUNCTION(NetMulticast, Unreliable)
    void MulticastFx(int32 Slot, FVector Location, FRotator Rotation);
    void MulticastFx_Implementation(int32 Slot, FVector Location, FRotator Rotation);

    UFUNCTION()
    void OnRep_ClassId();

    bool OwnerHasAuthority() const;
    bool IsLoadedSlot(int32 Slot) const { return Slot >= 0 && Slot < AbilityEntries.Num(); }
    int32 AbilityIdAt(int32 Slot) const;
    // True when the kit answers (it exists and the owner has authority); otherwise the snapshots do.
    bool AnswersFromKit() const;
    float GetWorldSeconds() const;
    FVector GetOwnerLocation() const;

    void RebuildKit();
    void UpdateAbilitySnapshots();

    // Whether the entry's effect can act on this owner (a known kind and what that kind needs).
    bool CanExecuteAbilityEffect(const FHCAbilityEntry& Entry) const;
    void ExecuteAbilityEffect(int32 Slot, const FHCAbilityEntry& Entry);
    void ExecuteResist(int32 Slot, const FJsonObject& Effect, FName FxName);
    void ExecuteWeaponBoost(int32 Slot, const FJsonObject& Effect, FName FxName);
    void ExecuteHealArea(int32 Slot, const FJsonObject& Effect, FName FxName);
    void ExecuteShieldArea(int32 Slot, const FJsonObject& Effect, FName FxName);
    void ExecuteBlastArea(int32 Slot, const FJsonObject& Effect, FName FxName);
    void ExecuteBlink(int32 Slot, const FJsonObject& Effect, FName FxName);
    void ExecuteDash(int32 Slot, const FJsonObject& Effect, FName FxName);
    void DetonateRiftBlast(const FHCRiftBlast& Blast);
    void RestoreResist();
    void RestoreWeaponBoost();
    // Spawns the named code effect here with a seed in 1 to 100000.
    void PlayAbilityFx(FName FxName, const FVector& Location, const FRotator& Rotation, float ScaleA, float ScaleB);

    HalcrestCore::ClassDef ClassDefinition = MakeDefaultClassDef();
    TArray<FHCAbilityEntry> AbilityEntries;
    std::vector<HalcrestCore::AbilityModifier> Modifiers;
    std::unique_ptr<HalcrestCore::AbilityKit> Kit;

    // Timed effects: end times in world seconds (-1 when not active), the values they restore, their timers.
    float ResistEndTime = -1.0f;
    float BoostEndTime = -1.0f;
    float SavedResist = 0.0f;
    float SavedDamage = 0.0f;
    FTimerHandle ResistTimer;
    FTimerHandle BoostTimer;
    // The weapon whose damage the running boost raised; the restore writes into it alone.
    TWeakObjectPtr<UHCWeaponComponent> BoostedWeapon;
};
