// Network ids of actors: handing them out and looking them up both ways.
#include "Net/NetActorRegistry.h"

#include "Net/NetProtocol.h"
#include "World/Actor.h"

// Keeps two maps in step, id to actor and actor address to id, with Add and Remove as the places
// that change them. New ids count up from 1 and are not handed out again, and 0 means no id.
uint32 FNetActorRegistry::GetOrAssign(AActor& Actor)
{
    if (const uint32 Existing = Find(&Actor))
    {
        return Existing;
    }
    if (NextId > NetProtocol::MaxNetId)
    {
        return 0;
    }
    const uint32 NetId = NextId++;
    Add(NetId, Actor);
    return NetId;
}

uint32 FNetActorRegistry::Find(const AActor* Actor) const
{
    const auto Found = Actor != nullptr ? ByActor.find(Actor) : ByActor.end();
    if (Found == ByActor.end())
    {
        return 0;
    }
    const auto Entry = ById.find(Found->second);
    // A new actor may lie at the address of a destroyed one. The weak pointer no longer yields the
    // old actor, so its id is not passed on.
    return Entry != ById.end() && Entry->second.Actor.Get() == Actor ? Found->second : 0;
}

AActor* FNetActorRegistry::FindActor(uint32 NetId) const
{
    const auto Found = ById.find(NetId);
    return Found != ById.end() ? Found->second.Actor.Get() : nullptr;
}

void FNetActorRegistry::Add(uint32 NetId, AActor& Actor)
{
    Remove(NetId);
    if (const auto Previous = ByActor.find(&Actor); Previous != ByActor.end())
    {
        // Drops the older id of this address, so one actor never answers to two.
        ById.erase(Previous->second);
    }
    ById[NetId] = FEntry{&Actor, &Actor};
    ByActor[&Actor] = NetId;
}

void FNetActorRegistry::Remove(uint32 NetId)
{
    const auto Found = ById.find(NetId);
    if (Found == ById.end())
    {
        return;
    }
    // The stored address is used because the weak pointer may already be empty.
    if (const auto Reverse = ByActor.find(Found->second.Address); Reverse != ByActor.end() && Reverse->second == NetId)
    {
        ByActor.erase(Reverse);
    }
    ById.erase(Found);
}
