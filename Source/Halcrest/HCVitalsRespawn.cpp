// The vitals component's death step and its two ways back: the full respawn and the revive in place.
#include "HCVitalsComponent.h"

#include "HCAttributeSet.h"
#include "Movement/Character.h"
#include "Movement/CharacterMovementComponent.h"
#include "World/World.h"

// Takes a combatant through death and back. HandleOutOfHealth sets bDead, hides the owner and
// starts the timer that calls Revive, while ReviveInPlace cancels that timer and acts at once.
// Both revives restore the vitals first and then share FinishRespawn, which checks nothing itself.
// Because bDead guards the other three, a second death while dead and a revive of the living do
// nothing.
void UHCVitalsComponent::HandleOutOfHealth(AActor* Killer)
{
    if (bDead)
    {
        return;
    }
    bDead = true;

    AActor* Owner = GetOwner();
    if (Owner != nullptr)
    {
        Owner->SetActorEnableCollision(false);
        Owner->SetActorHiddenInGame(true);
    }
    if (UWorld* World = GetWorld())
    {
        World->GetTimerManager().SetTimer(RespawnTimer, this, &UHCVitalsComponent::Revive, RespawnDelaySeconds, false);
    }
    // Raised last, so listeners already see the owner dead and hidden.
    OnDied.Broadcast(Killer);
}

void UHCVitalsComponent::Revive()
{
    if (Attributes == nullptr || !bDead)
    {
        return;
    }
    Attributes->ResetVitalsToMax();
    if (AActor* Owner = GetOwner())
    {
        Owner->SetActorTransform(SpawnTransform, false, nullptr, ETeleportType::TeleportPhysics);
    }
    FinishRespawn();
}

void UHCVitalsComponent::ReviveInPlace()
{
    const AActor* Owner = GetOwner();
    if (Attributes == nullptr || !bDead || Owner == nullptr || !Owner->HasAuthority())
    {
        return;
    }
    if (UWorld* World = GetWorld())
    {
        World->GetTimerManager().ClearTimer(RespawnTimer);
    }

    HalcrestCore::VitalsState State = Attributes->GetVitalsSnapshot();
    State.health = 0.5f * Attributes->GetMaxHealth();
    State.shield = 0.0f;
    // Restarts the quiet time, so the shield waits the full delay again, 4 s by default.
    State.since_damage_s = 0.0f;
    Attributes->SetVitalsSnapshot(State);
    FinishRespawn();
}

void UHCVitalsComponent::FinishRespawn()
{
    AActor* Owner = GetOwner();
    if (const ACharacter* Character = Cast<ACharacter>(Owner))
    {
        if (UCharacterMovementComponent* Movement = Character->GetCharacterMovement())
        {
            // Stops the speed kept from before the death from carrying on.
            Movement->StopMovementImmediately();
        }
    }
    if (Owner != nullptr)
    {
        Owner->SetActorEnableCollision(true);
        Owner->SetActorHiddenInGame(false);
    }
    // Cleared before the broadcast, so listeners find the owner alive.
    bDead = false;
    OnRespawned.Broadcast();
}
