// The tick scheduler: registration order, groups moved by prerequisites, a stable order per group, and the
// incremental joins and holes that spare a full rebuild on every spawn and destroy.
#include "World/TickTaskManager.h"

#include "World/WorldLog.h"

#include <vector>

FTickTaskManager::~FTickTaskManager()
{
    for (FTickFunction* Function : Entries)
    {
        if (Function != nullptr)
        {
            Function->Manager = nullptr;
            Function->EntryIndex = INDEX_NONE;
        }
    }
}

namespace
{
// Holes are squeezed out once there are more of them than this and than live entries.
constexpr int32 MinHolesToCompact = 64;
}

void FTickTaskManager::Add(FTickFunction& Function)
{
    Function.Manager = this;
    Function.EntryIndex = Entries.Add(&Function);
    EntryGroups.push_back(Function.TickGroup);
    ++NumRegistered;
    for (const FTickFunction::FPrerequisite& Prerequisite : Function.Prerequisites)
    {
        OnPrerequisiteAdded(Prerequisite.Function);
    }
    // A function others already name can move them when it arrives.
    if (IsNamedAsPrerequisite(&Function))
    {
        bOrderDirty = true;
    }
    else
    {
        PendingEntries.push_back(Function.EntryIndex);
    }
}

void FTickTaskManager::Remove(FTickFunction& Function)
{
    for (const FTickFunction::FPrerequisite& Prerequisite : Function.Prerequisites)
    {
        // A prerequisite registered after this function was pulled forward to run before it; without it, it
        // falls back to its own place.
        if (ResolvePrerequisite(Prerequisite) > Function.EntryIndex)
        {
            bOrderDirty = true;
        }
        OnPrerequisiteRemoved(Prerequisite.Function);
    }
    if (IsNamedAsPrerequisite(&Function))
    {
        RemovedPrerequisites.push_back(&Function);
    }
    Entries[Function.EntryIndex] = nullptr;
    Function.Manager = nullptr;
    Function.EntryIndex = INDEX_NONE;
    --NumRegistered;
    ++NumHoles;
}

void FTickTaskManager::OnEnabledChanged(const FTickFunction& Function)
{
    if (IsNamedAsPrerequisite(&Function))
    {
        bOrderDirty = true;
    }
}

void FTickTaskManager::OnPrerequisiteAdded(const FTickFunction* Prerequisite)
{
    ++NamedCount[Prerequisite];
}

void FTickTaskManager::OnPrerequisiteRemoved(const FTickFunction* Prerequisite)
{
    const auto Named = NamedCount.find(Prerequisite);
    if (Named != NamedCount.end() && --Named->second == 0)
    {
        NamedCount.erase(Named);
    }
}

void FTickTaskManager::StartFrame()
{
    for (const FTickFunction* Removed : RemovedPrerequisites)
    {
        bOrderDirty = bOrderDirty || IsNamedAsPrerequisite(Removed);
    }
    RemovedPrerequisites.clear();
    if (bOrderDirty || (NumHoles > MinHolesToCompact && NumHoles > NumRegistered))
    {
        Compact();
    }
    if (bOrderDirty)
    {
        RebuildOrder();
    }
    else
    {
        AppendPending();
    }
}

void FTickTaskManager::RunTickGroup(ETickingGroup Group, float DeltaTime, ELevelTick TickType)
{
    const TArray<int32>& GroupOrder = Order[Group];
    // By index: the order list does not change during the frame, but entries may be emptied by what runs.
    for (int32 Position = 0; Position < GroupOrder.Num(); ++Position)
    {
        FTickFunction* Function = Entries[GroupOrder[Position]];
        if (Function != nullptr && Function->bEnabled)
        {
            Function->ExecuteTick(DeltaTime, TickType);
        }
    }
}

void FTickTaskManager::Compact()
{
    std::vector<int32> NewIndex(static_cast<size_t>(Entries.Num()), INDEX_NONE);
    int32 Kept = 0;
    for (int32 Index = 0; Index < Entries.Num(); ++Index)
    {
        if (FTickFunction* Function = Entries[Index])
        {
            NewIndex[static_cast<size_t>(Index)] = Kept;
            Function->EntryIndex = Kept;
            EntryGroups[static_cast<size_t>(Kept)] = EntryGroups[static_cast<size_t>(Index)];
            Entries[Kept++] = Function;
        }
    }
    Entries.SetNum(Kept);
    EntryGroups.resize(static_cast<size_t>(Kept));
    // Squeezing keeps the relative order, so the settled order only needs its indices moved.
    const auto Renumber = [&NewIndex](auto& Indices) {
        int32 Out = 0;
        for (const int32 Index : Indices)
        {
            if (NewIndex[static_cast<size_t>(Index)] != INDEX_NONE)
            {
                Indices[Out++] = NewIndex[static_cast<size_t>(Index)];
            }
        }
        return Out;
    };
    for (TArray<int32>& GroupOrder : Order)
    {
        GroupOrder.SetNum(Renumber(GroupOrder));
    }
    PendingEntries.resize(static_cast<size_t>(Renumber(PendingEntries)));
    NumHoles = 0;
}

