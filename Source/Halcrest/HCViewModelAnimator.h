// UHCViewModelAnimator: the local player's first-person weapon kicks on every shot and follows the reload curve.
#pragma once

#include "Core/Name.h"
#include "Core/String.h"
#include "Core/Vector.h"
#include "HalcrestCore/ViewSpring.h"
#include "World/ActorComponent.h"

class APawn;
struct ViewModelData;

// Made by the character visual at its BeginPlay; moves the view model of a locally controlled player only.
UCLASS()
class UHCViewModelAnimator : public UActorComponent
{
    GENERATED_BODY(UHCViewModelAnimator, UActorComponent)

public:
    UHCViewModelAnimator();

    HalcrestCore::ViewSpringState Spring;
    // The weapon was reloading on the previous tick.
    bool bWasReloading = false;
    // Seconds since the current reload was first seen.
    float ReloadElapsed = 0.0f;

    // The weapon's shot event: kicks the spring unless it is a projectile's landing report.
    void OnShotFxKick(FVector Origin, FVector End);
    // The owner's presentation weapon id ("rifle" without one).
    FString CurrentViewModelWeaponId() const;
    // Whether Pawn's view model moves on this machine: only while this machine's own player controls it. Bots
    // and the pawns of players elsewhere never show a view model, even where their controller runs locally.
    static bool MovesViewModelOf(const APawn* Pawn);

    void BeginPlay() override;
    void TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction) override;

private:
    bool IsOwnerLocalPlayerCharacter() const;
    // The owner's presentation weapon id as a name ("rifle" without one).
    FName CurrentViewModelWeaponName() const;
    // The data of the owner's current weapon, looked up again only when the weapon id changes; null without data.
    const ViewModelData* CurrentViewModelData();

    // The weapon id whose data CachedData holds; none before the first look-up.
    FName CachedWeaponId;
    const ViewModelData* CachedData = nullptr;
};
