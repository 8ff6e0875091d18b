// The weapon component's frame: construction, play start, replication, remote-call bindings and accessors.
#include "HCWeaponComponent.h"

#include "HCVitalsComponent.h"
#include "World/Actor.h"
#include "World/Pawn.h"
#include "World/RemoteCall.h"
#include "World/Replication.h"
#include "World/SceneComponent.h"
#include "World/World.h"

// Connects the weapon to the engine and answers questions about its owner. Fire and reload
// requests go to the server reliably, while shot results and tracers come back unreliably.
// BeginPlay makes the definition live and, on the authority, lets resolved shots deal damage. The
// input methods only store flags. Aim and origin are read from a pawn's view, then from the root
// component, then as zero, so they work for any owner or none.
IMPLEMENT_REMOTE_CALL(UHCWeaponComponent, ServerFire, Server, Reliable, WithValidation, FVector_NetQuantize,
                      FVector_NetQuantizeNormal, bool, float);
IMPLEMENT_REMOTE_CALL(UHCWeaponComponent, ServerReload, Server, Reliable, NoValidation);
// Unreliable, so a lost result is not sent again; the ammo count does not depend on it, as it
// replicates on its own.
IMPLEMENT_REMOTE_CALL(UHCWeaponComponent, ClientShotResult, Client, Unreliable, NoValidation, bool, float,
                      FVector_NetQuantize);
IMPLEMENT_REMOTE_CALL(UHCWeaponComponent, MulticastShotFx, NetMulticast, Unreliable, NoValidation,
                      FVector_NetQuantize, FVector_NetQuantize);

UHCWeaponComponent::UHCWeaponComponent()
{
    PrimaryComponentTick.bCanEverTick = true;
    SetIsReplicatedByDefault(true);
}

void UHCWeaponComponent::BeginPlay()
{
    Super::BeginPlay();
    ApplyDefinition();
    if (OwnerHasAuthority())
    {
        // Clients do not bind this, so a shot raised on their side deals no damage.
        OnShot.AddUObject(this, &UHCWeaponComponent::ApplyShotDamage);
    }
}

void UHCWeaponComponent::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const
{
    Super::GetLifetimeReplicatedProps(OutLifetimeProps);
    // Only the owning client receives the count, and the notify runs only when the received value
    // differs from the one it holds. bReloading goes to every client.
    DOREPLIFETIME_WITH_NOTIFY(UHCWeaponComponent, Ammo, OnRep_Ammo, COND_OwnerOnly, REPNOTIFY_OnChanged);
    DOREPLIFETIME(UHCWeaponComponent, bReloading);
}

void UHCWeaponComponent::OnRep_Ammo()
{
}

void UHCWeaponComponent::StartFire()
{
    bFireHeld = true;
}

void UHCWeaponComponent::StopFire()
{
    bFireHeld = false;
}

void UHCWeaponComponent::SetAds(bool bAds)
{
    // The parameter hides the member of the same name, so this-> is needed to reach the field.
    this->bAds = bAds;
}

float UHCWeaponComponent::GetSpreadDeg() const
{
    return Recoil.Spread();
}

FVector UHCWeaponComponent::GetShotOrigin() const
{
    const AActor* Owner = GetOwner();
    // The cast also gives null for a null owner, which is why Owner is tested again below.
    if (const APawn* Pawn = Cast<APawn>(Owner))
    {
        return Pawn->GetPawnViewLocation();
    }
    const USceneComponent* Root = Owner != nullptr ? Owner->GetRootComponent() : nullptr;
    return Root != nullptr ? Root->GetComponentLocation() : FVector::ZeroVector;
}

// Falls back in the same order as GetShotOrigin, so origin and direction come from the same
// source.
FRotator UHCWeaponComponent::GetAimRotation() const
{
    const AActor* Owner = GetOwner();
    if (const APawn* Pawn = Cast<APawn>(Owner))
    {
        return Pawn->GetViewRotation();
    }
    const USceneComponent* Root = Owner != nullptr ? Owner->GetRootComponent() : nullptr;
    return Root != nullptr ? Root->GetComponentRotation() : FRotator::ZeroRotator;
}

bool UHCWeaponComponent::IsOwnerLocallyControlled() const
{
    // An owner that is not a pawn never counts as locally controlled.
    const APawn* Pawn = Cast<APawn>(GetOwner());
    return Pawn != nullptr && Pawn->IsLocallyControlled();
}

float UHCWeaponComponent::GetWorldTimeSeconds() const
{
    const UWorld* World = GetWorld();
    return World != nullptr ? static_cast<float>(World->GetTimeSeconds()) : 0.f;
}

bool UHCWeaponComponent::OwnerHasAuthority() const
{
    const AActor* Owner = GetOwner();
    return Owner != nullptr && Owner->HasAuthority();
}

UHCVitalsComponent* UHCWeaponComponent::FindVitals(const AActor* Actor)
{
    return Actor != nullptr ? Actor->FindComponentByClass<UHCVitalsComponent>() : nullptr;
}
