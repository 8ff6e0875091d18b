// Network roles, net modes and the conditions under which replicated properties and their notifies travel.
#pragma once

#include "Core/CoreTypes.h"

// What this machine is to an actor. Ordered: a higher role may do everything a lower one may.
enum ENetRole : uint8
{
    ROLE_None,
    // A client's copy of an actor that somebody else controls: it only shows what the server sends.
    ROLE_SimulatedProxy,
    // A client's copy of an actor that this client controls (its own pawn and controller).
    ROLE_AutonomousProxy,
    // The machine whose copy is the truth: the server, or every machine in a standalone world.
    ROLE_Authority,
};

enum ENetMode : uint8
{
    NM_Standalone,
    NM_DedicatedServer,
    NM_ListenServer,
    NM_Client,
};

// Which connections receive a replicated property.
enum ELifetimeCondition : uint8
{
    COND_None,
    // Only the connection that owns the actor (its player controller's).
    COND_OwnerOnly,
    // Every connection but the owner's.
    COND_SkipOwner,
    // Only with the actor's first arrival on a connection; later changes stay on the server.
    COND_InitialOnly,
};

// When a received value calls its notify.
enum ELifetimeRepNotifyCondition : uint8
{
    REPNOTIFY_OnChanged,
    REPNOTIFY_Always,
};
