// The tick scheduler of one world: which tick functions run in each group of a frame, and in what order.
#pragma once

#include "Core/Array.h"
#include "Core/CoreTypes.h"
#include "World/TickFunction.h"

#include <unordered_map>
#include <vector>

// Registration and removal are incremental: a function that no registered function names as a prerequisite joins
// the end of its group's order (after its own prerequisites, which came before it) and leaves a hole when it goes;
// holes are squeezed out once they outnumber the live entries. Only a change that can move others (a prerequisite
// added or removed, a group changed, a named prerequisite registered, removed, enabled or disabled, a function
// removed whose later-registered prerequisite it had pulled forward) rebuilds the whole order, which comes out the
// same as the incremental one.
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
    // Function changed whether it counts as a prerequisite (enabled or disabled).
    void OnEnabledChanged(const FTickFunction& Function);
    void OnPrerequisiteAdded(const FTickFunction* Prerequisite);
    void OnPrerequisiteRemoved(const FTickFunction* Prerequisite);
    bool IsNamedAsPrerequisite(const FTickFunction* Function) const { return NamedCount.contains(Function); }

    void Compact();
    void RebuildOrder();
    // Places the functions registered since the last frame at the ends of their groups.
    void AppendPending();
    // The group Function runs in: its own, or the latest of its counting prerequisites' groups.
    ETickingGroup ResolveGroup(int32 Index) const;
    // The entry index of a prerequisite that counts this frame, or INDEX_NONE.
    int32 ResolvePrerequisite(const FTickFunction::FPrerequisite& Prerequisite) const;

    // Every registered function in registration order; unregistering leaves a hole until the next compaction.
    TArray<FTickFunction*> Entries;
    // The group each entry runs in, as its order settled it.
    std::vector<ETickingGroup> EntryGroups;
    // Per group, indices into Entries in the order they run this frame.
    TArray<int32> Order[TG_MAX];
    // Entries registered since the order was settled, waiting to be appended.
    std::vector<int32> PendingEntries;
    // Named prerequisites unregistered since the order was settled: the order is rebuilt if any is still named
    // when the frame starts (their dependents usually go with them). Identities only, never dereferenced.
    std::vector<const FTickFunction*> RemovedPrerequisites;
    // How many registered functions name each function as a prerequisite.
    std::unordered_map<const FTickFunction*, int32> NamedCount;
    int32 NumRegistered = 0;
    int32 NumHoles = 0;
    bool bOrderDirty = false;
};
