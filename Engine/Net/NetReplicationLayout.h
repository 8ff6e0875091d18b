// What of an actor replicates, in wire order: the actor, its replicated components, and the attribute sets of
// its ability-system components, each with its replicated properties.
#pragma once

#include "Core/Array.h"
#include "World/Replication.h"

class AActor;
class UActorComponent;
class UObject;

struct FNetReplicatedObject
{
    UObject* Object = nullptr;
    const TArray<FLifetimeProperty>* Properties = nullptr;
};

// The actor first, then its replicated components in creation order, then the attribute sets of each
// ability-system component among them in the order they were added. Both ends build the same list from
// copies of one class.
void GatherReplicatedObjects(AActor& Actor, TArray<FNetReplicatedObject>& OutObjects);
// The replicated components alone, in the same order: what a remote call's component index counts.
void GatherReplicatedComponents(const AActor& Actor, TArray<UActorComponent*>& OutComponents);
// Object's replicated properties, gathered once per class.
const TArray<FLifetimeProperty>& GetReplicatedProperties(const UObject& Object);
