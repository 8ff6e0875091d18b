// The server's side of a snapshot: what one connection may see of an actor, and its entry against a baseline.
#pragma once

#include "Net/NetActorState.h"

class AActor;
class APlayerController;
class FNetActorRegistry;

// Whether Actor replicates to the connection whose player controller is Viewer: every replicated actor that is
// not being destroyed, except other connections' player controllers.
bool IsNetRelevantFor(const AActor& Actor, const APlayerController* Viewer);
// True when Viewer's connection owns Actor: the owner chain ends at Viewer.
bool IsOwnedByConnection(const AActor& Actor, const APlayerController* Viewer);

// Captures Actor as Viewer's connection receives it. FirstSent is the actor as it was first sent to the
// connection (null when it never was): initial-only properties keep the bits they had then.
void CaptureActorState(AActor& Actor, FNetActorRegistry& Registry, const APlayerController* Viewer,
                       const FNetActorState* FirstSent, FNetActorState& OutState);

// Writes the entry of Current against Baseline (null: the actor is new to the connection), which the snapshot
// ElapsedMilliseconds before this one had. A snapshot's entries go in the order of their ids, each after the
// entry of PreviousNetId (0 for the first), which is smaller. False, with nothing written, when nothing changed.
bool WriteActorEntry(FBitWriter& Writer, uint32 NetId, uint32 PreviousNetId, const FNetActorState& Current,
                     const FNetActorState* Baseline, int32 ElapsedMilliseconds);
void WriteGoneEntry(FBitWriter& Writer, uint32 NetId, uint32 PreviousNetId);
