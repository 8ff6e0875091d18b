// Collision profiles: named presets of enabled state, object type and per-channel responses.
#pragma once

#include "Collision/CollisionTypes.h"
#include "Core/Array.h"
#include "Core/Name.h"

struct FCollisionResponseTemplate
{
    FName Name;
    ECollisionEnabled::Type CollisionEnabled = ECollisionEnabled::QueryAndPhysics;
    ECollisionChannel ObjectType = ECC_WorldStatic;
    FCollisionResponseContainer ResponseToChannels;
};

// The built-in profiles, found by name ignoring letter case:
// "BlockAll"    query and physics, WorldStatic, blocks every channel;
// "Pawn"        query and physics, Pawn, ignores Visibility and Camera and blocks every other channel;
// "NoCollision" no collision, WorldStatic, ignores every channel;
// "OverlapAll"  query only, WorldStatic, overlaps every channel.
class FCollisionProfile
{
public:
    static FName BlockAll_ProfileName();
    static FName Pawn_ProfileName();
    static FName NoCollision_ProfileName();
    static FName OverlapAll_ProfileName();
    // What a component reports as its profile once one of its settings was changed on its own; not a profile.
    static FName CustomCollisionProfileName();

    // Null for a name that is not a profile.
    static const FCollisionResponseTemplate* Find(FName ProfileName);
    static const TArray<FCollisionResponseTemplate>& GetProfiles();
};
