// The replicated objects of an actor and the per-class cache of their replicated properties.
#include "Net/NetReplicationLayout.h"

#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AttributeSet.h"
#include "World/Actor.h"
#include "World/ActorComponent.h"

#include <map>

// Turns an actor into a flat list of objects paired with property lists, so that a property can be
// named by two indexes. GatherReplicatedObjects takes the components from
// GatherReplicatedComponents and the lists from GetReplicatedProperties, which asks the first
// object of a class it meets and answers from a static map afterwards. Elements of a std::map stay
// where they are as others are added, so the pointers put in the list outlast later calls.
const TArray<FLifetimeProperty>& GetReplicatedProperties(const UObject& Object)
{
    static std::map<const UClass*, TArray<FLifetimeProperty>> ByClass;
    const UClass* Class = Object.GetClass();
    const auto Found = ByClass.find(Class);
    if (Found != ByClass.end())
    {
        return Found->second;
    }
    TArray<FLifetimeProperty> Properties;
    if (const AActor* Actor = Cast<const AActor>(&Object))
    {
        Actor->GetLifetimeReplicatedProps(Properties);
    }
    else if (const UActorComponent* Component = Cast<const UActorComponent>(&Object))
    {
        Component->GetLifetimeReplicatedProps(Properties);
    }
    else if (const UAttributeSet* Set = Cast<const UAttributeSet>(&Object))
    {
        Set->GetLifetimeReplicatedProps(Properties);
    }
    // An object of none of the three kinds gets an empty list, which is kept as well.
    return ByClass.emplace(Class, std::move(Properties)).first->second;
}

void GatherReplicatedComponents(const AActor& Actor, TArray<UActorComponent*>& OutComponents)
{
    OutComponents.Reset();
    for (const TObjectPtr<UActorComponent>& Component : Actor.GetComponents())
    {
        if (UActorComponent* Live = Component.Get(); Live != nullptr && Live->GetIsReplicated())
        {
            OutComponents.Add(Live);
        }
    }
}

void GatherReplicatedObjects(AActor& Actor, TArray<FNetReplicatedObject>& OutObjects)
{
    OutObjects.Reset();
    OutObjects.Add({&Actor, &GetReplicatedProperties(Actor)});
    TArray<UActorComponent*> Components;
    GatherReplicatedComponents(Actor, Components);
    for (UActorComponent* Component : Components)
    {
        OutObjects.Add({Component, &GetReplicatedProperties(*Component)});
    }
    // A second pass puts the sets behind the last component: two components with one set on the
    // first give actor, first, second, set.
    for (UActorComponent* Component : Components)
    {
        if (const UAbilitySystemComponent* Abilities = Cast<UAbilitySystemComponent>(Component))
        {
            for (const TObjectPtr<UAttributeSet>& Set : Abilities->GetSpawnedAttributes())
            {
                if (UAttributeSet* Live = Set.Get())
                {
                    OutObjects.Add({Live, &GetReplicatedProperties(*Live)});
                }
            }
        }
    }
}
