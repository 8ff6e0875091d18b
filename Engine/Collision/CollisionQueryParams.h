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
        if (Actor != nullptr)
        {
            IgnoredActors.AddUnique(Actor);
        }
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
        if (Component != nullptr)
        {
            IgnoredComponents.AddUnique(Component);
        }
    }

    bool IsIgnored(const AActor* Owner, const UPrimitiveComponent* Component) const
    {
        return (Owner != nullptr && IgnoredActors.Contains(Owner)) ||
               (Component != nullptr && IgnoredComponents.Contains(Component));
    }
    const TArray<const AActor*>& GetIgnoredActors() const { return IgnoredActors; }
    const TArray<const UPrimitiveComponent*>& GetIgnoredComponents() const { return IgnoredComponents; }

private:
    TArray<const AActor*> IgnoredActors;
    TArray<const UPrimitiveComponent*> IgnoredComponents;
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
