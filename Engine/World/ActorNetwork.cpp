// Actors: owner and instigator, network roles and net owner, and the actor's own replicated properties.
#include "World/Actor.h"

#include "World/Controller.h"
#include "World/Pawn.h"
#include "World/Replication.h"
#include "World/World.h"
#include "World/WorldLog.h"

// ---- Ownership

void AActor::SetOwner(AActor* NewOwner)
{
    // Walks up the owner chain from NewOwner before anything is stored. If A is owned by B,
    // B->SetOwner(A) meets B on the second step and is refused, leaving the old owner in place.
    // Without this check GetNetOwner could climb a ring for ever. A null NewOwner skips the loop
    // and clears the owner.
    for (const AActor* Chain = NewOwner; Chain != nullptr; Chain = Chain->GetOwner())
    {
        if (Chain == this)
        {
            UE_LOG(LogWorld, Error, "%s cannot be owned by %s: it would own itself", *GetPathName(),
                   *NewOwner->GetPathName());
            return;
        }
    }
    Owner = NewOwner;
}

void AActor::SetInstigator(APawn* NewInstigator)
{
    Instigator = NewInstigator;
}

APawn* AActor::GetInstigator() const
{
    return Instigator.Get();
}

AController* AActor::GetInstigatorController() const
{
    const APawn* Pawn = Instigator.Get();
    return Pawn != nullptr ? Pawn->GetController() : nullptr;
}

// ---- Network

void AActor::SetAutonomousProxy(bool bInAutonomousProxy)
{
    if (bInAutonomousProxy)
    {
        RemoteRole = ROLE_AutonomousProxy;
    }
    else if (RemoteRole == ROLE_AutonomousProxy)
    {
        // Only a remote role that was autonomous steps down; a remote role of any other kind stays
        // as it is.
        RemoteRole = bReplicates ? ROLE_SimulatedProxy : ROLE_None;
    }
}

ENetMode AActor::GetNetMode() const
{
    const UWorld* World = GetWorld();
    // An actor outside any world counts as standalone.
    return World != nullptr ? World->GetNetMode() : NM_Standalone;
}

void AActor::SetReplicates(bool bInReplicates)
{
    bReplicates = bInReplicates;
    // Without authority only the flag changes, and the remote role is left alone.
    if (Role == ROLE_Authority)
    {
        if (!bInReplicates)
        {
            RemoteRole = ROLE_None;
        }
        else if (RemoteRole == ROLE_None)
        {
            // Only ROLE_None is raised, so calling this again with true does not demote an
            // autonomous proxy.
            RemoteRole = ROLE_SimulatedProxy;
        }
    }
}

AActor* AActor::GetNetOwner() const
{
    // An actor without an owner is its own net owner.
    const AActor* Top = this;
    while (const AActor* Next = Top->GetOwner())
    {
        Top = Next;
    }
    return const_cast<AActor*>(Top);
}

bool AActor::HasLocalNetOwner() const
{
    const AActor* Top = GetNetOwner();
    if (const APawn* Pawn = Cast<const APawn>(Top))
    {
        return Pawn->IsLocallyControlled();
    }
    if (const AController* Controller = Cast<const AController>(Top))
    {
        return Controller->IsLocalController();
    }
    // A chain that ends in neither a pawn nor a controller has no local player behind it.
    return false;
}

void AActor::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const
{
    DOREPLIFETIME(AActor, bHidden);
    DOREPLIFETIME(AActor, bActorEnableCollision);
}