void FTickTaskManager::AppendPending()
{
    for (const int32 Index : PendingEntries)
    {
        if (Entries[Index] != nullptr)
        {
            const ETickingGroup Group = ResolveGroup(Index);
            EntryGroups[static_cast<size_t>(Index)] = Group;
            Order[Group].Add(Index);
        }
    }
    PendingEntries.clear();
}

ETickingGroup FTickTaskManager::ResolveGroup(int32 Index) const
{
    const FTickFunction* Function = Entries[Index];
    ETickingGroup Group = Function->TickGroup;
    for (const FTickFunction::FPrerequisite& Prerequisite : Function->Prerequisites)
    {
        const int32 Resolved = ResolvePrerequisite(Prerequisite);
        if (Resolved != INDEX_NONE && EntryGroups[static_cast<size_t>(Resolved)] > Group)
        {
            Group = EntryGroups[static_cast<size_t>(Resolved)];
        }
    }
    return Group;
}

int32 FTickTaskManager::ResolvePrerequisite(const FTickFunction::FPrerequisite& Prerequisite) const
{
    if (Prerequisite.Object.Get() == nullptr)
    {
        return INDEX_NONE;
    }
    const FTickFunction* Function = Prerequisite.Function;
    if (Function->Manager != this || !Function->bEnabled)
    {
        return INDEX_NONE;
    }
    return Function->EntryIndex;
}

void FTickTaskManager::RebuildOrder()
{
    const int32 Count = Entries.Num();
    std::vector<std::vector<int32>> PrerequisitesOf(static_cast<size_t>(Count));
    std::vector<ETickingGroup> ActualGroup(static_cast<size_t>(Count), TG_PrePhysics);
    for (int32 Index = 0; Index < Count; ++Index)
    {
        const FTickFunction* Function = Entries[Index];
        ActualGroup[static_cast<size_t>(Index)] = Function->TickGroup;
        for (const FTickFunction::FPrerequisite& Prerequisite : Function->Prerequisites)
        {
            const int32 Resolved = ResolvePrerequisite(Prerequisite);
            if (Resolved != INDEX_NONE)
            {
                PrerequisitesOf[static_cast<size_t>(Index)].push_back(Resolved);
            }
        }
    }

    // A function runs no earlier than the group of each prerequisite. Groups only rise and are bounded, so the
    // passes end; a cycle stops rising once every member sits in the latest group of the cycle.
    for (bool bChanged = true; bChanged;)
    {
        bChanged = false;
        for (int32 Index = 0; Index < Count; ++Index)
        {
            ETickingGroup& Group = ActualGroup[static_cast<size_t>(Index)];
            for (const int32 Prerequisite : PrerequisitesOf[static_cast<size_t>(Index)])
            {
                if (ActualGroup[static_cast<size_t>(Prerequisite)] > Group)
                {
                    Group = ActualGroup[static_cast<size_t>(Prerequisite)];
                    bChanged = true;
                }
            }
        }
    }

    // Within a group: registration order, except that a function's prerequisites in the same group run just
    // before it (depth first). A cycle is cut where it closes, with a warning.
    enum class EMark : uint8
    {
        Unvisited,
        Visiting,
        Done,
    };
    std::vector<EMark> Marks(static_cast<size_t>(Count), EMark::Unvisited);
    int32 CycleCount = 0;
    for (TArray<int32>& GroupOrder : Order)
    {
        GroupOrder.Reset();
    }
    auto Visit = [&](auto& Self, int32 Index) -> void {
        EMark& Mark = Marks[static_cast<size_t>(Index)];
        if (Mark == EMark::Done)
        {
            return;
        }
        if (Mark == EMark::Visiting)
        {
            ++CycleCount;
            return;
        }
        Mark = EMark::Visiting;
        const ETickingGroup Group = ActualGroup[static_cast<size_t>(Index)];
        for (const int32 Prerequisite : PrerequisitesOf[static_cast<size_t>(Index)])
        {
            if (ActualGroup[static_cast<size_t>(Prerequisite)] == Group)
            {
                Self(Self, Prerequisite);
            }
        }
        Mark = EMark::Done;
        Order[Group].Add(Index);
    };
    for (int32 Index = 0; Index < Count; ++Index)
    {
        Visit(Visit, Index);
    }
    if (CycleCount > 0)
    {
        UE_LOG(LogWorld, Warning, "Tick prerequisites form %d cycle(s); each is cut where it closes", CycleCount);
    }
    EntryGroups = std::move(ActualGroup);
    PendingEntries.clear();
    bOrderDirty = false;
}
