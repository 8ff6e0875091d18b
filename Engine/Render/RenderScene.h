// FRenderScene: the mesh components of one world that may be drawn, with their world bounds.
#pragma once

#include "Core/Array.h"
#include "Core/Box.h"
#include "Object/ObjectPtr.h"
#include "World/RenderSceneInterface.h"

class UMeshComponent;
class UWorld;

// Mesh components join their world's scene when they register, mark their bounds stale whenever their transform
// or shape changes, and leave when they unregister (or are destroyed), as bodies do with the collision scene. Stale
// bounds are worked out again when the scene is next walked, so a component that moves many times a frame pays
// for its bounds once per drawn frame, and not at all while nothing draws. A frame's drawing walks only the scene. Slots are reused; a slot's serial rises each time it is freed, so a stale handle
// never reaches another component.
class FRenderScene final : public IWorldRenderScene
{
public:
    struct FPrimitive
    {
        TWeakObjectPtr<UMeshComponent> Component;
        // Invalid for a component that is drawn wherever the view looks (an instanced mesh).
        FBox WorldBounds;
    };

    struct FHandle
    {
        int32 Slot = INDEX_NONE;
        uint32 Serial = 0;
        bool IsSet() const { return Slot != INDEX_NONE; }
    };

    // The world's scene, or null before its first mesh component registered.
    static FRenderScene* Find(const UWorld& World);
    static FRenderScene& FindOrAdd(UWorld& World);

    FHandle Add(UMeshComponent* Component);
    // The component's transform or shape changed: its bounds are worked out again before the next walk meets it.
    void Update(FHandle Handle);
    void Remove(FHandle Handle);

    // Every live primitive in slot order, its bounds up to date; ForEach skips freed slots.
    template <typename FVisit>
    void ForEach(FVisit Visit) const
    {
        for (const FSlot& Entry : Slots)
        {
            if (Entry.bUsed)
            {
                if (Entry.bBoundsStale)
                {
                    RefreshBounds(Entry);
                }
                Visit(Entry.Primitive);
            }
        }
    }
    int32 Num() const { return NumUsed; }

private:
    // The bounds are a cache of the component's state, refreshed by the walks over a const scene.
    struct FSlot
    {
        mutable FPrimitive Primitive;
        uint32 Serial = 0;
        bool bUsed = false;
        mutable bool bBoundsStale = false;
    };
    FSlot* Resolve(FHandle Handle);
    static void RefreshBounds(const FSlot& Entry);

    TArray<FSlot> Slots;
    TArray<int32> FreeSlots;
    int32 NumUsed = 0;
};
