// FRenderScene: the mesh components of one world that may be drawn, with their world bounds.
#pragma once

#include "Core/Array.h"
#include "Core/Box.h"
#include "Object/ObjectPtr.h"
#include "World/RenderSceneInterface.h"

class UMeshComponent;
class UWorld;

// Mesh components join their world's scene when they register, update their bounds whenever their transform
// changes, and leave when they unregister (or are destroyed), as bodies do with the collision scene. A frame's
// drawing walks only the scene. Slots are reused; a slot's serial rises each time it is freed, so a stale handle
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
    void Update(FHandle Handle);
    void Remove(FHandle Handle);

    // Every live primitive in slot order; ForEach skips freed slots.
    template <typename FVisit>
    void ForEach(FVisit Visit) const
    {
        for (const FSlot& Entry : Slots)
        {
            if (Entry.bUsed)
            {
                Visit(Entry.Primitive);
            }
        }
    }
    int32 Num() const { return NumUsed; }

private:
    struct FSlot
    {
        FPrimitive Primitive;
        uint32 Serial = 0;
        bool bUsed = false;
    };
    FSlot* Resolve(FHandle Handle);

    TArray<FSlot> Slots;
    TArray<int32> FreeSlots;
    int32 NumUsed = 0;
};
