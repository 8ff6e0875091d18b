// Network ids of actors: what a packet names an actor by, on both ends of a connection.
#pragma once

#include "Core/CoreTypes.h"
#include "Object/ObjectPtr.h"

#include <unordered_map>

class AActor;

// The server hands out ids; a client records the ids the server sent with the copies it made. An actor that is
// destroyed reads as unknown at once, whatever its id.
class FNetActorRegistry
{
public:
    // The actor's id, a new one when it has none; 0 when the ids are used up.
    uint32 GetOrAssign(AActor& Actor);
    // 0 for an actor without an id (or null).
    uint32 Find(const AActor* Actor) const;
    AActor* FindActor(uint32 NetId) const;
    void Add(uint32 NetId, AActor& Actor);
    void Remove(uint32 NetId);

private:
    struct FEntry
    {
        TWeakObjectPtr<AActor> Actor;
        // The address it was added with: the key of ByActor, also once the actor is gone.
        const AActor* Address = nullptr;
    };

    std::unordered_map<uint32, FEntry> ById;
    std::unordered_map<const AActor*, uint32> ByActor;
    uint32 NextId = 1;
};
