// The object array: every live object in a numbered slot with a serial number, which weak references check.
#pragma once

#include "Core/CoreTypes.h"

#include <vector>

class UObject;

class FUObjectArray
{
public:
    // An object marked for destruction that collection has yet to take: its slot and its serial then.
    struct FPendingGarbage
    {
        int32 Index = INDEX_NONE;
        uint32 SerialNumber = 0;
    };

    // Made on first use and never destroyed: objects alive at exit (the rooted engine, its built-in assets) stay
    // listed, and so reachable, to the end, and no object outlives the array it is listed in. Inline, since every
    // reference resolves through it.
    static FUObjectArray& Get()
    {
        static FUObjectArray& Array = *new FUObjectArray();
        return Array;
    }

    // Gives Object a slot and a fresh serial number for that slot.
    void Add(UObject* Object);
    // Frees the slot; references holding its old serial read null from now on.
    void Remove(UObject* Object);

    // The object in Index if it still carries Serial and is not marked for destruction.
    UObject* Resolve(int32 Index, uint32 Serial) const
    {
        if (Index < 0 || static_cast<size_t>(Index) >= Slots.size())
        {
            return nullptr;
        }
        const FSlot& Slot = Slots[static_cast<size_t>(Index)];
        return Slot.SerialNumber == Serial && !Slot.bGarbage ? Slot.Object : nullptr;
    }
    // Marks the slot's object for destruction and, when bQueue, queues it for the next collection (a collection
    // marks what it is already freeing without queueing it).
    void MarkGarbage(int32 Index, bool bQueue);
    // Queues an object already marked (one whose root kept it alive until now).
    void QueueGarbage(int32 Index);
    // Hands the queue to collection, which then has only those objects and their inner objects to look at.
    std::vector<FPendingGarbage> TakePendingGarbage();
    // The object in the slot while it still carries Serial, whatever its state.
    UObject* GetObjectWithSerial(int32 Index, uint32 Serial) const;

    int32 GetSlotCount() const { return static_cast<int32>(Slots.size()); }
    // The object in a slot (null for a free slot), whatever its state.
    UObject* GetObjectInSlot(int32 Index) const { return Slots[static_cast<size_t>(Index)].Object; }
    int32 GetLiveObjectCount() const { return LiveCount; }

private:
    struct FSlot
    {
        UObject* Object = nullptr;
        // Counts the slot's occupants, so that it never repeats while a reference to an earlier one can exist.
        uint32 SerialNumber = 0;
        bool bGarbage = false;
    };

    std::vector<FSlot> Slots;
    std::vector<int32> FreeSlots;
    std::vector<FPendingGarbage> PendingGarbage;
    int32 LiveCount = 0;
};
