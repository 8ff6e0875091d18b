// Render scenes: per-world slots of mesh components and their bounds.
#include "Render/RenderScene.h"

#include "Render/MeshComponent.h"
#include "World/World.h"

// The world owns its scene through a general interface, and Find casts it back unchecked, relying
// on the type FindOrAdd installs. Components then hold a slot and serial instead of a pointer, and
// Update and Remove go through Resolve, so an outdated handle does nothing. Changes only mark
// bounds stale, and RefreshBounds does the work during a walk.
FRenderScene* FRenderScene::Find(const UWorld& World)
{
    return static_cast<FRenderScene*>(World.GetRenderScene());
}

FRenderScene& FRenderScene::FindOrAdd(UWorld& World)
{
    if (FRenderScene* Scene = Find(World))
    {
        return *Scene;
    }
    TUniquePtr<FRenderScene> Scene = MakeUnique<FRenderScene>();
    // The reference is taken before ownership moves to the world; the scene itself stays at the
    // same address.
    FRenderScene& Result = *Scene;
    World.SetRenderScene(std::move(Scene));
    return Result;
}

FRenderScene::FHandle FRenderScene::Add(UMeshComponent* Component)
{
    int32 Slot = INDEX_NONE;
    if (!FreeSlots.IsEmpty())
    {
        Slot = FreeSlots.Pop();
    }
    else
    {
        Slot = Slots.Add(FSlot());
    }
    // A reused slot keeps the serial that Remove raised: after handle {3, 0} is removed, the next
    // component in slot 3 gets {3, 1}.
    FSlot& Entry = Slots[Slot];
    Entry.bUsed = true;
    Entry.Primitive.Component = Component;
    Entry.bBoundsStale = true;
    ++NumUsed;
    return FHandle{Slot, Entry.Serial};
}

FRenderScene::FSlot* FRenderScene::Resolve(FHandle Handle)
{
    if (!Slots.IsValidIndex(Handle.Slot) || !Slots[Handle.Slot].bUsed || Slots[Handle.Slot].Serial != Handle.Serial)
    {
        return nullptr;
    }
    return &Slots[Handle.Slot];
}

void FRenderScene::Update(FHandle Handle)
{
    if (FSlot* Entry = Resolve(Handle))
    {
        Entry->bBoundsStale = true;
    }
}

void FRenderScene::RefreshBounds(const FSlot& Entry)
{
    // A component that is gone needs no bounds: the walks' visitors skip it.
    if (const UMeshComponent* Component = Entry.Primitive.Component.Get())
    {
        Entry.Primitive.WorldBounds = Component->GetWorldDrawBounds();
    }
    Entry.bBoundsStale = false;
}

void FRenderScene::Remove(FHandle Handle)
{
    if (FSlot* Entry = Resolve(Handle))
    {
        // Clearing the flag and raising the serial make a second Remove with this handle fail to
        // resolve, so the slot is not put on the free list twice.
        Entry->bUsed = false;
        Entry->bBoundsStale = false;
        Entry->Primitive = FPrimitive();
        ++Entry->Serial;
        FreeSlots.Add(Handle.Slot);
        --NumUsed;
    }
}
