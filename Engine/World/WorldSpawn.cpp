// Worlds: spawning actors (with collision handling and deferred spawns), destroying them, counting them.
#include "World/World.h"

#include "World/Actor.h"
#include "World/ActorComponent.h"
#include "World/Level.h"
#include "World/SpawnPlacement.h"
#include "World/TimerManager.h"
#include "World/WorldLog.h"

// ---- Spawning and destruction

AActor* UWorld::SpawnActorOfClass(UClass* Class, UClass* RequiredClass, const FTransform* Transform,
                                  const FActorSpawnParameters& SpawnParameters)
{
    if (Class == nullptr)
    {
        UE_LOG(LogWorld, Error, "SpawnActor in %s failed: no class was given", *GetName());
        return nullptr;
    }
    if (!Class->IsChildOf(RequiredClass) || Class->IsAbstract())
    {
        UE_LOG(LogWorld, Error, "SpawnActor in %s failed: %s is not a concrete %s", *GetName(), *Class->GetCppName(),
               *RequiredClass->GetCppName());
        return nullptr;
    }
    if (bIsTearingDown)
    {
        UE_LOG(LogWorld, Warning, "SpawnActor of %s failed: %s is being torn down", *Class->GetName(), *GetName());
        return nullptr;
    }
    // A null Transform means the identity. This is a copy because its location is replaced below.
    FTransform SpawnTransform = Transform != nullptr ? *Transform : FTransform::Identity;
    if (SpawnTransform.ContainsNaN())
    {
        UE_LOG(LogWorld, Warning, "SpawnActor of %s failed: the transform (%s) is not finite", *Class->GetName(),
               *SpawnTransform.ToString());
        return nullptr;
    }

    // The class default object stands for the actor in the placement test, so a blocked spot is
    // found before an actor is created and there is nothing to undo.
    const AActor* Template = Class->GetDefaultObject<AActor>();
    // The caller's override wins; Undefined means none was given, and the class's own method
    // applies.
    const ESpawnActorCollisionHandlingMethod Handling =
        SpawnParameters.SpawnCollisionHandlingOverride != ESpawnActorCollisionHandlingMethod::Undefined
            ? SpawnParameters.SpawnCollisionHandlingOverride
            : Template->SpawnCollisionHandlingMethod;
    FVector Location;
    if (!FindSpawnLocation(*this, *Template, SpawnTransform.GetLocation(), SpawnTransform.Rotator(), Handling,
                           Location))
    {
        UE_LOG(LogWorld, Log, "SpawnActor of %s failed: the spot %s is blocked", *Class->GetName(),
               *SpawnTransform.GetLocation().ToString());
        return nullptr;
    }
    SpawnTransform.SetLocation(Location);

    AActor* Actor = NewObject<AActor>(PersistentLevel.Get(), Class);
    // Listed in the level before it is initialised, so GetActorCount already includes it while
    // PostSpawnInitialize and FinishSpawning run.
    PersistentLevel->Actors.Add(TObjectPtr<AActor>(Actor));
    Actor->PostSpawnInitialize(SpawnTransform, SpawnParameters.Owner, SpawnParameters.Instigator);
    if (!SpawnParameters.bDeferConstruction)
    {
        Actor->FinishSpawning(SpawnTransform);
    }
    // Code run during initialisation may destroy the actor; the caller then gets null although one
    // was created. A deferred actor is returned without FinishSpawning, which is left to the
    // caller.
    return IsValid(Actor) && !Actor->IsActorBeingDestroyed() ? Actor : nullptr;
}

bool UWorld::DestroyActor(AActor* Actor)
{
    if (Actor == nullptr || Actor->GetWorld() != this)
    {
        return false;
    }
    // A repeated call reports success but does no work, so end play is not routed twice and the
    // slot is not counted twice.
    if (Actor->bActorIsBeingDestroyed)
    {
        return true;
    }
    // Set before RouteEndPlay, so a DestroyActor call made from end play returns at the check
    // above instead of recursing.
    Actor->bActorIsBeingDestroyed = true;
    Actor->RouteEndPlay(EEndPlayReason::Destroyed);
    Actor->PrimaryActorTick.UnRegisterTickFunction();
    Actor->DetachFromOtherActors();
    Actor->UnregisterAllComponents();
    // Comes after RouteEndPlay, so timers set on the actor during end play are cleared too.
    TimerManager->ClearAllTimersForObject(Actor);
    for (const TObjectPtr<UActorComponent>& Component : Actor->OwnedComponents)
    {
        if (UActorComponent* Owned = Component.Get())
        {
            TimerManager->ClearAllTimersForObject(Owned);
            Owned->MarkAsGarbage();
        }
    }
    // The entry itself stays in Actors and is only counted here; RemoveDestroyedActorSlots uses
    // the count to decide when to squeeze.
    ++PersistentLevel->NumEmptySlots;
    Actor->MarkAsGarbage();
    return true;
}

int32 UWorld::GetActorCount() const
{
    int32 Count = 0;
    for (const TObjectPtr<AActor>& Actor : PersistentLevel->Actors)
    {
        const AActor* Live = Actor.Get();
        Count += Live != nullptr && !Live->IsActorBeingDestroyed() ? 1 : 0;
    }
    return Count;
}

void UWorld::RemoveDestroyedActorSlots()
{
    // Squeezed out once they are a quarter of the level, so a destroy costs O(1) over the frames.
    constexpr int32 MinEmptySlotsToSqueeze = 64;
    ULevel& Level = *PersistentLevel;
    // Both tests must hold: 64 empty slots never squeeze, while 65 do in a level of 259 entries
    // (260 > 259) but not in one of 260.
    if (Level.NumEmptySlots > MinEmptySlotsToSqueeze && Level.NumEmptySlots * 4 > Level.Actors.Num())
    {
        Level.Actors.RemoveAll([](const TObjectPtr<AActor>& Actor) { return Actor.Get() == nullptr; });
        Level.NumEmptySlots = 0;
    }
    // Done on each call, whether or not the level was squeezed.
    PlayerControllers.RemoveAll(
        [](const TWeakObjectPtr<APlayerController>& Controller) { return Controller.Get() == nullptr; });
}
