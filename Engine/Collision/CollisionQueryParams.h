// What a query skips and how it responds: ignored actors and components, object types to query, responses.
#pragma once

#include "Collision/CollisionTypes.h"
#include "Core/Array.h"
#include "Core/CoreTypes.h"
#include "Core/Name.h"

class AActor;
class UPrimitiveComponent;

// The tag names the query for debugging and statistics. Ignored actors and components are kept as identities
// (compared, never dereferenced), so the params outlive nothing they name.
struct FCollisionQueryParams
{
    FName TraceTag;
    // Complex and simple collision are the same for primitive shapes; the flag is carried for the callers.
    bool bTraceComplex = false;

    static const FCollisionQueryParams DefaultQueryParam;

    FCollisionQueryParams() = default;
    explicit FCollisionQueryParams(FName InTraceTag, bool bInTraceComplex = false,
                                   const AActor* InIgnoreActor = nullptr)
        : TraceTag(InTraceTag), bTraceComplex(bInTraceComplex)
    {
        AddIgnoredActor(InIgnoreActor);
    }

    // Every component of an ignored actor is skipped. Null is not added.
    void AddIgnoredActor(const AActor* Actor)
    {
        AddIgnored(Actor, FirstIgnoredActor, MoreIgnoredActors);
    }
    template <typename ActorType>
    void AddIgnoredActors(const TArray<ActorType*>& Actors)
    {
        for (const AActor* Actor : Actors)
        {
            AddIgnoredActor(Actor);
        }
    }
    void AddIgnoredComponent(const UPrimitiveComponent* Component)
    {
        AddIgnored(Component, FirstIgnoredComponent, MoreIgnoredComponents);
    }

    bool IsIgnored(const AActor* Owner, const UPrimitiveComponent* Component) const
    {
        return (Owner != nullptr && (Owner == FirstIgnoredActor || MoreIgnoredActors.Contains(Owner))) ||
               (Component != nullptr && (Component == FirstIgnoredComponent || MoreIgnoredComponents.Contains(Component)));
    }
    int32 GetNumIgnoredActors() const { return CountIgnored(FirstIgnoredActor, MoreIgnoredActors); }
    int32 GetNumIgnoredComponents() const { return CountIgnored(FirstIgnoredComponent, MoreIgnoredComponents); }

private:
    template <typename T>
    static void AddIgnored(const T* Item, const T*& First, TArray<const T*>& More)
    {
        if (Item == nullptr || Item == First)
        {
            return;
        }
        if (First == nullptr)
        {
            First = Item;
            return;
        }
        More.AddUnique(Item);
    }
    template <typename T>
    static int32 CountIgnored(const T* First, const TArray<const T*>& More)
    {
        return (First != nullptr ? 1 : 0) + More.Num();
    }

    // The first ignored actor and component are kept in place, so that the usual query (one that ignores its own
    // actor, or a moving component and its actor) allocates nothing; any more go to the lists.
    const AActor* FirstIgnoredActor = nullptr;
    const UPrimitiveComponent* FirstIgnoredComponent = nullptr;
    TArray<const AActor*> MoreIgnoredActors;
    TArray<const UPrimitiveComponent*> MoreIgnoredComponents;
};

inline const FCollisionQueryParams FCollisionQueryParams::DefaultQueryParam{};

// The object types a query by object type meets; every body of one of them blocks it.
struct FCollisionObjectQueryParams
{
    enum InitType
    {
        AllObjects,
        AllStaticObjects,
        AllDynamicObjects
    };

    static const FCollisionObjectQueryParams DefaultObjectQueryParam;

    // Meets nothing until object types are added.
    FCollisionObjectQueryParams() = default;
    explicit FCollisionObjectQueryParams(ECollisionChannel ObjectType) { AddObjectTypesToQuery(ObjectType); }
    explicit FCollisionObjectQueryParams(InitType Init)
    {
        switch (Init)
        {
        case AllObjects:
            AddObjectTypesToQuery(ECC_WorldStatic);
            AddObjectTypesToQuery(ECC_WorldDynamic);
            AddObjectTypesToQuery(ECC_Pawn);
            AddObjectTypesToQuery(ECC_PhysicsBody);
            break;
        case AllStaticObjects:
            AddObjectTypesToQuery(ECC_WorldStatic);
            break;
        case AllDynamicObjects:
            AddObjectTypesToQuery(ECC_WorldDynamic);
            AddObjectTypesToQuery(ECC_Pawn);
            AddObjectTypesToQuery(ECC_PhysicsBody);
            break;
        }
    }

    void AddObjectTypesToQuery(ECollisionChannel ObjectType)
    {
        if (ObjectType < ECC_MAX)
        {
            ObjectTypeMask |= 1u << ObjectType;
        }
    }
    void RemoveObjectTypesToQuery(ECollisionChannel ObjectType)
    {
        if (ObjectType < ECC_MAX)
        {
            ObjectTypeMask &= ~(1u << ObjectType);
        }
    }
    bool IsQueried(ECollisionChannel ObjectType) const
    {
        return ObjectType < ECC_MAX && (ObjectTypeMask & (1u << ObjectType)) != 0;
    }
    // The queried object types as bits (1 << type).
    uint32 GetObjectTypeMask() const { return ObjectTypeMask; }
    // False when no object type is queried.
    bool IsValid() const { return ObjectTypeMask != 0; }

private:
    uint32 ObjectTypeMask = 0;
};

inline const FCollisionObjectQueryParams FCollisionObjectQueryParams::DefaultObjectQueryParam{};

// The query's own response to each object type it meets (block everything by default).
struct FCollisionResponseParams
{
    FCollisionResponseContainer CollisionResponse;

    static const FCollisionResponseParams DefaultResponseParam;

    FCollisionResponseParams() = default;
    explicit FCollisionResponseParams(ECollisionResponse DefaultResponse) : CollisionResponse(DefaultResponse) {}
    explicit FCollisionResponseParams(const FCollisionResponseContainer& Responses) : CollisionResponse(Responses) {}
};

inline const FCollisionResponseParams FCollisionResponseParams::DefaultResponseParam{};
