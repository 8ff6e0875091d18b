// The tick scheduler of one world: which tick functions run in each group of a frame, and in what order.
#pragma once

#include "Core/Array.h"
#include "Core/CoreTypes.h"
#include "World/TickFunction.h"

class FTickTaskManager
{
public:
    FTickTaskManager() = default;
    FTickTaskManager(const FTickTaskManager&) = delete;
    FTickTaskManager& operator=(const FTickTaskManager&) = delete;
    // Unregisters every function still registered.
    ~FTickTaskManager();

    // Takes in the functions registered since the last frame and settles this frame's order.
    void StartFrame();
    // Runs the enabled functions of Group in order. Functions unregistered or disabled meanwhile are skipped.
    void RunTickGroup(ETickingGroup Group, float DeltaTime, ELevelTick TickType);

    int32 GetNumRegistered() const { return NumRegistered; }

private:
    friend struct FTickFunction;

    void Add(FTickFunction& Function);
    void Remove(FTickFunction& Function);
    void MarkOrderDirty() { bOrderDirty = true; }

    void Compact();
    void RebuildOrder();
    // The entry index of a prerequisite that counts this frame, or INDEX_NONE.
    int32 ResolvePrerequisite(const FTickFunction::FPrerequisite& Prerequisite) const;

    // Every registered function in registration order; unregistering leaves a hole until the next frame starts.
    TArray<FTickFunction*> Entries;
    // Per group, indices into Entries in the order they run this frame.
    TArray<int32> Order[TG_MAX];
    int32 NumRegistered = 0;
    bool bOrderDirty = false;
    bool bHasHoles = false;
};
