// Tick functions: enabling, groups, prerequisites and registration with a world's scheduler.
#include "World/TickFunction.h"

#include "World/Actor.h"
#include "World/ActorComponent.h"
#include "World/TickTaskManager.h"

// Connects tick functions to a world's scheduler and forwards each tick to the actor or component
// behind it. Setters change local state and, while registered, tell the manager, which settles the
// order when the next frame starts. Manager is non-null exactly while the function is registered;
// destruction unregisters it, so the scheduler keeps no dangling entry.
FTickFunction::~FTickFunction()
{
    UnRegisterTickFunction();
}

void FTickFunction::SetTickFunctionEnable(bool bInEnabled)
{
    // Before registration the choice is kept in bStartWithTickEnabled, which RegisterTickFunction
    // copies into bEnabled.
    if (Manager == nullptr)
    {
        bStartWithTickEnabled = bInEnabled;
        return;
    }
    if (bEnabled != bInEnabled)
    {
        bEnabled = bInEnabled;
        Manager->OnEnabledChanged(*this);
    }
}

void FTickFunction::SetTickGroup(ETickingGroup InTickGroup)
{
    // TG_MAX is refused because the group indexes the scheduler's per-group order array.
    if (TickGroup != InTickGroup && InTickGroup < TG_MAX)
    {
        TickGroup = InTickGroup;
        if (Manager != nullptr)
        {
            Manager->MarkOrderDirty();
        }
    }
}

void FTickFunction::AddPrerequisite(UObject* TargetObject, FTickFunction& TargetTickFunction)
{
    if (TargetObject == nullptr || &TargetTickFunction == this)
    {
        return;
    }
    // Duplicates are matched by function alone, so naming the same one again with another owner
    // changes nothing.
    const bool bKnown = Prerequisites.ContainsByPredicate(
        [&](const FPrerequisite& Existing) { return Existing.Function == &TargetTickFunction; });
    if (!bKnown)
    {
        Prerequisites.Add(FPrerequisite{TWeakObjectPtr<UObject>(TargetObject), &TargetTickFunction});
        if (Manager != nullptr)
        {
            Manager->OnPrerequisiteAdded(&TargetTickFunction);
            Manager->MarkOrderDirty();
        }
    }
}

void FTickFunction::RemovePrerequisite(UObject* TargetObject, FTickFunction& TargetTickFunction)
{
    const int32 Removed = Prerequisites.RemoveAll([&](const FPrerequisite& Existing) {
        return Existing.Function == &TargetTickFunction && Existing.Object.Get() == TargetObject;
    });
    if (Removed > 0 && Manager != nullptr)
    {
        // Each dropped entry gives back the count that AddPrerequisite or registration took,
        // keeping the manager's tally balanced.
        for (int32 Count = 0; Count < Removed; ++Count)
        {
            Manager->OnPrerequisiteRemoved(&TargetTickFunction);
        }
        Manager->MarkOrderDirty();
    }
}

void FTickFunction::RegisterTickFunction(FTickTaskManager& InManager)
{
    if (Manager == &InManager)
    {
        return;
    }
    // Leaves any other manager first, since there is room for only one Manager and EntryIndex.
    UnRegisterTickFunction();
    bEnabled = bStartWithTickEnabled;
    InManager.Add(*this);
}

void FTickFunction::UnRegisterTickFunction()
{
    if (Manager != nullptr)
    {
        Manager->Remove(*this);
    }
}

void FActorTickFunction::ExecuteTick(float DeltaTime, ELevelTick TickType)
{
    AActor* Actor = Target.Get();
    if (Actor != nullptr && !Actor->IsActorBeingDestroyed())
    {
        Actor->TickActor(DeltaTime, TickType, *this);
    }
}

void FActorComponentTickFunction::ExecuteTick(float DeltaTime, ELevelTick TickType)
{
    UActorComponent* Component = Target.Get();
    if (Component != nullptr && Component->IsRegistered())
    {
        Component->TickComponent(DeltaTime, TickType, this);
    }
}
