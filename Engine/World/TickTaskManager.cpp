// The tick scheduler: registration order, groups moved by prerequisites, and a stable order per group.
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

void FTickTaskManager::Add(FTickFunction& Function)
{
    Function.Manager = this;
    Function.EntryIndex = Entries.Add(&Function);
    ++NumRegistered;
    bOrderDirty = true;
}

void FTickTaskManager::Remove(FTickFunction& Function)
{
    Entries[Function.EntryIndex] = nullptr;
    Function.Manager = nullptr;
    Function.EntryIndex = INDEX_NONE;
    --NumRegistered;
    bHasHoles = true;
    bOrderDirty = true;
}

void FTickTaskManager::StartFrame()
{
    if (bHasHoles)
    {
        Compact();
    }
    if (bOrderDirty)
    {
        RebuildOrder();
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
    int32 Kept = 0;
    for (int32 Index = 0; Index < Entries.Num(); ++Index)
    {
        if (FTickFunction* Function = Entries[Index])
        {
            Function->EntryIndex = Kept;
            Entries[Kept++] = Function;
        }
    }
    Entries.SetNum(Kept);
    bHasHoles = false;
    bOrderDirty = true;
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
    bOrderDirty = false;
}
